// The HUD of every play scene: panels and their buttons, coin and bone totals, the objective text
// reveal, the flights of coin and bone pictures, and the low-stamina panel's rewarded video.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class Uiscripts : public wh::Behaviour {
public:
    static inline wh::Ref<Uiscripts> instance;
    /// Hunger below this is low: the level's warning glow burns and the hunger icon beats.
    static constexpr float kLowHunger = 20.0f;

    wh::ObjectRef controller;           // the on-screen controls
    std::vector<wh::Picture> TCEffect;  // task-complete pictures
    std::vector<wh::Picture> MCEffect;  // level-complete pictures
    wh::ObjectRef effect;               // picture object of the task-complete effect
    wh::ObjectRef CompleteEffect;       // picture object of the level-complete effect
    wh::ObjectRef Objectivepanel;
    wh::ObjectRef Pausepanel;
    wh::Ref<wh::Text> saveWarning;  // on the pause panel: why progress is not being saved, while it is not
    wh::ObjectRef Completepanel;
    wh::ObjectRef Failedpanel;
    wh::ObjectRef LowStaminapanel;
    wh::ObjectRef CoinCollector;  // where coin pictures fly to
    wh::ObjectRef CoinAnim;       // parent of the coin pictures
    wh::ObjectRef BoneCollector;
    wh::ObjectRef BoneAnim;
    int Coincounter = 0;
    int Bonecounter = 0;
    wh::Ref<wh::Bar> hungerslider;
    wh::ObjectRef hungerIcon;  // beside the hunger bar; it beats while the warning glow is on
    wh::Ref<wh::Bar> Task1Slider;
    wh::Ref<wh::Bar> Task2Slider;
    wh::Ref<wh::Bar> Task3Slider;
    wh::Ref<wh::Text> objectivetext;
    wh::Ref<wh::Text> cointext;
    wh::Ref<wh::Text> bonetext;
    wh::Ref<wh::Text> Task1text;
    wh::Ref<wh::Text> Task2text;
    wh::Ref<wh::Text> Task3text;
    std::vector<std::string> ObjectiveMissions;  // entry N - 1 belongs to level N
    int scene = 0;
    float Delayshowtext = 0.05f;  // seconds between two steps of the reveal
    wh::Ref<wh::Text> task1counter;
    wh::Ref<wh::Text> task2counter;
    wh::Ref<wh::Text> task3counter;
    wh::ObjectRef task1Tick;
    wh::ObjectRef task2Tick;
    wh::ObjectRef task3Tick;
    std::vector<wh::ObjectRef> Startpoint;
    wh::ObjectRef msg;  // shown when no rewarded video could be played
    // The task bars with their labels and counts: free roam counts nothing, so its scenes hide them.
    wh::ObjectRef TaskPanel;
    bool showTasks = true;
    bool staminacheck = true;  // the low-stamina stop is armed; a finished rewarded video arms it again

private:
    glm::vec2 hungerIconSize_{0.0f};  // its size at rest

public:

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    /// After the counts of this frame are written: each task line's count (and tick) placed right
    /// after its label's words, as drawn at the current text size.
    void onAfterUpdates() override;

    void objectivetextfunction();
    void ObjectiveOkFunction();
    void PauseFunction();
    void ResumeFunction();
    void RestartFunction();
    void HomeFunction();
    /// `pos`: a screen point (x, y in pixels, z the depth) as the main camera projects it.
    void PlayCoinAnim(glm::vec3 pos);
    void PlayBoneAnim(glm::vec3 pos);
    void watchvideo();
    void skip();
    void Rewardedvideo();
    void MsgOffDelay();
    /// Hunger ran out (the level manager's call): the first time since the stop was armed, the game
    /// stops and the low-stamina panel shows.
    void hungerRanOut();

    static void describe(wh::Describe<Uiscripts>& d);

private:
    wh::Routine delay_to_text_function();
    wh::Routine msgOff();
    void HandleShowResult(wh::AdResult result);
    /// Sends every child of `pictures` from around `pos` to `collector`; bones restart the coin sound.
    void fly(wh::ObjectRef pictures, wh::ObjectRef collector, glm::vec3 pos, bool bones);
    void pulseHungerIcon();
    void layOutTaskLine(wh::Text& label, wh::Text& count, wh::SceneObject* tick);
    /// What each task line was last laid out for: measuring text costs, and the line only changes
    /// with its words, the text size or the screen.
    struct LaidOut {
        std::string label, count;
        float textScale = 0.0f;
        glm::ivec2 screen{0};
    };
    std::array<LaidOut, 3> laidOut_{};
    /// Writes `value` in decimal without allocating, and only when the text differs.
    static void showNumber(wh::Text& text, int value);
};

}  // namespace game
