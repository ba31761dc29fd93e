/*
 * Maps the three client interfaces onto SimulatedNetwork, which holds the ad objects and their
 * load state. The AdMob client adds a memory of where banners go and whether they are hidden, the
 * Audience Network client passes calls nearly straight through, and the Unity Ads client hides
 * handles behind placement names and keeps them loaded. The first two let AdClientError reach the
 * caller, while Unity Ads catches it and answers with false or Failed. Each client holds a
 * reference to its network, which must outlive it.
 */
#include "platform/ads/simulated_clients.hpp"

#include <map>

namespace rf {

namespace {

class SimulatedAdMob final : public AdMobClient {
public:
    explicit SimulatedAdMob(SimulatedNetwork& n) : n_(n) {}
    void initialize(const std::string& appId) override {
        (void)appId;
        n_.initialise();
    }
    AdHandle createBanner(const std::string& unitId, AdMobBannerSize, AdMobPosition position) override {
        const AdHandle h = n_.create(AdKind::Banner, unitId);
        // Recorded only after create succeeds, so a throwing call leaves no entry behind.
        bannerPlace_[h] = position == AdMobPosition::Top ? "top" : "bottom";
        return h;
    }
    AdHandle createInterstitial(const std::string& unitId) override {
        return n_.create(AdKind::Interstitial, unitId);
    }
    AdHandle rewardBasedVideo() override {
        n_.checkCall();
        // Made on first use and again if the old object was destroyed; otherwise the same handle
        // is returned.
        if (rewarded_ == 0 || !n_.exists(rewarded_)) rewarded_ = n_.create(AdKind::RewardedVideo, "");
        return rewarded_;
    }
    void subscribe(AdHandle ad, AdCallbacks callbacks) override {
        if (bannerPlace_.count(ad) != 0) {
            // A loaded banner shows itself where it was created.
            auto loaded = callbacks.loaded;
            // The wrapper calls the copied handler, since callbacks.loaded itself is being
            // replaced. Existence and the hidden flag are looked up on delivery, so a hide() made
            // while the banner was loading keeps it off the screen.
            callbacks.loaded = [this, ad, loaded] {
                if (n_.exists(ad) && !hidden_[ad]) n_.placeBanner(ad, bannerPlace_[ad]);
                if (loaded) loaded();
            };
        }
        n_.addCallbacks(ad, std::move(callbacks));
    }
    void load(AdHandle ad, const AdRequest&) override { n_.load(ad); }
    void loadRewarded(const AdRequest&, const std::string& unitId) override {
        // Creates the shared object if needed, then sets the ad unit before the load that is meant
        // for it.
        const AdHandle h = rewardBasedVideo();
        n_.setPlacement(h, unitId);
        n_.load(h);
    }
    bool isLoaded(AdHandle ad) override { return n_.isLoaded(ad); }
    void show(AdHandle ad) override {
        if (bannerPlace_.count(ad) != 0) {
            // For a banner still loading, clearing the flag is all that happens now; the loaded
            // wrapper places it later.
            hidden_[ad] = false;
            if (n_.isLoaded(ad)) n_.placeBanner(ad, bannerPlace_[ad]);
            return;
        }
        n_.show(ad);
    }
    void hide(AdHandle ad) override {
        // Set even when the banner is not on screen yet, because the loaded wrapper reads it.
        hidden_[ad] = true;
        n_.hideBanner(ad);
    }
    void destroy(AdHandle ad) override {
        n_.destroy(ad);
        bannerPlace_.erase(ad);
        hidden_.erase(ad);
    }

private:
    SimulatedNetwork& n_;
    AdHandle rewarded_ = 0;
    // Also serves as the test for a banner: subscribe and show treat a handle as one when it has
    // an entry here.
    std::map<AdHandle, std::string> bannerPlace_;
    // A missing entry means not hidden, since operator[] then yields false.
    std::map<AdHandle, bool> hidden_;
};

class SimulatedAudienceNetwork final : public AudienceNetworkClient {
public:
    explicit SimulatedAudienceNetwork(SimulatedNetwork& n) : n_(n) {}
    bool isInitialized() override {
        n_.checkCall();
        return n_.initialised();
    }
    void initialize() override { n_.initialise(); }
    AdHandle createInterstitial(const std::string& placementId) override {
        return n_.create(AdKind::Interstitial, placementId);
    }
    AdHandle createRewardedVideo(const std::string& placementId) override {
        return n_.create(AdKind::RewardedVideo, placementId);
    }
    AdHandle createBanner(const std::string& placementId, int heightPoints) override {
        // The height survives only as text in the placement name, such as "name (50 points)".
        return n_.create(AdKind::Banner, placementId + " (" + std::to_string(heightPoints) + " points)");
    }
    // The owner is dropped; the call only checks that the ad exists.
    void registerForViewController(AdHandle ad, const std::string&) override {
        n_.checkCall();
        if (!n_.exists(ad)) throw AdClientError(n_.name() + ": no such ad");
    }
    void setCallbacks(AdHandle ad, AdCallbacks callbacks) override { n_.setCallbacks(ad, std::move(callbacks)); }
    void load(AdHandle ad) override { n_.load(ad); }
    void show(AdHandle ad) override { n_.show(ad); }
    void dispose(AdHandle ad) override { n_.destroy(ad); }
    bool isValid(AdHandle ad) override { return ad != 0 && n_.exists(ad); }
    void showBannerAtTop(AdHandle ad) override { n_.placeBanner(ad, "top"); }
    void showBannerAtBottom(AdHandle ad) override { n_.placeBanner(ad, "bottom"); }
    void showBannerAtOffset(AdHandle ad, double y) override {
        // The cast cuts toward zero, so 12.7 is logged as "offset 12".
        n_.placeBanner(ad, "offset " + std::to_string(static_cast<long long>(y)));
    }

private:
    SimulatedNetwork& n_;
};

// The package loads both placements after initialising, again after each show, and retries a
// failed load after the load latency.
class SimulatedUnityAds final : public UnityAdsClient {
public:
    explicit SimulatedUnityAds(SimulatedNetwork& n) : n_(n) {}
    void initialize(const std::string& gameId, bool testMode) override {
        (void)testMode;
        // Once started, later calls do nothing. A missing identifier or a failed initialise leaves
        // started_ false, so the next call tries again.
        if (started_) return;
        try {
            if (gameId.empty()) throw AdClientError("no game identifier");
            n_.initialise();
            started_ = true;
            keepLoaded(kDefaultPlacement, AdKind::Interstitial);
            keepLoaded("rewardedVideo", AdKind::RewardedVideo);
        } catch (const AdClientError&) {
            // Unity Ads reports nothing to the caller: its placements just never get ready.
        }
    }
    bool isInitialized() override { return started_; }
    bool isReady() override { return isReady(kDefaultPlacement); }
    // An unknown placement is simply not ready, which also covers calls made before initialize,
    // when the map is empty.
    bool isReady(const std::string& placementId) override {
        auto it = placements_.find(placementId);
        try {
            return it != placements_.end() && n_.isLoaded(it->second);
        } catch (const AdClientError&) {
            return false;
        }
    }
    void show() override {
        try {
            if (isReady()) n_.show(placements_.at(kDefaultPlacement));
        } catch (const AdClientError&) {
        }
    }
    void show(const std::string& placementId, std::function<void(ShowResult)> onResult) override {
        bool shown = false;
        try {
            auto it = placements_.find(placementId);
            shown = it != placements_.end() && n_.show(it->second, onResult);
        } catch (const AdClientError&) {
        }
        // Covers an unknown placement, a refused show and a thrown error alike. This Failed
        // arrives inside the show call, so a caller must be ready for onResult before show
        // returns.
        if (!shown && onResult) onResult(ShowResult::Failed);
    }

private:
    void keepLoaded(const std::string& placement, AdKind kind) {
        const AdHandle h = n_.create(kind, placement);
        placements_[placement] = h;
        AdCallbacks c;
        // Both callbacks load the same handle again, so the one stored in placements_ serves every
        // later show. They capture this, so the client must still exist when the network delivers
        // them.
        c.failedToLoad = [this, h](const std::string&) { reload(h); };
        c.closed = [this, h] { reload(h); };
        n_.setCallbacks(h, std::move(c));
        n_.load(h);
    }
    // Runs from a network callback, where no client call is around to catch the error, so it is
    // caught here.
    void reload(AdHandle h) {
        try {
            if (n_.exists(h)) n_.load(h);
        } catch (const AdClientError&) {
        }
    }

    SimulatedNetwork& n_;
    bool started_ = false;
    std::map<std::string, AdHandle> placements_;
};

}  // namespace

std::unique_ptr<AdMobClient> makeSimulatedAdMob(SimulatedNetwork& network) {
    return std::make_unique<SimulatedAdMob>(network);
}
std::unique_ptr<AudienceNetworkClient> makeSimulatedAudienceNetwork(SimulatedNetwork& network) {
    return std::make_unique<SimulatedAudienceNetwork>(network);
}
std::unique_ptr<UnityAdsClient> makeSimulatedUnityAds(SimulatedNetwork& network) {
    return std::make_unique<SimulatedUnityAds>(network);
}

}  // namespace rf
