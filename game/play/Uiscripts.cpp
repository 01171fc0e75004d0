// The level HUD: panels and their buttons, the coin and bone totals, the objective text reveal, the
// flights of coin and bone pictures to their counters, and the low-stamina panel's rewarded video.
#include "game/play/Uiscripts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "game/state/AudioManagerScript.h"
#include "game/state/Keys.h"
#include "platform/anim/anim.h"
#include "platform/prefs/save_file.h"

namespace game {

namespace {
// Objective texts may hold any UTF-8 text: the reveal counts and cuts whole characters, never bytes.
bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

// Counts only bytes that begin a character, so the two-byte "é" (C3 A9) adds one: A9 is a
// continuation byte. The reveal compares its step number with this count to know when the whole
// text has been shown.
std::size_t characterCount(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        if (!continuationByte(c)) ++n;
    return n;
}

/// Bytes taken by the first `count` characters.
std::size_t prefixBytes(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    // A count of zero stops the loop only at the next lead byte, not right after the decrement;
    // otherwise the last character would lose its trailing bytes. For "aéb" and a count of 2, the
    // lead bytes at 0 and 1 use up the count, byte 2 is passed as a continuation, and byte 3
    // breaks: 3 bytes. A count at or above the text's length gives the full size.
    for (; i < text.size(); ++i) {
        if (!continuationByte(text[i])) {
            if (count == 0) break;
            --count;
        }
    }
    return i;
}

constexpr int kScatter = 150;  // pixels a picture may start away from the pickup, per axis
// Written to the hunger bar both after a finished video and by skip().
constexpr float kFullHunger = 100.0f;
constexpr float kMsgSeconds = 5.0f;
}  // namespace

void Uiscripts::describe(wh::Describe<Uiscripts>& d) {
    d.field("controller", &Uiscripts::controller)
        .field("TCEffect", &Uiscripts::TCEffect)
        .field("MCEffect", &Uiscripts::MCEffect)
        .field("effect", &Uiscripts::effect)
        .field("CompleteEffect", &Uiscripts::CompleteEffect)
        .field("Objectivepanel", &Uiscripts::Objectivepanel)
        .field("Pausepanel", &Uiscripts::Pausepanel)
        .field("Completepanel", &Uiscripts::Completepanel)
        .field("Failedpanel", &Uiscripts::Failedpanel)
        .field("LowStaminapanel", &Uiscripts::LowStaminapanel)
        .field("CoinCollector", &Uiscripts::CoinCollector)
        .field("CoinAnim", &Uiscripts::CoinAnim)
        .field("BoneCollector", &Uiscripts::BoneCollector)
        .field("BoneAnim", &Uiscripts::BoneAnim)
        .field("Coincounter", &Uiscripts::Coincounter)
        .field("Bonecounter", &Uiscripts::Bonecounter)
        .field("hungerslider", &Uiscripts::hungerslider)
        .field("hungerIcon", &Uiscripts::hungerIcon)
        .field("Task1Slider", &Uiscripts::Task1Slider)
        .field("Task2Slider", &Uiscripts::Task2Slider)
        .field("Task3Slider", &Uiscripts::Task3Slider)
        .field("objectivetext", &Uiscripts::objectivetext)
        .field("cointext", &Uiscripts::cointext)
        .field("bonetext", &Uiscripts::bonetext)
        .field("Task1text", &Uiscripts::Task1text)
        .field("Task2text", &Uiscripts::Task2text)
        .field("Task3text", &Uiscripts::Task3text)
        .field("ObjectiveMissions", &Uiscripts::ObjectiveMissions)
        .field("scene", &Uiscripts::scene)
        .field("Delayshowtext", &Uiscripts::Delayshowtext)
        .field("task1counter", &Uiscripts::task1counter)
        .field("task2counter", &Uiscripts::task2counter)
        .field("task3counter", &Uiscripts::task3counter)
        .field("task1Tick", &Uiscripts::task1Tick)
        .field("task2Tick", &Uiscripts::task2Tick)
        .field("task3Tick", &Uiscripts::task3Tick)
        .field("Startpoint", &Uiscripts::Startpoint)
        .field("msg", &Uiscripts::msg)
        .field("saveWarning", &Uiscripts::saveWarning)
        .field("TaskPanel", &Uiscripts::TaskPanel)
        .field("showTasks", &Uiscripts::showTasks)
        .field("staminacheck", &Uiscripts::staminacheck)
        .op("objectivetextfunction", &Uiscripts::objectivetextfunction)
        .op("ObjectiveOkFunction", &Uiscripts::ObjectiveOkFunction)
        .op("PauseFunction", &Uiscripts::PauseFunction)
        .op("ResumeFunction", &Uiscripts::ResumeFunction)
        .op("RestartFunction", &Uiscripts::RestartFunction)
        .op("HomeFunction", &Uiscripts::HomeFunction)
        .op("watchvideo", &Uiscripts::watchvideo)
        .op("skip", &Uiscripts::skip)
        .op("Rewardedvideo", &Uiscripts::Rewardedvideo)
        .op("MsgOffDelay", &Uiscripts::MsgOffDelay);
}

void Uiscripts::onCreate() {
    // The HUD of an unloaded scene reads as none, so each new scene's HUD takes over.
    if (!instance) instance = wh::Ref<Uiscripts>(id());
    scene = wh::scenes().activeBuildIndex();
    if (!showTasks && TaskPanel) TaskPanel->setActive(false);
    if (hungerIcon)
        if (const wh::Ref<wh::UiRect> r = hungerIcon->getComponent<wh::UiRect>()) hungerIconSize_ = r->sizeDelta();
}

void Uiscripts::onFirstFrame() {
    // The panel stays up until ObjectiveOkFunction closes it and sets START to 1; nothing here
    // changes START.
    Objectivepanel->setActive(true);
    startRoutine(delay_to_text_function());
    wh::ads()->hideRectangle();
}

void Uiscripts::onFrame() {
    showNumber(*cointext, getInt(keys::Coin));
    showNumber(*bonetext, getInt(keys::Bone));
    pulseHungerIcon();
    // A save that is failing shows on the pause panel; the store keeps trying meanwhile.
    if (saveWarning && Pausepanel && Pausepanel->activeInHierarchy()) {
        std::string failing = wh::saveStatus(prefs()).failing;
        if (saveWarning->text != failing) {
            wh::Log::plain("pause panel: " + (failing.empty() ? std::string("saves reach storage again") : failing));
            saveWarning->text = std::move(failing);
        }
    }
}

void Uiscripts::pulseHungerIcon() {
    if (!hungerIcon) return;
    const wh::Ref<wh::UiRect> rect = hungerIcon->getComponent<wh::UiRect>();
    const wh::Ref<wh::Image> image = hungerIcon->getComponent<wh::Image>();
    if (!rect || !image) return;
    // Low as the level's warning glow has it: the icon beats, swelling and reddening, while it burns.
    const bool low = hungerslider && hungerslider->value() < kLowHunger;
    constexpr double kBeatsPerSecond = 2.0;
    constexpr float kSwell = 0.3f;
    const float beat =
        low ? 0.5f + 0.5f * static_cast<float>(std::sin(wh::gameTime().time * kBeatsPerSecond * 6.283185307179586))
            : 0.0f;
    const glm::vec2 size = hungerIconSize_ * (1.0f + kSwell * beat);
    if (rect->sizeDelta() != size) rect->setSizeDelta(size);
    image->color = glm::mix(glm::vec4(1.0f), glm::vec4(1.0f, 0.35f, 0.25f, 1.0f), low ? 0.4f + 0.6f * beat : 0.0f);
}

void Uiscripts::onAfterUpdates() {
    if (!TaskPanel || !TaskPanel->activeInHierarchy()) return;
    const std::array<wh::Ref<wh::Text>, 3> labels{Task1text, Task2text, Task3text};
    const std::array<wh::Ref<wh::Text>, 3> counts{task1counter, task2counter, task3counter};
    const std::array<wh::ObjectRef, 3> ticks{task1Tick, task2Tick, task3Tick};
    const wh::UiSystem* ui = wh::Engine::current().system<wh::UiSystem>();
    const float textScale = ui ? ui->textScale() : 1.0f;
    const glm::ivec2 screen = wh::screenSize();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (!labels[i] || !counts[i]) continue;
        LaidOut& last = laidOut_[i];
        if (last.label == labels[i]->text && last.count == counts[i]->text && last.textScale == textScale &&
            last.screen == screen)
            continue;
        layOutTaskLine(*labels[i], *counts[i], ticks[i].get());
        last.label = labels[i]->text;
        last.count = counts[i]->text;
        last.textScale = textScale;
        last.screen = screen;
    }
}

void Uiscripts::layOutTaskLine(wh::Text& label, wh::Text& count, wh::SceneObject* tick) {
    // Texts are centred in their rectangles: a rectangle as wide as its words starts them at its left
    // edge. The label's trailing spaces stay inside its rectangle (so they never break the line), and
    // the count starts one space after the label's last word, so "TouchBench  3 / 0" reads as one phrase.
    const wh::Ref<wh::UiRect> labelRect = label.obj().getComponent<wh::UiRect>();
    const wh::Ref<wh::UiRect> countRect = count.obj().getComponent<wh::UiRect>();
    if (!labelRect || !countRect) return;
    constexpr float kSlack = 2.0f;  // units of rounding room, so a rectangle never breaks its own words
    constexpr float kTickGap = 8.0f;
    const std::string_view words = std::string_view(label.text).substr(0, label.text.find_last_not_of(' ') + 1);
    const float wordsWidth = wh::textWidth(label, words) + wh::textWidth(label, " ");
    const float labelWidth = std::max(wh::textWidth(label), wordsWidth) + kSlack;
    const float countWidth = wh::textWidth(count) + kSlack;
    auto resize = [](wh::UiRect& r, float width) {
        if (std::abs(r.sizeDelta().x - width) > 0.01f) r.setSizeDelta({width, r.sizeDelta().y});
    };
    auto moveTo = [](wh::UiRect& r, float x) {
        const glm::vec2 at = r.anchoredPosition();
        if (std::abs(at.x - x) > 0.01f) r.setAnchoredPosition({x, at.y});
    };
    resize(*labelRect, labelWidth);
    resize(*countRect, countWidth);
    const float start = labelRect->anchoredPosition().x;
    moveTo(*countRect, start + wordsWidth);
    if (tick)
        if (const wh::Ref<wh::UiRect> tickRect = tick->getComponent<wh::UiRect>())
            moveTo(*tickRect, start + wordsWidth + countWidth + kTickGap);
}

void Uiscripts::showNumber(wh::Text& text, int value) {
    // The longest int, -2147483648, takes 11 characters, so the conversion always fits and its
    // error code needs no check. No terminator is written; the length comes from the returned end
    // pointer.
    char buf[16];
    const char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    const std::string_view digits(buf, static_cast<std::size_t>(end - buf));
    if (text.text != digits) text.text.assign(digits);
}

// Objective text -------------------------------------------------------------------------------------

void Uiscripts::objectivetextfunction() { startRoutine(delay_to_text_function()); }

// Step i shows the first i characters, beginning with an empty text at i = 0. A text of three
// characters is written four times (0, 1, 2, 3) and the routine ends at i = 4; with a delay of
// 0.05 s it is complete after about 0.15 s.
wh::Routine Uiscripts::delay_to_text_function() {
    for (std::size_t i = 0;; ++i) {
        // Level and text afresh at every step. A level number without an entry (free roam before any
        // level was chosen) is an ordinary case, not a fault: the reveal just ends, quietly.
        const int level = getInt(levelKeyOf(scene));
        // The test for less than 1 must come first: a negative level cast to size_t would become a
        // huge number, and level 0 would index entry -1.
        if (level < 1 || static_cast<std::size_t>(level) > ObjectiveMissions.size()) co_return;
        const std::string& text = ObjectiveMissions[static_cast<std::size_t>(level - 1)];
        if (i > characterCount(text)) co_return;
        objectivetext->text.assign(text, 0, prefixBytes(text, i));
        co_await wh::wait(Delayshowtext);
    }
}

// Panel buttons: game-time scale, panels, "START", and the advertising calls last ----------------------

void Uiscripts::ObjectiveOkFunction() {
    Objectivepanel->setActive(false);
    setInt(keys::START, 1);
    wh::ads()->hideRectangle();
}

void Uiscripts::PauseFunction() {
    // Stops game time; ResumeFunction, RestartFunction and HomeFunction each set the scale back to
    // 1, so a new way out of the pause panel must do so too.
    wh::engine().setTimeScale(0.0f);
    Pausepanel->setActive(true);
    setInt(keys::START, 0);
    wh::ads()->showSecondInterstitial();
    wh::ads()->showRectangle();
}

void Uiscripts::ResumeFunction() {
    wh::engine().setTimeScale(1.0f);
    Pausepanel->setActive(false);
    setInt(keys::START, 1);
    wh::ads()->hideRectangle();
}

// START is not written here. After a pause it is still 0, and it becomes 1 again when the
// objective panel of the reloaded scene is confirmed.
void Uiscripts::RestartFunction() {
    wh::engine().setTimeScale(1.0f);
    wh::scenes().load(wh::scenes().activeBuildIndex());
    wh::ads()->hideRectangle();
}

void Uiscripts::HomeFunction() {
    wh::Log::plain("HOME FUNCTION CHAL RAHA HAI ?");
    wh::engine().setTimeScale(1.0f);
    wh::scenes().load(0);
    wh::ads()->hideRectangle();
}

// Coin and bone flights ------------------------------------------------------------------------------

void Uiscripts::PlayCoinAnim(glm::vec3 pos) {
    // Two separate counts: Coincounter belongs to this HUD, while the stored total carries on from
    // its earlier value. With 2 and a stored 40, one pickup gives 3 and 41. The total rises at
    // once, before the pictures arrive.
    Coincounter = saturatingAdd(Coincounter, 1);
    setInt(keys::Coin, saturatingAdd(getInt(keys::Coin), 1));
    fly(CoinAnim, CoinCollector, pos, false);
}

void Uiscripts::PlayBoneAnim(glm::vec3 pos) {
    Bonecounter = saturatingAdd(Bonecounter, 1);
    setInt(keys::Bone, Bonecounter);  // this scene's count replaces the stored one
    fly(BoneAnim, BoneCollector, pos, true);
}

void Uiscripts::fly(wh::ObjectRef pictures, wh::ObjectRef collector, glm::vec3 pos, bool bones) {
    wh::Random& random = wh::random();
    // The pictures are existing children that get reused: each is switched on, placed near the
    // pickup, moved to the collector and switched off on arrival.
    for (int k = 0; k < pictures->childCount(); ++k) {
        const wh::ObjectRef picture = pictures->child(k);
        if (bones) AudioManagerScript::instance->CoinCollectSound->play();
        picture->setActive(true);
        if (!bones) wh::Log::plain("Pictures activate");
        // Even pictures scatter below and left of the pickup, odd ones above and right.
        const int a = k % 2 == 0 ? -kScatter : kScatter;
        const int dx = random.range(a, 0);
        const int dy = random.range(a, 0);
        picture->setPosition({pos.x + static_cast<float>(dx), pos.y + static_cast<float>(dy), pos.z + 1.0f});
        // Read once at the start of the flight, so a collector that moves later is not followed.
        const glm::vec3 target = collector->position();
        // Each picture draws its own duration of up to a second, which spreads out the arrivals.
        const float duration = random.range(0.0f, 1.0f);
        // The lambda copies the reference because it runs after this loop iteration's variable is
        // gone. BackIn pulls slightly away from the target before heading to it.
        wh::tweenMove(picture, target, duration, wh::Ease::BackIn, [picture] { picture->setActive(false); });
    }
}

// Low-stamina panel ----------------------------------------------------------------------------------

void Uiscripts::watchvideo() {
    LowStaminapanel->setActive(false);
    wh::engine().setTimeScale(1.0f);
    Rewardedvideo();
}

void Uiscripts::Rewardedvideo() {
    wh::Log::plain("hjk");
    if (wh::ads()->isReady()) {
        // The result comes through a callback, which holds a Ref made from this object's id
        // instead of a raw this pointer.
        wh::ads()->showRewarded("rewardedVideo",
                                [hud = wh::Ref<Uiscripts>(id())](wh::AdResult r) { hud->HandleShowResult(r); });
    } else {
        msg->setActive(true);
        MsgOffDelay();
    }
}

void Uiscripts::HandleShowResult(wh::AdResult result) {
    switch (result) {
        case wh::AdResult::Failed:
            msg->setActive(true);
            MsgOffDelay();
            break;
        case wh::AdResult::Finished:
            hungerslider->setValue(kFullHunger);
            staminacheck = true;  // the low-stamina stop may come again
            break;
        case wh::AdResult::Skipped:
            break;
    }
}

void Uiscripts::hungerRanOut() {
    if (!staminacheck) return;
    wh::engine().setTimeScale(0.0f);
    staminacheck = false;
    LowStaminapanel->setActive(true);
}

// Declining the video fills the bar as well, but with the level-failed sound, and staminacheck
// keeps its value.
void Uiscripts::skip() {
    LowStaminapanel->setActive(false);
    hungerslider->setValue(kFullHunger);
    AudioManagerScript::instance->LevelFailed->play();
    wh::engine().setTimeScale(1.0f);
}

// Returns at once while the routine waits; it only hides msg, so callers activate msg first.
void Uiscripts::MsgOffDelay() { startRoutine(msgOff()); }

wh::Routine Uiscripts::msgOff() {
    co_await wh::wait(kMsgSeconds);
    msg->setActive(false);
}

}  // namespace game
