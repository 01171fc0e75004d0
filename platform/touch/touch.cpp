// The touch service and its components: where the scene's controls report in, what a shortcut may be,
// and how the service hooks into the input service's frame and the UI's click sound.
#include "platform/touch/touch.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/touch/detail/touch_layer.h"
#include "platform/ui/ui.h"

namespace wh {

namespace {
// The shortcuts the touch layer presses itself; the game's bindings add theirs.
constexpr std::string_view kOwnShortcuts[] = {"pause", "back", "confirm"};

touch::detail::TouchLayer* runningLayer() {
    TouchSystem* t = touchSystem();
    return t ? &t->layer() : nullptr;
}
}  // namespace

void TouchControls::onLive(bool live) {
    if (auto* layer = runningLayer()) layer->track(*this, live);
}
void TouchStick::onLive(bool live) {
    if (auto* layer = runningLayer()) layer->track(*this, live);
}
void InputControl::onLive(bool live) {
    if (auto* layer = runningLayer()) layer->track(*this, live);
}
void UiPanel::onLive(bool live) {
    if (auto* layer = runningLayer()) layer->track(*this, live);
}
void ShownInPlay::onLive(bool live) {
    if (auto* layer = runningLayer()) layer->track(*this, live);
}

std::optional<std::string> TouchStick::validate() const {
    if (!(deadZone >= 0.0f && deadZone <= 0.9f)) return "TouchStick deadZone must be within 0..0.9";
    return std::nullopt;
}

std::optional<std::string> InputControl::validate() const {
    if (shortcut.empty() ||
        std::find(std::begin(kOwnShortcuts), std::end(kOwnShortcuts), shortcut) != std::end(kOwnShortcuts))
        return std::nullopt;
    std::string known;
    for (const input::Binding& b : input::bindings()) {
        if (shortcut == b.action || (!b.released.empty() && shortcut == b.released)) return std::nullopt;
        for (const std::string* name : {&b.action, &b.released})
            if (!name->empty() && known.find(*name) == std::string::npos) known += *name + ", ";
    }
    return "InputControl shortcut must be one of " + known + "pause, back, confirm; got \"" + shortcut + "\"";
}

TouchSystem::TouchSystem() : layer_(std::make_unique<touch::detail::TouchLayer>()) {}
TouchSystem::~TouchSystem() = default;

void TouchSystem::setLeftHanded(bool on) { layer_->setLeftHanded(on); }
bool TouchSystem::leftHanded() const { return layer_->leftHanded(); }
Ref<Button> TouchSystem::focused() const { return layer_->focused(); }

void TouchSystem::endFrame(Engine& e) {
    if (UiSystem* ui = e.system<UiSystem>()) layer_->updateShown(*ui);
}

void installTouch(Engine& e) {
    installUi(e);
    registerClass<TouchControls>("TouchControls");
    registerClass<TouchStick>("TouchStick");
    registerClass<InputControl>("InputControl");
    registerClass<UiPanel>("UiPanel");
    registerClass<ShownInPlay>("ShownInPlay");
    // The play controls' effect is heard instead of a click.
    setSilentClicks(&touch::detail::TouchLayer::inPlayControls);
    if (e.system<TouchSystem>()) return;
    TouchSystem& t = e.addSystem(std::make_unique<TouchSystem>());
    e.system<Input>()->setLayer(&t.layer());
}

TouchSystem* touchSystem() {
    Engine* e = Engine::currentOrNull();
    return e ? e->system<TouchSystem>() : nullptr;
}

}  // namespace wh
