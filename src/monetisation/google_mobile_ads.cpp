/*
 * Drives AdMob: a banner, an interstitial and the package's shared rewarded video, each held as a
 * handle where 0 means none. Creation reads the identifiers, initialises the client, subscribes to
 * the rewarded video and requests the first interstitial and rewarded video; the banner waits for
 * the first ShowBanner. Calls go out through client() inside guarded blocks, and events come back
 * through the subscribed callbacks to the Handle methods, which log them. The close events also
 * request the next ad, and a granted reward goes on to UltimatePluginManager with the kind stored
 * when the video was shown.
 */
#include "monetisation/google_mobile_ads.hpp"

#include <exception>

#include "core/value.hpp"
#include "core/world.hpp"
#include "monetisation/ad_call_guard.hpp"
#include "monetisation/ultimate_plugin_manager.hpp"
#include "platform/app/app.hpp"

// Throws instead of returning null when there is no ads service, which lets callers chain straight
// into the client. Callers must therefore stay inside guarded, which drops the error.
rf::AdMobClient& Google_MobileAds::client() {
    rf::Ads* ads = world().service<rf::Ads>();
    if (ads == nullptr) throw rf::AdClientError("no ads service in this run");
    return ads->admob();
}

void Google_MobileAds::say(const std::string& line) { world().log().write(line); }

void Google_MobileAds::OnCreate() {
    claimSingleton();
    InitializeGoogleAdMob();
}

void Google_MobileAds::OnDestroyed() {
    // The survivor goes only when the application quits; a duplicate made by re-entering the
    // menu still requested an interstitial of its own while initialising, which goes with it.
    if (Instance() == this) OnApplicationQuit();
    else DestroyAdmobInterstitial();
}

void Google_MobileAds::InitializeGoogleAdMob() {
    // Without an app service the identifiers keep the values they already had, and initialisation
    // goes on with those.
    if (rf::App* app = world().service<rf::App>()) {
        const rf::Settings& s = app->settings();
        appId = s.getString("ads.AdMob.appId");
        bannerId = s.getString("ads.AdMob.bannerId");
        interstititialId = s.getString("ads.AdMob.interstitialId");
        rewardedVideoId = s.getString("ads.AdMob.rewardedVideoId");
    }
    guarded([&] {
        rf::AdMobClient& c = client();
        c.initialize(appId);
        // This video is fetched, not created, so nothing in this class destroys it. If initialize
        // throws first, the handle stays 0 and the loaded check answers false.
        rewardBasedVideo = c.rewardBasedVideo();
        // The callbacks capture a Ref rather than a raw this, and each asks it for the object
        // again when it fires. An event that arrives after this component is gone finds null and
        // does nothing.
        rf::Ref<Google_MobileAds> self(this);
        rf::AdCallbacks cb;
        cb.loaded = [self] { if (auto* s = self.get()) s->HandleRewardBasedVideoLoaded(); };
        cb.failedToLoad = [self](const std::string& m) { if (auto* s = self.get()) s->HandleRewardBasedVideoFailedToLoad(m); };
        cb.opened = [self] { if (auto* s = self.get()) s->HandleRewardBasedVideoOpened(); };
        cb.started = [self] { if (auto* s = self.get()) s->HandleRewardBasedVideoStarted(); };
        cb.rewarded = [self](double a, const std::string& t) { if (auto* s = self.get()) s->HandleRewardBasedVideoRewarded(a, t); };
        cb.closed = [self] { if (auto* s = self.get()) s->HandleRewardBasedVideoClosed(); };
        cb.leftApplication = [self] { if (auto* s = self.get()) s->HandleRewardBasedVideoLeftApplication(); };
        c.subscribe(rewardBasedVideo, std::move(cb));
    });
    // These two stand outside the guard above and bring their own, so a failure while initialising
    // does not stop the requests from being tried.
    RequestAdmobInterstitial();
    RequestAdmobRewarded();
}

void Google_MobileAds::RequestAdmobInterstitial() {
    if (!hasInsterstitial) return;
    guarded([&] {
        rf::AdMobClient& c = client();
        // The field is cleared before destroy is called. If destroy throws, the guard ends the
        // block with interstitial at 0, so the next request goes straight to creating a new one
        // instead of destroying the same handle again.
        if (interstitial != 0) {
            const rf::AdHandle old = interstitial;
            interstitial = 0;
            c.destroy(old);
        }
        interstitial = c.createInterstitial(interstititialId);
        rf::Ref<Google_MobileAds> self(this);
        rf::AdCallbacks cb;
        cb.loaded = [self] { if (auto* s = self.get()) s->HandleInterstitialLoaded(); };
        cb.failedToLoad = [self](const std::string& m) { if (auto* s = self.get()) s->HandleInterstitialFailedToLoad(m); };
        cb.opened = [self] { if (auto* s = self.get()) s->HandleInterstitialOpened(); };
        cb.closed = [self] { if (auto* s = self.get()) s->HandleInterstitialClosed(); };
        cb.leftApplication = [self] { if (auto* s = self.get()) s->HandleInterstitialLeftApplication(); };
        c.subscribe(interstitial, std::move(cb));
        c.load(interstitial, rf::AdRequest{});
    });
}

void Google_MobileAds::RequestAdmobRewarded() {
    if (!hasRewardedVideo) return;
    guarded([&] { client().loadRewarded(rf::AdRequest{}, rewardedVideoId); });
}

void Google_MobileAds::RequestAmobBanner() {
    // Without the second test each call would create another banner and lose the handle of the
    // first, which DestroyAdmobBanner could then no longer reach.
    if (!hasBanner || bannerView != 0) return;
    guarded([&] {
        rf::AdMobClient& c = client();
        bannerView = c.createBanner(bannerId, rf::AdMobBannerSize::SmartBanner, rf::AdMobPosition::Bottom);
        rf::Ref<Google_MobileAds> self(this);
        rf::AdCallbacks cb;
        cb.loaded = [self] { if (auto* s = self.get()) s->HandleAdLoaded(); };
        cb.failedToLoad = [self](const std::string& m) { if (auto* s = self.get()) s->HandleAdFailedToLoad(m); };
        cb.opened = [self] { if (auto* s = self.get()) s->HandleAdOpened(); };
        cb.closed = [self] { if (auto* s = self.get()) s->HandleAdClosed(); };
        cb.leftApplication = [self] { if (auto* s = self.get()) s->HandleAdLeftApplication(); };
        c.subscribe(bannerView, std::move(cb));
        c.load(bannerView, rf::AdRequest{});
    });
}

void Google_MobileAds::ShowBanner() {
    guarded([&] {
        if (bannerView != 0) client().show(bannerView);
        else RequestAmobBanner();
    });
}

void Google_MobileAds::HideBanner() {
    guarded([&] {
        if (bannerView != 0) client().hide(bannerView);
    });
}

// Asking has a side effect: when the interstitial is missing or not loaded, a new one is requested
// in its place, and this call still answers false. If the client throws, the guard ends the block
// before the request and loaded keeps its initial false.
bool Google_MobileAds::IsInterstisialsAdLoaded() {
    bool loaded = false;
    guarded([&] {
        if (interstitial != 0 && client().isLoaded(interstitial)) {
            loaded = true;
            return;
        }
        RequestAdmobInterstitial();
    });
    return loaded;
}

bool Google_MobileAds::IsRewardedVideoAdLoaded() {
    bool loaded = false;
    guarded([&] {
        if (rewardBasedVideo != 0 && client().isLoaded(rewardBasedVideo)) {
            loaded = true;
            return;
        }
        RequestAdmobRewarded();
    });
    return loaded;
}

// Makes no loaded check of its own; UltimatePluginManager::ShowAdmobAd checks just before calling
// it. ShowInterstitial is the variant that checks for itself.
void Google_MobileAds::ShowAdmobAd() {
    guarded([&] { client().show(interstitial); });
}

void Google_MobileAds::ShowInterstitial() {
    guarded([&] {
        if (interstitial != 0 && client().isLoaded(interstitial)) client().show(interstitial);
        else say("Interstitial is not ready yet");
    });
}

void Google_MobileAds::ShowAdmobRewardedVideo(const std::string& reward) {
    guarded([&] {
        if (rewardBasedVideo != 0 && client().isLoaded(rewardBasedVideo)) {
            // Stored before show so that the kind is in place when the reward event comes. A call
            // that finds nothing loaded leaves the kind of the earlier video untouched.
            rewardType = reward;
            client().show(rewardBasedVideo);
        } else {
            say("Reward based video ad is not ready yet");
        }
    });
}

// Takes no reward kind, so a granted reward is reported with whatever rewardType already holds,
// such as the kind from the last ShowAdmobRewardedVideo.
void Google_MobileAds::ShowRewardBasedVideo() {
    guarded([&] {
        if (rewardBasedVideo != 0 && client().isLoaded(rewardBasedVideo)) {
            client().show(rewardBasedVideo);
        } else {
            // Called for its side effect, the new load request; the answer is ignored because this
            // branch is already the not-ready case.
            IsRewardedVideoAdLoaded();
            say("Reward based video ad is not ready yet");
        }
    });
}

void Google_MobileAds::DestroyAdmobBanner() {
    guarded([&] {
        if (bannerView == 0) return;
        const rf::AdHandle b = bannerView;
        // Cleared before the client is called, so a failure in destroy leaves no stale handle for
        // ShowBanner to use.
        bannerView = 0;
        client().destroy(b);
    });
}

void Google_MobileAds::DestroyAdmobInterstitial() {
    guarded([&] {
        if (interstitial == 0) return;
        const rf::AdHandle i = interstitial;
        interstitial = 0;
        client().destroy(i);
    });
}

void Google_MobileAds::OnApplicationQuit() {
    DestroyAdmobBanner();
    DestroyAdmobInterstitial();
}

void Google_MobileAds::HandleAdLoaded() { say("HandleAdLoaded event received"); }
void Google_MobileAds::HandleAdFailedToLoad(const std::string& message) {
    say("HandleFailedToReceiveAd event received with message: " + message);
}
void Google_MobileAds::HandleAdOpened() { say("HandleAdOpened event received"); }
void Google_MobileAds::HandleAdClosed() { say("HandleAdClosed event received"); }
void Google_MobileAds::HandleAdLeftApplication() { say("HandleAdLeftApplication event received"); }

void Google_MobileAds::HandleInterstitialLoaded() { say("HandleInterstitialLoaded event received"); }
// The handle of the failed interstitial is kept. The retry comes when IsInterstisialsAdLoaded next
// finds it not loaded and replaces it.
void Google_MobileAds::HandleInterstitialFailedToLoad(const std::string& message) {
    say("HandleInterstitialFailedToLoad event received with message: " + message);
}
void Google_MobileAds::HandleInterstitialOpened() { say("HandleInterstitialOpened event received"); }
void Google_MobileAds::HandleInterstitialClosed() {
    // The request destroys the interstitial that was just closed and creates its successor, so the
    // next load is under way before a caller asks.
    RequestAdmobInterstitial();
    say("HandleInterstitialClosed event received");
}
void Google_MobileAds::HandleInterstitialLeftApplication() { say("HandleInterstitialLeftApplication event received"); }

void Google_MobileAds::HandleRewardBasedVideoLoaded() { say("HandleRewardBasedVideoLoaded event received"); }
void Google_MobileAds::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    say("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}
void Google_MobileAds::HandleRewardBasedVideoOpened() { say("HandleRewardBasedVideoOpened event received"); }
void Google_MobileAds::HandleRewardBasedVideoStarted() { say("HandleRewardBasedVideoStarted event received"); }
void Google_MobileAds::HandleRewardBasedVideoClosed() {
    RequestAdmobRewarded();
    say("HandleRewardBasedVideoClosed event received");
}
void Google_MobileAds::HandleRewardBasedVideoRewarded(double amount, const std::string& type) {
    // The kind passed on is the one stored at show time; AdMob's own amount and type go only into
    // the log line. With no manager the grant is logged and nothing is paid.
    if (UltimatePluginManager* m = UltimatePluginManager::Instance()) m->OnVideoComplete(rewardType);
    say("HandleRewardBasedVideoRewarded event received for " + rf::formatFloat(static_cast<float>(amount)) + " " + type);
}
void Google_MobileAds::HandleRewardBasedVideoLeftApplication() {
    say("HandleRewardBasedVideoLeftApplication event received");
}

// The raw handles are not registered; hasBannerView and hasInterstitialObject answer for two of
// them with yes or no.
void Google_MobileAds::describe(rf::TypeBuilder<Google_MobileAds>& t) {
    t.field("hasBanner", &Google_MobileAds::hasBanner);
    t.field("hasInsterstitial", &Google_MobileAds::hasInsterstitial);
    t.field("hasRewardedVideo", &Google_MobileAds::hasRewardedVideo);
    t.field("appId", &Google_MobileAds::appId);
    t.field("bannerId", &Google_MobileAds::bannerId);
    t.field("interstititialId", &Google_MobileAds::interstititialId);
    t.field("rewardedVideoId", &Google_MobileAds::rewardedVideoId);
    t.field("rewardType", &Google_MobileAds::rewardType);
    t.method("hasBannerView", &Google_MobileAds::hasBannerView);
    t.method("hasInterstitialObject", &Google_MobileAds::hasInterstitialObject);
    t.method("InitializeGoogleAdMob", &Google_MobileAds::InitializeGoogleAdMob);
    t.method("RequestAmobBanner", &Google_MobileAds::RequestAmobBanner);
    t.method("RequestAdmobInterstitial", &Google_MobileAds::RequestAdmobInterstitial);
    t.method("RequestAdmobRewarded", &Google_MobileAds::RequestAdmobRewarded);
    t.method("ShowBanner", &Google_MobileAds::ShowBanner);
    t.method("HideBanner", &Google_MobileAds::HideBanner);
    t.method("IsInterstisialsAdLoaded", &Google_MobileAds::IsInterstisialsAdLoaded);
    t.method("IsRewardedVideoAdLoaded", &Google_MobileAds::IsRewardedVideoAdLoaded);
    t.method("ShowAdmobAd", &Google_MobileAds::ShowAdmobAd);
    t.method("ShowInterstitial", &Google_MobileAds::ShowInterstitial);
    t.method("ShowAdmobRewardedVideo", &Google_MobileAds::ShowAdmobRewardedVideo);
    t.method("ShowRewardBasedVideo", &Google_MobileAds::ShowRewardBasedVideo);
    t.method("DestroyAdmobBanner", &Google_MobileAds::DestroyAdmobBanner);
    t.method("DestroyAdmobInterstitial", &Google_MobileAds::DestroyAdmobInterstitial);
    t.method("OnApplicationQuit", &Google_MobileAds::OnApplicationQuit);
}
