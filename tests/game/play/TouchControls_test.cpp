// Playing a level with real hands: SDL touch, mouse, keyboard and gamepad events fed in as the window's
// event loop would hand them over (no display needed), through the on-screen controls of the shipped
// scenes and the UI's hit test.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "game/play/FollowCamera.h"
#include "game/play/Uiscripts.h"
#include "platform/app/frame_assembly.h"
#include "platform/input/input.h"
#include "platform/touch/touch.h"
#include "platform/prefs/prefs.h"
#include "platform/render/frame.h"
#include "platform/render/ui_art.h"
#include "platform/ui/ui.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

// Fixture for playing a shipped level through hand-built SDL events. Each helper fills in an
// SDL_Event and gives it to the engine's Input. finger, mouse and key run no frame, so several
// events can land in one frame or a key can stay down; tap, press and pad run one frame after the
// release, so their effect can be checked at once.
class TouchControlsTest : public gametest::ShippedSceneTest {
protected:
    // The base set-up comes first because input() reaches through the engine. Only SDL's event
    // subsystem is started. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override {
        ShippedSceneTest::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        ASSERT_TRUE(input().attachSdl());
    }
    // Undoes SetUp in reverse: Input lets go of SDL while both SDL and the engine still exist,
    // then SDL stops, then the base class cleans up.
    void TearDown() override {
        input().detachSdl();
        SDL_Quit();
        ShippedSceneTest::TearDown();
    }

    wh::Input& input() { return *e->system<wh::Input>(); }
    wh::TouchSystem& touch() { return *e->system<wh::TouchSystem>(); }
    glm::vec2 screen() const { return glm::vec2(wh::kDefaultScreenSize); }

    // SDL gives fingers in 0..1 from the top left.
    void finger(Uint32 type, SDL_FingerID id, glm::vec2 px) {
        // Tests give pixels with y up, so y is flipped as well as scaled: on a 1280 x 720 screen
        // {300, 260} becomes x = 0.234 and y = 1 - 0.361 = 0.639.
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.touchId = 1;
        ev.tfinger.fingerId = id;
        ev.tfinger.x = px.x / screen().x;
        ev.tfinger.y = 1.0f - px.y / screen().y;
        input().handleSdlEvent(&ev);
    }
    // Finger 9 is an id that no test holds down itself, so a tap cannot be mistaken for a move of
    // a thumb already on the screen. Down and up both arrive before the single frame runs.
    void tap(glm::vec2 px) {
        finger(SDL_FINGERDOWN, 9, px);
        finger(SDL_FINGERUP, 9, px);
        e->runFrames(1);
    }
    // Motion and button events keep their position in different members of the SDL_Event union, so
    // the type decides which is filled. Unlike fingers, the mouse is given in whole pixels: y =
    // 260 on a 720-pixel screen is sent as 460.
    void mouse(Uint32 type, glm::vec2 px) {
        SDL_Event ev{};
        ev.type = type;
        if (type == SDL_MOUSEMOTION) {
            ev.motion.x = static_cast<Sint32>(px.x);
            ev.motion.y = static_cast<Sint32>(screen().y - px.y);
        } else {
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.x = static_cast<Sint32>(px.x);
            ev.button.y = static_cast<Sint32>(screen().y - px.y);
        }
        input().handleSdlEvent(&ev);
    }
    // Sets both the scancode and the keysym that SDL maps it to. Pair every down with an up, since
    // the key counts as held in the frames between them.
    void key(SDL_Scancode code, bool down) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.keysym.scancode = code;
        ev.key.keysym.sym = SDL_GetKeyFromScancode(code);
        input().handleSdlEvent(&ev);
    }
    void press(SDL_Scancode code) {
        key(code, true);
        key(code, false);
        e->runFrames(1);
    }
    // Press and release carry the same controller id, and the event is reused with only its type
    // changed. Both are handed over before the frame runs.
    void pad(SDL_GameControllerButton button) {
        SDL_Event ev{};
        ev.type = SDL_CONTROLLERBUTTONDOWN;
        ev.cbutton.which = 7;
        ev.cbutton.button = static_cast<Uint8>(button);
        input().handleSdlEvent(&ev);
        ev.type = SDL_CONTROLLERBUTTONUP;
        input().handleSdlEvent(&ev);
        e->runFrames(1);
    }

    // The element must exist and have a UiRect, as nothing here checks for null. The rectangle can
    // be read while the control is not drawn, which is how a test touches the place where a button
    // was.
    glm::vec2 centre(const char* name) { return wh::find(name)->getComponent<wh::UiRect>()->rect().center(); }
    // What a finger at the centre of the named element reaches now, through the hit test.
    std::string reachedAt(const char* name) {
        const wh::UiHit hit = wh::hitAt(centre(name));
        return hit.element ? hit.element->name() : "nothing";
    }
    // The frame as it would be drawn now: is the icon `picture`, or the text `words`, in it?
    bool drawnIcon(const char* picture) {
        wh::DrawFrame f;
        wh::collectFrame(*e, f);
        // The test for q.picture >= 0 keeps a quad without a picture from matching a style whose
        // icon is negative too.
        return std::any_of(f.ui.begin(), f.ui.end(), [&](const wh::UiQuad& q) {
            return q.picture >= 0 && q.picture == wh::pictureStyle(picture).icon;
        });
    }
    // Each run is a slice of the frame's shared character buffer, and the whole slice has to equal
    // the words, so "Run" is not found inside a longer label.
    bool drawnText(const char* words) {
        wh::DrawFrame f;
        wh::collectFrame(*e, f);
        return std::any_of(f.texts.begin(), f.texts.end(),
                           [&](const wh::TextRun& r) { return f.chars.substr(r.first, r.count) == words; });
    }
    // The walk starts at the object itself, so an object counts as inside its own name, and it
    // ends at a root, whose parent is null.
    bool inside(const wh::SceneObject& o, const char* ancestor) {
        for (const wh::SceneObject* cur = &o; cur; cur = cur->parent().get())
            if (cur->name() == ancestor) return true;
        return false;
    }
    // This asks whether the object is active, not whether it is drawn. A missing object gives
    // false as well, so check spelling when a test expects false.
    bool shown(const char* name) { return wh::find(name) && wh::find(name)->activeInHierarchy(); }

    // The first level of an environment, its objective panel closed by a tap on OK.
    void play(const char* scene = "ENVIORMENT1") {
        // The level choice is stored before the load so that the scene finds it when it starts. An
        // ASSERT that fails in this helper leaves only the helper; the calling test carries on.
        wh::prefs().setInt("Enviorment1", 1);
        ASSERT_TRUE(e->scenes().loadNow(scene));
        e->runFrames(2);
        // The tap is made only if the panel is open, and the frames after it let the controls
        // return before the test begins.
        if (shown("ObjectiveOkButton")) tap(centre("ObjectiveOkButton"));
        e->runFrames(2);
        ASSERT_FALSE(shown("Objectivepanel"));
    }
};

TEST_F(TouchControlsTest, TwoThumbsSteerWithTheFloatingStickAndJumpWithoutMovingIt) {
    play();
    const wh::ObjectRef stick = wh::find("Joystick");
    const glm::vec3 home = stick->position();
    const glm::vec3 start = cat()->position();

    // The touch point becomes the stick's centre, so every later reading is measured from {300,
    // 260}.
    finger(SDL_FINGERDOWN, 1, {300.0f, 260.0f});  // on the left half, where the thumb lands
    e->runFrames(1);
    EXPECT_FLOAT_EQ(stick->position().x, 300.0f);
    EXPECT_FLOAT_EQ(stick->position().y, 260.0f);
    // The offset is 6 right and 8 up, a distance of 10 pixels, which must still read as zero.
    finger(SDL_FINGERMOTION, 1, {306.0f, 268.0f});  // inside the dead zone
    e->runFrames(1);
    EXPECT_EQ(input().axis("Vertical"), 0.0f);
    // 390 - 260 = 130 pixels straight up, the radius of the stick, so the vertical axis reads 1
    // and the horizontal 0.
    finger(SDL_FINGERMOTION, 1, {300.0f, 390.0f});  // at the rim: full ahead
    e->runFrames(1);
    EXPECT_NEAR(input().axis("Vertical"), 1.0f, 1e-4f);
    EXPECT_NEAR(input().axis("Horizontal"), 0.0f, 1e-4f);

    // A second thumb on the jump button jumps; the stick stays where the first thumb holds it.
    finger(SDL_FINGERDOWN, 2, centre("JumpButton"));
    e->runFrames(1);
    EXPECT_TRUE(input().buttonDown("Jump"));
    EXPECT_NEAR(input().axis("Vertical"), 1.0f, 1e-4f);
    // The second thumb stays down through these frames, so a single "Jump" line shows that holding
    // the button does not jump again.
    e->runFrames(3);
    EXPECT_EQ(std::count_if(wh::Log::lines().begin(), wh::Log::lines().end(),
                            [](const wh::LogLine& l) { return l.text == "Jump"; }),
              1);
    finger(SDL_FINGERUP, 2, centre("JumpButton"));

    // Dragged past the rim, the stick follows the thumb and still reads full.
    finger(SDL_FINGERMOTION, 1, {300.0f, 600.0f});
    // The thumb is now 340 pixels above where it landed. The centre has to trail it by the
    // 130-pixel radius and so come to rest at y = 470.
    e->runFor(1.5);
    EXPECT_NEAR(stick->position().y, 600.0f - 130.0f, 0.5f);
    EXPECT_NEAR(input().axis("Vertical"), 1.0f, 1e-4f);
    EXPECT_GT(glm::distance(cat()->position(), start), 1.0f) << "the cat walked";

    // Lifting the thumb both zeroes the axis and sends the stick back to its place from before the
    // touch.
    finger(SDL_FINGERUP, 1, {300.0f, 600.0f});
    e->runFrames(1);
    EXPECT_EQ(input().axis("Vertical"), 0.0f);
    EXPECT_EQ(stick->position(), home);
}

// Where the stick's knob is drawn: the centre of the drawn quad that covers its element.
glm::vec2 drawnKnob(const wh::Engine& e) {
    wh::DrawFrame f;
    wh::collectFrame(e, f);
    wh::ScreenQuad q;
    // The element's own corners are worked out first, then looked for among the quads that are
    // really drawn, so a knob with a correct position but no picture on screen still fails.
    EXPECT_TRUE(wh::screenQuad(*wh::find("JoystickKnob"), q));
    // Corners 0 and 2 are diagonal opposites: matching both within half a pixel fixes place and
    // size, and their midpoint is the centre. Text quads are passed over.
    for (const wh::UiQuad& u : f.ui)
        if (!u.text && glm::distance(glm::vec2(u.corners[0]), q.corners[0]) < 0.5f &&
            glm::distance(glm::vec2(u.corners[2]), q.corners[2]) < 0.5f)
            return (glm::vec2(u.corners[0]) + glm::vec2(u.corners[2])) * 0.5f;
    // ADD_FAILURE does not stop the test, so a point off the screen is returned and the distance
    // checks of the caller fail too.
    ADD_FAILURE() << "the knob is not drawn";
    return glm::vec2(-1.0f);
}

TEST_F(TouchControlsTest, TheKnobFollowsTheThumbUpToTheRimAndGoesHome) {
    play();
    const wh::ObjectRef stick = wh::find("Joystick");
    const glm::vec2 ringAtRest(stick->position());
    EXPECT_LT(glm::distance(drawnKnob(*e), ringAtRest), 0.5f) << "at rest, in the ring's middle";
    finger(SDL_FINGERDOWN, 1, {300.0f, 260.0f});
    e->runFrames(1);
    EXPECT_LT(glm::distance(drawnKnob(*e), glm::vec2(300.0f, 260.0f)), 0.5f) << "under the thumb as it lands";
    // 50 right and 40 up is about 64 pixels from the centre, less than the 130-pixel radius, so
    // the knob sits exactly under the thumb and the ring stays put.
    finger(SDL_FINGERMOTION, 1, {350.0f, 300.0f});  // pushed up and right, inside the rim
    e->runFrames(1);
    EXPECT_LT(glm::distance(drawnKnob(*e), glm::vec2(350.0f, 300.0f)), 0.5f) << "under the thumb";
    finger(SDL_FINGERMOTION, 1, {300.0f, 600.0f});  // far past the rim: the ring follows, the knob keeps in it
    e->runFrames(1);
    const glm::vec2 ring(stick->position()), knob = drawnKnob(*e);
    // The two limits together place the knob near the edge but not over it: more than 80 pixels
    // above the ring's centre and less than 130 away from it.
    EXPECT_GT(knob.y - ring.y, 80.0f) << "at the rim, towards the thumb";
    EXPECT_LT(glm::distance(knob, ring), 130.0f) << "and inside the ring";
    finger(SDL_FINGERUP, 1, {300.0f, 600.0f});
    e->runFrames(1);
    EXPECT_LT(glm::distance(drawnKnob(*e), ringAtRest), 0.5f) << "home with the ring";
}

TEST_F(TouchControlsTest, TheRightSideButtonsDoWhatTheySay) {
    play();
    // Run and Walk do not steer; they store the gait under "speed", 1 for running and 0 for
    // walking, which is what is read back here.
    tap(centre("RunButton"));
    EXPECT_EQ(wh::prefs().getInt("speed"), 1);
    tap(centre("WalkButton"));
    EXPECT_EQ(wh::prefs().getInt("speed"), 0);

    // The crouch button acts as the held key "c". Two frames with the finger down must log "sit1"
    // once, so holding does not repeat the sit.
    finger(SDL_FINGERDOWN, 3, centre("CrouchButton"));
    e->runFrames(2);
    EXPECT_TRUE(input().keyHeld("c"));
    EXPECT_EQ(wh::Log::count("sit1"), 1);
    finger(SDL_FINGERUP, 3, centre("CrouchButton"));
    e->runFrames(1);
    EXPECT_FALSE(input().keyHeld("c"));

    const wh::ObjectRef bone = wh::find("Bone_A");
    standBefore(bone, 1.4f);
    tap(centre("Fire"));
    EXPECT_FALSE(bone->activeSelf()) << "the attack button ate the bone ahead";
}

TEST_F(TouchControlsTest, APanelHidesTheControlsAndKeysOrTheGamepadWorkIt) {
    play();
    tap(centre("PauseButton"));
    ASSERT_TRUE(shown("Pausepanel"));
    // Frames still run and input is still read at a time scale of 0; only game time stands still.
    // That is why the panel can be worked while the level is paused.
    EXPECT_EQ(e->time().timeScale, 0.0f);
    // Under the panel the controls are gone: neither the jump button nor the stick answers.
    finger(SDL_FINGERDOWN, 1, {300.0f, 260.0f});
    finger(SDL_FINGERMOTION, 1, {300.0f, 390.0f});
    finger(SDL_FINGERDOWN, 2, wh::find("JumpButton")->getComponent<wh::UiRect>()->rect().center());
    e->runFrames(1);
    EXPECT_FALSE(input().buttonHeld("Jump"));
    EXPECT_EQ(input().axis("Vertical"), 0.0f);
    // Both fingers are lifted while the panel is up, so none is still down on the stick or the
    // jump button when the controls return.
    finger(SDL_FINGERUP, 1, {300.0f, 390.0f});
    finger(SDL_FINGERUP, 2, {0.0f, 0.0f});
    EXPECT_FALSE(wh::onShownCanvas(*wh::find("Fire")));

    press(SDL_SCANCODE_ESCAPE);  // back out of the pause panel
    EXPECT_FALSE(shown("Pausepanel"));
    EXPECT_EQ(e->time().timeScale, 1.0f);
    e->runFrames(1);
    EXPECT_TRUE(wh::onShownCanvas(*wh::find("Fire")));

    pad(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(shown("Pausepanel"));
    // The d-pad walks a visible focus down the panel; A presses it.
    const wh::Ref<wh::Image> resume = wh::find("ResumeButton")->getComponent<wh::Image>();
    // The colour is copied before the focus moves, to compare against both when the focus arrives
    // and when it leaves.
    const glm::vec4 plain = resume->color;
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(touch().focused(), wh::find("ResumeButton")->getComponent<wh::Button>());
    EXPECT_NE(resume->color, plain) << "the focus shows";
    // Moving on must give the first button its plain colour back, so that one button at a time
    // looks focused.
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(touch().focused(), wh::find("PauseRestartButton")->getComponent<wh::Button>());
    EXPECT_EQ(resume->color, plain);
    pad(SDL_CONTROLLER_BUTTON_A);
    // The restart loads the level anew, and its opening objective panel is the proof that it did;
    // a mere resume would show no such panel.
    e->runFrames(2);
    EXPECT_EQ(e->time().timeScale, 1.0f);
    EXPECT_TRUE(shown("Objectivepanel")) << "the level restarted";
}

TEST_F(TouchControlsTest, WhileAnyPanelIsUpThePauseButtonIsNeitherDrawnNorReached) {
    // Loaded by hand instead of through play(), because the objective panel that play() closes is
    // the first panel to check.
    wh::prefs().setInt("Enviorment1", 1);
    ASSERT_TRUE(e->scenes().loadNow("ENVIORMENT1"));
    e->runFrames(2);
    // The objectives open the level: the pause button is gone until OK.
    auto expectGone = [&](const char* panel) {
        SCOPED_TRACE(panel);
        ASSERT_TRUE(shown(panel));
        EXPECT_FALSE(drawnIcon("pause")) << "drawn over the game but not pressable";
        EXPECT_EQ(reachedAt("PauseButton"), panel) << "a tap where it was reaches the panel";
    };
    expectGone("Objectivepanel");
    tap(centre("ObjectiveOkButton"));
    EXPECT_TRUE(drawnIcon("pause"));
    EXPECT_EQ(reachedAt("PauseButton"), "PauseButton");
    tap(centre("PauseButton"));
    expectGone("Pausepanel");
    // Settings open on top of the pause panel, so closing them must lead back to the pause panel
    // with the pause button still gone.
    tap(centre("PauseSettingsButton"));
    expectGone("SettingsPanel");
    tap(centre("SettingsCloseButton"));
    expectGone("Pausepanel");
    tap(centre("ResumeButton"));
    EXPECT_TRUE(drawnIcon("pause"));
    // Called directly instead of playing until the hunger bar is empty.
    game::Uiscripts::instance->hungerRanOut();
    e->runFrames(1);
    expectGone("LowStaminapanel");
    tap(centre("SkipButton"));
    EXPECT_TRUE(drawnIcon("pause"));
    tap(centre("PauseButton"));
    EXPECT_TRUE(shown("Pausepanel")) << "and it pauses again once the panels are gone";
}

TEST_F(TouchControlsTest, ThePlayControlsGoInTheFrameAPanelOpensAndComeBackInTheFrameItCloses) {
    play();
    auto controlsDrawn = [&] { return drawnText("Run") && drawnText("Walk") && drawnIcon("jump") && drawnIcon("pause"); };
    // This is not simply the opposite of controlsDrawn: that needs all four controls, this needs
    // none of them. If only some were drawn, both would be false and either check would fail.
    auto controlsGone = [&] { return !drawnText("Run") && !drawnText("Walk") && !drawnIcon("jump") && !drawnIcon("pause"); };
    ASSERT_TRUE(controlsDrawn());
    struct Case {
        const char* how;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"a tap on the pause button", [&] { tap(centre("PauseButton")); }},
        {"the pause key", [&] { press(SDL_SCANCODE_ESCAPE); }},
        {"Start on the gamepad", [&] { pad(SDL_CONTROLLER_BUTTON_START); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // tap, press and pad each run exactly one frame, so what is collected next belongs to the
        // frame in which the panel opened. An extra frame here would hide a late change.
        c.open();  // one frame, drawn as it ends
        ASSERT_TRUE(shown("Pausepanel"));
        EXPECT_TRUE(controlsGone()) << "the Run and Walk buttons showed over the panel for a frame";
        // Esc closes the panel whichever way it was opened, so the next case starts from play with
        // the controls showing.
        press(SDL_SCANCODE_ESCAPE);
        ASSERT_FALSE(shown("Pausepanel"));
        EXPECT_TRUE(controlsDrawn()) << "the controls came back a frame late";
    }
}

TEST_F(TouchControlsTest, KeysAndTheFocusReachOnlyTheDialogOnTop) {
    play();
    struct Case {
        const char* key;
        std::function<void()> back;
    };
    // Each entry is one way to go back. It is used twice per case: first on the settings, then on
    // the pause panel beneath.
    const Case cases[] = {
        {"Esc", [&] { press(SDL_SCANCODE_ESCAPE); }},
        {"Start on the gamepad", [&] { pad(SDL_CONTROLLER_BUTTON_START); }},
        {"B on the gamepad", [&] { pad(SDL_CONTROLLER_BUTTON_B); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        tap(centre("PauseButton"));
        tap(centre("PauseSettingsButton"));
        ASSERT_TRUE(shown("SettingsPanel"));
        // The arrows walk the settings' own buttons only.
        for (SDL_Scancode k : {SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN,
                               SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_UP}) {
            press(k);
            // This must be an ASSERT, since the next line reads the focused button and an empty
            // focus would be dereferenced.
            ASSERT_TRUE(touch().focused());
            EXPECT_TRUE(inside(touch().focused()->obj(), "SettingsPanel")) << touch().focused()->obj().name();
        }
        // Back closes the settings and nothing else: the pause panel is back, the game still paused.
        c.back();
        EXPECT_FALSE(shown("SettingsPanel"));
        EXPECT_TRUE(shown("Pausepanel"));
        EXPECT_EQ(e->time().timeScale, 0.0f);
        // Were the focus kept, a later confirm could press a button of a panel that is no longer
        // on screen.
        EXPECT_FALSE(touch().focused()) << "no focus is left on a button of the closed settings";
        // Once more: the pause panel's own back resumes.
        c.back();
        EXPECT_FALSE(shown("Pausepanel"));
        EXPECT_EQ(e->time().timeScale, 1.0f);
    }
}

TEST_F(TouchControlsTest, ADragOnTheFreeRightSideTurnsTheCamera) {
    play();
    const auto& camera = *wh::mainCamera()->obj().getComponent<game::FollowCamera>();
    // Only the change is compared, so the starting angle does not matter: 200 / 720 x 180 = 50
    // degrees.
    const float before = camera.yaw();
    finger(SDL_FINGERDOWN, 5, {760.0f, 560.0f});
    // Ten moves of 20 pixels, each with a frame of its own, make 200 pixels as a steady drag
    // instead of one jump.
    for (int i = 1; i <= 10; ++i) {
        finger(SDL_FINGERMOTION, 5, {760.0f + 20.0f * static_cast<float>(i), 560.0f});
        e->runFrames(1);
    }
    finger(SDL_FINGERUP, 5, {960.0f, 560.0f});
    // The finger is already up; the half second gives the camera time to finish turning before it
    // is measured.
    e->runFor(0.5);
    // 200 pixels of a 720-pixel-high screen at 180 degrees a screen height.
    EXPECT_NEAR(camera.yaw() - before, 50.0f, 2.0f);
    EXPECT_EQ(input().axis("Vertical"), 0.0f) << "the drag is not the stick";
}

TEST_F(TouchControlsTest, TheMouseIsOneFinger) {
    play();
    mouse(SDL_MOUSEBUTTONDOWN, {300.0f, 260.0f});
    // 430 - 300 = 130 pixels to the right, the full radius, so the horizontal axis reads 1 just as
    // it would for a finger.
    mouse(SDL_MOUSEMOTION, {430.0f, 260.0f});
    e->runFrames(1);
    EXPECT_NEAR(input().axis("Horizontal"), 1.0f, 1e-4f);
    mouse(SDL_MOUSEBUTTONUP, {430.0f, 260.0f});
    e->runFrames(1);
    EXPECT_EQ(input().axis("Horizontal"), 0.0f);
    // Press and release both come before the next frame, and the click must still count.
    mouse(SDL_MOUSEBUTTONDOWN, centre("PauseButton"));
    mouse(SDL_MOUSEBUTTONUP, centre("PauseButton"));
    e->runFrames(1);
    EXPECT_TRUE(shown("Pausepanel"));
}

TEST_F(TouchControlsTest, TheKeyboardAlonePlaysALevel) {
    // play() would close the objectives with a tap, so the level is loaded here and Return does it
    // instead.
    wh::prefs().setInt("Enviorment1", 1);
    ASSERT_TRUE(e->scenes().loadNow("ENVIORMENT1"));
    e->runFrames(2);
    ASSERT_TRUE(shown("Objectivepanel"));
    press(SDL_SCANCODE_RETURN);  // confirms the objectives
    EXPECT_FALSE(shown("Objectivepanel"));
    EXPECT_EQ(wh::prefs().getInt("START"), 1);

    // Running lasts as long as Shift is held: down stores 1 and up stores 0, each after one frame.
    key(SDL_SCANCODE_LSHIFT, true);
    e->runFrames(1);
    EXPECT_EQ(wh::prefs().getInt("speed"), 1);
    key(SDL_SCANCODE_LSHIFT, false);
    e->runFrames(1);
    EXPECT_EQ(wh::prefs().getInt("speed"), 0);

    const wh::ObjectRef bone = wh::find("Bone_A");
    standBefore(bone, 1.4f);
    press(SDL_SCANCODE_F);
    EXPECT_FALSE(bone->activeSelf());

    const glm::vec3 from = cat()->position();
    // W goes down and stays down for a second of frames before it is let go; press() would hold it
    // for no whole frame.
    key(SDL_SCANCODE_W, true);
    e->runFor(1.0);
    key(SDL_SCANCODE_W, false);
    EXPECT_GT(glm::distance(cat()->position(), from), 1.0f);

    press(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(shown("Pausepanel"));
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(shown("Pausepanel"));
}

TEST_F(TouchControlsTest, EveryPlayControlIsAtLeastNineMillimetresAtPhoneSize) {
    // 1280 x 720 on a 6.1 inch phone: about 95 pixels a centimetre.
    const float nineMm = 85.0f;
    for (const char* scene : {"ENVIORMENT1", "ENVIORMENT2", "FreeENVIORMENT1", "FreeENVIORMENT2"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(e->scenes().loadNow(scene));
        int checked = 0;
        for (const auto& c : e->findComponents<wh::InputControl>()) {
            // Hidden controls are left out, and so are those whose shortcut is "confirm" or
            // "back", which are not used for play.
            if (!c->obj().activeInHierarchy() || c->shortcut == "confirm" || c->shortcut == "back") continue;
            const glm::vec2 size = c->obj().getComponent<wh::UiRect>()->rect().size();
            EXPECT_GE(std::min(size.x, size.y), nineMm) << c->obj().name();
            ++checked;
        }
        // Without a minimum count, a scene in which no control was found would pass with nothing
        // measured.
        EXPECT_GE(checked, 7);  // jump, sit, attack, tongue, run, walk, pause
    }
}

TEST_F(TouchControlsTest, LeftHandedMirrorsTheControlsAndPutsTheStickOnTheRight) {
    play();
    touch().setLeftHanded(true);
    // The positions are read with no frame in between, so setLeftHanded has to move the controls
    // before it returns.
    EXPECT_LT(centre("Fire").x, screen().x * 0.5f);
    EXPECT_LT(centre("JumpButton").x, screen().x * 0.5f);
    // x = 980 lies right of the middle, where the stick now answers, and the 130-pixel push up
    // gives full ahead as on the left side.
    finger(SDL_FINGERDOWN, 1, {980.0f, 260.0f});
    finger(SDL_FINGERMOTION, 1, {980.0f, 390.0f});
    e->runFrames(1);
    EXPECT_NEAR(input().axis("Vertical"), 1.0f, 1e-4f);
    finger(SDL_FINGERUP, 1, {980.0f, 390.0f});
    touch().setLeftHanded(false);
    EXPECT_GT(centre("Fire").x, screen().x * 0.5f);
}

}  // namespace

namespace {

TEST_F(TouchControlsTest, TheArrowKeysAndEnterWorkTheMenu) {
    while (e->scenes().activeName() != "MainMenu") e->runFrames(1);
    e->runFrames(1);
    const glm::vec3 cameraAt = wh::mainCamera()->obj().position();
    std::string walk;
    for (SDL_Scancode k : {SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_UP}) {
        press(k);
        ASSERT_TRUE(touch().focused()) << "the focus is on a button the screen shows";
        walk += touch().focused()->obj().name() + " ";
    }
    // One name per key pressed: Down to Settings, Down to Quit, Left to More, Up to Play. The
    // order depends on where the buttons lie on the screen, so moving one can change this string.
    EXPECT_EQ(walk, "SettingsButton QuitButton MoreButton PlayButton ");
    press(SDL_SCANCODE_RETURN);
    // At 60 frames a second, 62 frames are just over one second, enough for the camera to have
    // left its first position.
    e->runFrames(62);
    EXPECT_NE(wh::mainCamera()->obj().position(), cameraAt) << "Play took the camera to the next view";
}

}  // namespace
