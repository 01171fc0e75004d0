// The offline advertising stand-in: the call log, the rewarded-video timer and the "MyAds" set-up.
#include "platform/ads/ads.h"

#include <cmath>

#include "platform/core/checks.h"
#include "platform/core/log.h"

namespace wh {
namespace {
// Class-wide like the game's own singletons: a handle, so a service of a finished engine reads as none.
Ref<AdsService> g_service;

// Compares with the names adResultName gives, so the spellings live in one place. The match is
// exact: "Finished" with a capital is refused. When nothing matches, `out` keeps its old value.
bool parseResult(std::string_view text, AdResult& out) {
    for (AdResult r : {AdResult::Finished, AdResult::Skipped, AdResult::Failed})
        if (text == adResultName(r)) {
            out = r;
            return true;
        }
    return false;
}
}  // namespace

std::string_view adResultName(AdResult r) {
    switch (r) {
        case AdResult::Finished:
            return "finished";
        case AdResult::Skipped:
            return "skipped";
        case AdResult::Failed:
            return "failed";
    }
    // Reached when `r` holds a number outside the three enumerators, for instance after a cast.
    return "failed";
}

Ref<AdsService> ads() { return g_service; }

// AdsService -----------------------------------------------------------------------------------------

AdsService::AdsService(AdsSettings settings) : settings_(std::move(settings)) {
    const AdsSettings defaults;
    if (!parseResult(settings_.rewardedResult, result_)) {
        refuse("ads", "rewarded result", "\"" + settings_.rewardedResult + "\" (finished, skipped or failed)",
               defaults.rewardedResult);
        settings_.rewardedResult = defaults.rewardedResult;
        // The first parse left result_ untouched, so parse the default again: the text in the
        // settings and the enum that showRewarded reads must agree.
        parseResult(settings_.rewardedResult, result_);
    }
    // The finite test is needed as well as the comparison, because NaN < 0 is false and would pass
    // as a delay.
    if (!finite(settings_.resultDelay) || settings_.resultDelay < 0.0f) {
        refuse("ads", "result delay", shown(settings_.resultDelay), shown(defaults.resultDelay));
        settings_.resultDelay = defaults.resultDelay;
    }
}

// A copy carries the settings, not the shown state or the call list.
AdsService::AdsService(const AdsService& other)
    : Behaviour(other), settings_(other.settings_), result_(other.result_) {}

// Sets the enum and its text together, so settings() reports what the next video will do. A video
// already started keeps the result it was started with.
void AdsService::setRewardedResult(AdResult r) {
    result_ = r;
    settings_.rewardedResult = std::string(adResultName(r));
}

void AdsService::setResultDelay(float seconds) {
    if (!finite(seconds) || seconds < 0.0f) {
        // Here the current delay stays; the constructor falls back to the default instead.
        refuse("ads", "result delay", shown(seconds), shown(settings_.resultDelay));
        return;
    }
    settings_.resultDelay = seconds;
}

void AdsService::record(std::string line) {
    // Log first: the next line moves the text away.
    Log::plain(line);
    calls_.push_back(std::move(line));
}

void AdsService::showBanner() {
    banner_ = true;
    record("ads: banner show");
}
void AdsService::hideBanner() {
    banner_ = false;
    record("ads: banner hide");
}
void AdsService::showRectangle() {
    rectangle_ = true;
    record("ads: rectangle show");
}
void AdsService::hideRectangle() {
    rectangle_ = false;
    record("ads: rectangle hide");
}
void AdsService::showInterstitial() { record("ads: interstitial show"); }
void AdsService::showSecondInterstitial() { record("ads: second interstitial show"); }

// Not const, because the question itself goes into the call list, for example "ads: rewarded ready
// rewardedVideo -> yes".
bool AdsService::isReady() {
    const bool ready = settings_.rewardedReady;
    record("ads: rewarded ready " + settings_.defaultPlacement + " -> " + (ready ? "yes" : "no"));
    return ready;
}

void AdsService::showRewarded(std::string_view placement, RewardedCallback onResult) {
    const std::string name = placement.empty() ? settings_.defaultPlacement : std::string(placement);
    const bool ready = settings_.rewardedReady;
    // The outcome is fixed at the call. Changing the result or the readiness during the delay does
    // not alter a pending video.
    const AdResult result = ready ? result_ : AdResult::Failed;
    record("ads: rewarded show " + name + " -> " + std::string(adResultName(result)) + (ready ? "" : " (not ready)"));
    // deliver takes its arguments by value, so the coroutine holds its own copies. With
    // references, the callback would dangle once this function returns and the routine is still
    // waiting.
    startRoutine(deliver(settings_.resultDelay, result, std::move(onResult)));
}

Routine AdsService::deliver(float delay, AdResult result, RewardedCallback onResult) {
    // Real time: the game pauses (time scale 0) while a video plays, and the result must still come.
    co_await waitRealtime(delay);
    // An empty callback is allowed and skipped; calling an empty std::function would throw.
    if (onResult) Engine::current().invoke(*this, "rewarded result", [&] { onResult(result); });
}

// AdsSetup -------------------------------------------------------------------------------------------

void AdsSetup::describe(Describe<AdsSetup>& d) {
    // The settings are fields of the AdsSettings base, so the same member pointers serve this
    // class. The quoted names are the keys of the scene's data.
    d.field("bannerUnit", &AdsSettings::bannerUnit)
        .field("rectangleUnit", &AdsSettings::rectangleUnit)
        .field("interstitialUnit", &AdsSettings::interstitialUnit)
        .field("secondAppKey", &AdsSettings::secondAppKey)
        .field("secondInterstitialPlacement", &AdsSettings::secondInterstitialPlacement)
        .field("defaultPlacement", &AdsSettings::defaultPlacement)
        .field("rewardedReady", &AdsSettings::rewardedReady)
        .field("rewardedResult", &AdsSettings::rewardedResult)
        .field("resultDelay", &AdsSettings::resultDelay)
        .field("nextScene", &AdsSetup::nextScene);
}

void AdsSetup::onCreate() {
    // A repeated set-up ends here without making an object, but its onFirstFrame still runs and
    // loads nextScene.
    if (g_service) {
        Log::plain("ads: already set up, the first service stays");
        return;
    }
    Engine& e = Engine::current();
    ObjectRef holder = e.createObject("AdsService");
    // Without this, the load that onFirstFrame starts would take the service away with the scene.
    e.keepAcrossLoads(holder);
    // The cast hands over just the AdsSettings part of this component. The service keeps its own
    // copy and checks it in its constructor, so it does not depend on this object afterwards.
    g_service = holder->addComponent<AdsService>(static_cast<const AdsSettings&>(*this));
    const AdsSettings& s = g_service->settings();
    Log::plain("ads: set up (banner " + s.bannerUnit + ", rectangle " + s.rectangleUnit + ", interstitial " +
               s.interstitialUnit + ", second network " + s.secondAppKey + ", interstitial " +
               s.secondInterstitialPlacement + ", rewarded " + s.defaultPlacement + ")");
}

void AdsSetup::onFirstFrame() {
    // By the first frame onCreate has run, so the next scene finds ads() ready. With an empty name
    // the current scene stays.
    if (!nextScene.empty()) Engine::current().scenes().load(nextScene);
}

// Only the set-up is a scene class: a service placed in a scene directly would bypass ads().
void installAds(Engine&) { registerClass<AdsSetup>("AdsSetup"); }

}  // namespace wh
