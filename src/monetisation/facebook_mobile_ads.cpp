/*
 * Runs three Audience Network formats: an interstitial, a rewarded video and a banner. Each keeps
 * the id of its newest ad object, with 0 for none. A load creates the object, attaches call-backs
 * and asks the network; the loaded call-back sets a flag for the full-screen formats, and showing
 * uses that flag up. Closing a full-screen ad disposes of it and asks the mediation manager for a
 * delayed reload. Calls into the client go through guarded, so a failure leaves the call early and
 * play goes on.
 */
#include "monetisation/facebook_mobile_ads.hpp"

#include <exception>

#include "core/world.hpp"
#include "monetisation/ad_call_guard.hpp"
#include "monetisation/ultimate_plugin_manager.hpp"
#include "ui/generic_pop_up.hpp"

namespace {

// Shared by the loaded call-back and the Custom position, so both put the banner at the same
// offset.
constexpr double kBannerOffset = 100.0;

}  // namespace

// Throws when the run has no ads service, so a caller must be inside guarded, directly or through
// its own caller as placeBanner is.
rf::AudienceNetworkClient& Facebook_MobileAds::client() {
    rf::Ads* ads = world().service<rf::Ads>();
    if (ads == nullptr) throw rf::AdClientError("no ads service in this run");
    return ads->audienceNetwork();
}

void Facebook_MobileAds::say(const std::string& line) { world().log().write(line); }

void Facebook_MobileAds::OnCreate() {
    claimSingleton();
    // A duplicate gets here as well, and the isInitialized test keeps it from initialising the
    // client a second time.
    guarded([&] {
        rf::AudienceNetworkClient& c = client();
        if (!c.isInitialized()) c.initialize();
    });
}

void Facebook_MobileAds::OnBegin() {
    if (Instance() != this) return;  // a duplicate on its way out loads nothing
    if (hasBanner) LoadBanner();
    if (hasInsterstitial) LoadInterstitial();
    if (hasRewardedVideo) LoadRewardedVideo();
}

// Each disposal has its own guard, so a failure in one does not keep the others from running, and
// each id returns to 0 either way.
void Facebook_MobileAds::OnDestroyed() {
    guarded([&] {
        if (adView != 0 && client().isValid(adView)) client().dispose(adView);
    });
    adView = 0;
    say("AdViewTest was destroyed!");
    guarded([&] {
        if (interstitialAd != 0) client().dispose(interstitialAd);
    });
    interstitialAd = 0;
    say("InterstitialAdTest was destroyed!");
    guarded([&] {
        if (rewardedVideoAd != 0) client().dispose(rewardedVideoAd);
    });
    rewardedVideoAd = 0;
    say("RewardedVideoAdTest was destroyed!");
}

// --- interstitial ---

void Facebook_MobileAds::LoadInterstitial() {
    guarded([&] {
        rf::AudienceNetworkClient& c = client();
        // The previous object is left to finish; only the newest is kept.
        interstitialAd = c.createInterstitial(interstitialId);
        c.registerForViewController(interstitialAd, object().name());
        // The call-backs test a Ref instead of capturing this, because the network may answer
        // after the component is destroyed.
        rf::Ref<Facebook_MobileAds> self(this);
        rf::AdCallbacks cb;
        cb.loaded = [self] { if (auto* s = self.get()) s->InterstitialLoaded(); };
        cb.failedToLoad = [self](const std::string& e) { if (auto* s = self.get()) s->InterstitialFailedToLoad(e); };
        cb.impression = [self] { if (auto* s = self.get()) s->say("Interstitial ad logged impression."); };
        cb.clicked = [self] { if (auto* s = self.get()) s->say("Interstitial ad clicked."); };
        cb.closed = [self] { if (auto* s = self.get()) s->InterstitialClosed(); };
        cb.activityDestroyed = [self] { if (auto* s = self.get()) s->InterstitialActivityDestroyed(); };
        // Call-backs are attached before the load starts, so an early answer is not missed.
        c.setCallbacks(interstitialAd, std::move(cb));
        c.load(interstitialAd);
    });
}

void Facebook_MobileAds::InterstitialLoaded() {
    say("Interstitial ad loaded.");
    isLoadedInsterstitial = true;
    // Cleared for the new ad, so that InterstitialActivityDestroyed can tell whether this one was
    // closed.
    didCloseInterstitial = false;
}

void Facebook_MobileAds::InterstitialFailedToLoad(const std::string& error) {
    say("Interstitial ad failed to load with error: " + error);
}

void Facebook_MobileAds::InterstitialClosed() {
    say("Interstitial ad did close.");
    didCloseInterstitial = true;
    guarded([&] {
        if (interstitialAd != 0) client().dispose(interstitialAd);
    });
    interstitialAd = 0;
    if (UltimatePluginManager* m = UltimatePluginManager::Instance()) m->LoadFBAdWithDelay("Video");
}

void Facebook_MobileAds::InterstitialActivityDestroyed() {
    // After a normal close there is nothing to report; the messages are for an activity that ended
    // without one.
    if (didCloseInterstitial) return;
    say("Interstitial activity destroyed without being closed first.");
    say("Game should resume.");
}

// Asking has a side effect: with nothing loaded it starts a load. The flag is read again
// afterwards, so the answer turns true at once only if the loaded call-back has already run;
// otherwise a later call sees it.
bool Facebook_MobileAds::HasInsterstitial() {
    if (!isLoadedInsterstitial) LoadInterstitial();
    return isLoadedInsterstitial;
}

// Shows only a loaded ad; otherwise it starts a load and nothing appears in this call.
void Facebook_MobileAds::ShowInterstitial() {
    guarded([&] {
        if (isLoadedInsterstitial) {
            client().show(interstitialAd);
            // One load serves one showing: until the next loaded call-back, HasInsterstitial
            // answers false.
            isLoadedInsterstitial = false;
        } else {
            LoadInterstitial();
        }
    });
}

// --- rewarded video ---

void Facebook_MobileAds::LoadRewardedVideo() {
    guarded([&] {
        rf::AudienceNetworkClient& c = client();
        rewardedVideoAd = c.createRewardedVideo(rewardedVideolId);
        c.registerForViewController(rewardedVideoAd, object().name());
        rf::Ref<Facebook_MobileAds> self(this);
        rf::AdCallbacks cb;
        cb.loaded = [self] { if (auto* s = self.get()) s->RewardedLoaded(); };
        cb.failedToLoad = [self](const std::string& e) { if (auto* s = self.get()) s->RewardedFailedToLoad(e); };
        cb.impression = [self] { if (auto* s = self.get()) s->say("RewardedVideo ad logged impression."); };
        cb.clicked = [self] { if (auto* s = self.get()) s->say("RewardedVideo ad clicked."); };
        cb.completed = [self] { if (auto* s = self.get()) s->RewardedCompleted(); };
        cb.closed = [self] { if (auto* s = self.get()) s->RewardedClosed(); };
        cb.activityDestroyed = [self] { if (auto* s = self.get()) s->RewardedActivityDestroyed(); };
        c.setCallbacks(rewardedVideoAd, std::move(cb));
        c.load(rewardedVideoAd);
    });
}

void Facebook_MobileAds::RewardedLoaded() {
    say("RewardedVideo ad loaded.");
    isLoadedRewarded = true;
    didCloseRewarded = false;
}

void Facebook_MobileAds::RewardedFailedToLoad(const std::string& error) {
    say("RewardedVideo ad failed to load with error: " + error);
}

void Facebook_MobileAds::RewardedCompleted() {
    RewardedOnVideoComplete();
    say("Rewarded video ad completed");
}

void Facebook_MobileAds::RewardedClosed() {
    say("Rewarded video ad did close.");
    didCloseRewarded = true;
    // Completion has to arrive before the close: it sets isVideoCompleted, and without it the
    // player is told that there is no reward.
    if (!isVideoCompleted) OpenCongstPopUp("YOU DID NOT WATCH THE WHOLE VIDEO");
    guarded([&] {
        if (rewardedVideoAd != 0) client().dispose(rewardedVideoAd);
    });
    rewardedVideoAd = 0;
    if (UltimatePluginManager* m = UltimatePluginManager::Instance()) m->LoadFBAdWithDelay("RewardedVideo");
}

void Facebook_MobileAds::RewardedActivityDestroyed() {
    // RewardedClosed has already dealt with a closed video, so returning here avoids a second
    // pop-up.
    if (didCloseRewarded) return;
    say("Rewarded video activity destroyed without being closed first.");
    say("Game should resume. User should not get a reward.");
    OpenCongstPopUp("YOU DID NOT WATCH THE WHOLE VIDEO");
}

bool Facebook_MobileAds::HasRewardedVideo() {
    if (!isLoadedRewarded) LoadRewardedVideo();
    return isLoadedRewarded;
}

void Facebook_MobileAds::ShowRewardedVideo(const std::string& reward) {
    // Kept until the video completes, when RewardedOnVideoComplete passes it to the manager. It is
    // stored even if nothing is loaded and only a load starts.
    rewardType = reward;
    ShowRewardedVideo();
}

void Facebook_MobileAds::ShowRewardedVideo() {
    guarded([&] {
        if (isLoadedRewarded) {
            client().show(rewardedVideoAd);
            isVideoCompleted = false;
            isLoadedRewarded = false;
        } else {
            LoadRewardedVideo();
        }
    });
}

// Marks the video as watched, so RewardedClosed stays quiet, and leaves the reward itself to the
// mediation manager.
void Facebook_MobileAds::RewardedOnVideoComplete() {
    isVideoCompleted = true;
    if (UltimatePluginManager* m = UltimatePluginManager::Instance()) m->OnVideoComplete(rewardType);
}

void Facebook_MobileAds::OpenCongstPopUp(const std::string& msg) {
    if (genericPopUpWithCanvas.empty()) {
        say("Facebook_MobileAds: genericPopUpWithCanvas is not set; no \"NO REWARD\" pop-up");
        return;
    }
    rf::SceneObject* o = world().spawn(genericPopUpWithCanvas);
    if (GenericPopUp* p = o ? o->getComponent<GenericPopUp>() : nullptr) p->SetPopUp("NO REWARD", msg, "OK", "OK", false);
}

// --- banner ---

void Facebook_MobileAds::LoadBanner() { LoadBanner(rf::AdPosition::Top, 50); }

// Disposes of a valid banner before creating the next, so the component holds one at a time. The
// position is recorded for later moves, not used for the first placing.
void Facebook_MobileAds::LoadBanner(rf::AdPosition position, int heightPoints) {
    guarded([&] {
        rf::AudienceNetworkClient& c = client();
        if (adView != 0 && c.isValid(adView)) c.dispose(adView);
        adView = c.createBanner(bannerId, heightPoints);
        c.registerForViewController(adView, object().name());
        currentAdViewPosition = position;
        rf::Ref<Facebook_MobileAds> self(this);
        rf::AdCallbacks cb;
        // A loaded banner goes to the custom offset, whatever its recorded position.
        cb.loaded = [self] {
            if (auto* s = self.get()) {
                // Taken as the starting orientation, so a first notice of "Landscape" moves
                // nothing, while another value places the banner at its recorded position.
                s->currentScreenOrientation = "Landscape";
                guarded([&] { s->client().showBannerAtOffset(s->adView, kBannerOffset); });
            }
        };
        c.setCallbacks(adView, std::move(cb));
        c.load(adView);
    });
}

void Facebook_MobileAds::placeBanner(rf::AdPosition position) {
    rf::AudienceNetworkClient& c = client();
    switch (position) {
    case rf::AdPosition::Top: c.showBannerAtTop(adView); break;
    case rf::AdPosition::Bottom: c.showBannerAtBottom(adView); break;
    case rf::AdPosition::Custom: c.showBannerAtOffset(adView, kBannerOffset); break;
    }
}

void Facebook_MobileAds::SetAdViewPosition(rf::AdPosition position) {
    if (position != rf::AdPosition::Top && position != rf::AdPosition::Bottom && position != rf::AdPosition::Custom)
        return;
    // A failed move is swallowed by the guard, and the new position is recorded all the same.
    guarded([&] { placeBanner(position); });
    currentAdViewPosition = position;
}

// Steps round Custom, Top, Bottom and back to Custom from the recorded position. After a default
// LoadBanner that is Top, so the first call moves the banner from the offset to the bottom.
void Facebook_MobileAds::ChangePosition() {
    switch (currentAdViewPosition) {
    case rf::AdPosition::Custom: SetAdViewPosition(rf::AdPosition::Top); break;
    case rf::AdPosition::Top: SetAdViewPosition(rf::AdPosition::Bottom); break;
    case rf::AdPosition::Bottom: SetAdViewPosition(rf::AdPosition::Custom); break;
    }
}

void Facebook_MobileAds::OnRectTransformDimensionsChange(const std::string& orientation) {
    bool valid = false;
    // valid stays false if the client throws, so a failed query counts as no banner.
    guarded([&] { valid = adView != 0 && client().isValid(adView); });
    if (!valid || orientation == currentScreenOrientation) return;
    SetAdViewPosition(currentAdViewPosition);
    currentScreenOrientation = orientation;
}

void Facebook_MobileAds::DestroyBanner() {
    guarded([&] {
        if (adView != 0 && client().isValid(adView)) client().dispose(adView);
    });
    // So a later LoadBanner or orientation notice finds no banner to act on.
    adView = 0;
}

void Facebook_MobileAds::describe(rf::TypeBuilder<Facebook_MobileAds>& t) {
    t.field("isLoadedInsterstitial", &Facebook_MobileAds::isLoadedInsterstitial);
    t.field("didCloseInterstitial", &Facebook_MobileAds::didCloseInterstitial);
    t.field("isLoadedRewarded", &Facebook_MobileAds::isLoadedRewarded);
    t.field("didCloseRewarded", &Facebook_MobileAds::didCloseRewarded);
    t.field("hasBanner", &Facebook_MobileAds::hasBanner);
    t.field("hasInsterstitial", &Facebook_MobileAds::hasInsterstitial);
    t.field("hasRewardedVideo", &Facebook_MobileAds::hasRewardedVideo);
    t.field("bannerId", &Facebook_MobileAds::bannerId);
    t.field("interstitialId", &Facebook_MobileAds::interstitialId);
    t.field("rewardedVideolId", &Facebook_MobileAds::rewardedVideolId);
    t.field("isVideoCompleted", &Facebook_MobileAds::isVideoCompleted);
    t.field("rewardType", &Facebook_MobileAds::rewardType);
    t.field("currentScreenOrientation", &Facebook_MobileAds::currentScreenOrientation);
    t.field("genericPopUpWithCanvas", &Facebook_MobileAds::genericPopUpWithCanvas);
    // Exposed as a number, and values outside 0 to 2 are ignored. Setting it only records the
    // position; the banner moves at the next placement that uses it.
    t.property<int>(
        "currentAdViewPosition", [](const Facebook_MobileAds& f) { return static_cast<int>(f.currentAdViewPosition); },
        [](Facebook_MobileAds& f, int v) {
            if (v >= 0 && v <= 2) f.currentAdViewPosition = static_cast<rf::AdPosition>(v);
        });
    t.method("HasInsterstitial", &Facebook_MobileAds::HasInsterstitial);
    t.method("ShowInterstitial", &Facebook_MobileAds::ShowInterstitial);
    t.method("LoadInterstitial", &Facebook_MobileAds::LoadInterstitial);
    t.method("HasRewardedVideo", &Facebook_MobileAds::HasRewardedVideo);
    // The cast picks the overload that takes a reward, since the name alone is ambiguous.
    t.method("ShowRewardedVideo", static_cast<void (Facebook_MobileAds::*)(const std::string&)>(
                                      &Facebook_MobileAds::ShowRewardedVideo));
    t.method("LoadRewardedVideo", &Facebook_MobileAds::LoadRewardedVideo);
    t.method("RewardedOnVideoComplete", &Facebook_MobileAds::RewardedOnVideoComplete);
    t.method("OpenCongstPopUp", &Facebook_MobileAds::OpenCongstPopUp);
    t.method("LoadBanner", static_cast<void (Facebook_MobileAds::*)()>(&Facebook_MobileAds::LoadBanner));
    t.method("DestroyBanner", &Facebook_MobileAds::DestroyBanner);
    t.method("ChangePosition", &Facebook_MobileAds::ChangePosition);
    t.method("OnRectTransformDimensionsChange", &Facebook_MobileAds::OnRectTransformDimensionsChange);
}
