// The advertising service: an offline stand-in for two ad networks. It shows nothing and needs no
// network; it logs every call and answers from its settings, so runs and tests see the same order.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace wh {

/// How a rewarded video ended.
enum class AdResult { Finished, Skipped, Failed };

/// "finished", "skipped", "failed".
std::string_view adResultName(AdResult r);

/// The service's behaviour and unit identifiers. Unit identifiers are only ever read from here.
struct AdsSettings {
    // First network.
    std::string bannerUnit = "test-banner";
    std::string rectangleUnit = "test-rectangle";
    std::string interstitialUnit = "test-interstitial";
    // Second network.
    std::string secondAppKey = "test-app-key";
    std::string secondInterstitialPlacement = "test-second-interstitial";
    std::string defaultPlacement = "rewardedVideo";  ///< the placement isReady() speaks for
    bool rewardedReady = true;                       ///< false: isReady() says no, a show fails
    std::string rewardedResult = "finished";         ///< what a shown video reports (see AdResult)
    float resultDelay = 1.0f;                        ///< real seconds between show and result (>= 0)
};

/// The service. One lives on an object kept across scene loads; reach it with ads().
class AdsService : public Behaviour {
public:
    using RewardedCallback = std::function<void(AdResult)>;

    AdsService() = default;
    /// Checks the settings: a bad result name or delay is refused with a warning, the default kept.
    explicit AdsService(AdsSettings settings);
    AdsService(const AdsService& other);

    const AdsSettings& settings() const { return settings_; }
    /// Tests and tools: change the behaviour at run time.
    void setRewardedReady(bool ready) { settings_.rewardedReady = ready; }
    void setRewardedResult(AdResult r);
    /// Negative or non-finite delays are refused with a warning.
    void setResultDelay(float seconds);

    // First network.
    void showBanner();
    void hideBanner();
    void showRectangle();
    void hideRectangle();
    void showInterstitial();
    bool bannerShown() const { return banner_; }
    bool rectangleShown() const { return rectangle_; }

    // Second network.
    void showSecondInterstitial();
    /// Whether a rewarded video is ready for the default placement.
    bool isReady();
    /// Shows a rewarded video; `onResult` gets the set result after resultDelay seconds of real time
    /// (whatever the time scale), in the routine phase of a later frame, never inside this call. When no
    /// video is ready it gets Failed after the same delay. A MissingReference thrown by the callback
    /// ends it with one warning line. Nothing arrives if the service is removed first.
    void showRewarded(std::string_view placement, RewardedCallback onResult);

    /// Every call so far, oldest first, exactly as logged ("ads: banner show").
    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

private:
    void record(std::string line);
    Routine deliver(float delay, AdResult result, RewardedCallback onResult);

    AdsSettings settings_;
    AdResult result_ = AdResult::Finished;
    bool banner_ = false;
    bool rectangle_ = false;
    std::vector<std::string> calls_;
};

/// The running service, or none before the "MyAds" scene has set it up.
Ref<AdsService> ads();

/// Sits in the "MyAds" scene (registered "AdsSetup"; its fields are the AdsSettings, plus nextScene).
/// On creation it sets the service up once: the first one makes the service on its own object and keeps
/// it across loads; later ones (a second visit of "MyAds") leave the first service as it is. On its
/// first frame it loads `nextScene`, if one is named (an ordinary load).
class AdsSetup : public Behaviour, public AdsSettings {
public:
    std::string nextScene;

    static void describe(Describe<AdsSetup>& d);
    void onCreate() override;
    void onFirstFrame() override;
};

/// Registers AdsSetup. The service needs no engine system.
void installAds(Engine& e);

}  // namespace wh
