#pragma once
// SimulatedNetwork: the behaviour behind one simulated ad network. Ad objects load after a
// latency of real time and fill by the configured rate; a shown ad stays on screen until it is
// ended (by the console, the window's close button, or by itself after showSeconds) as
// watched to the end, closed early or skipped. Every callback is queued and delivered by
// update() on the main thread; callbacks of a destroyed ad are dropped.
//
// The console scripts it: fill (every load fills), nofill (every load reports no fill), fail
// (every client call throws AdClientError and loads in flight fail), auto (the fill rate).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "platform/ads/ad_types.hpp"

namespace rf {

class Log;

struct SimulatedNetworkConfig {
    bool initialises = true;   // false: initialising fails (loads then fail "not initialised")
    float loadSeconds = 1.0f;  // real seconds from a load to its loaded / failed callback
    float fillRate = 1.0f;     // share of loads that fill, 0..1
    float showSeconds = 0.0f;  // real seconds a shown ad stays before it ends by itself; 0: until ended
    AdEnding ending = AdEnding::Finish;  // how an ad that ends by itself ends
};

enum class AdScript { Auto, Fill, NoFill, Fail };

// An ad on screen, for the console and the window's overlay.
struct ShownAd {
    std::string network;
    AdKind kind = AdKind::Interstitial;
    std::string placement;
    AdHandle handle = 0;
};

class SimulatedNetwork {
public:
    SimulatedNetwork(std::string name, Log& log, std::uint64_t seed);

    const std::string& name() const { return name_; }
    void configure(const SimulatedNetworkConfig& config) { config_ = config; }
    const SimulatedNetworkConfig& config() const { return config_; }
    void setScript(AdScript script) { script_ = script; }
    AdScript script() const { return script_; }

    // --- what the clients call (each throws AdClientError while scripted to fail) ---
    void checkCall() const;
    // Initialises once; a network configured not to initialise logs one line and throws.
    void initialise();
    bool initialised() const { return initialised_; }
    AdHandle create(AdKind kind, std::string placement);
    // Replaces (set) or adds to (add) the ad's callbacks; add makes a multicast list.
    void setCallbacks(AdHandle ad, AdCallbacks callbacks);
    void addCallbacks(AdHandle ad, AdCallbacks callbacks);
    void load(AdHandle ad);
    // Names the ad's placement (ad unit) for the log.
    void setPlacement(AdHandle ad, std::string placement);
    bool exists(AdHandle ad) const { return ads_.count(ad) != 0; }
    bool isLoaded(AdHandle ad) const;
    bool isLoading(AdHandle ad) const;
    // Shows a loaded ad; false (and nothing shown) when it is not loaded or another ad of this
    // network is on screen. `onResult` hears how a video ended (Unity Ads style).
    bool show(AdHandle ad, std::function<void(ShowResult)> onResult = {});
    // Banners: show at a place ("top", "bottom", "offset 100"), hide.
    void placeBanner(AdHandle ad, const std::string& where);
    void hideBanner(AdHandle ad);
    bool bannerVisible(AdHandle ad) const;
    std::string bannerPlace(AdHandle ad) const;
    void destroy(AdHandle ad);

    // --- driving ---
    // Delivers the callbacks that are due at `realTime` and ends an ad whose showSeconds ran out.
    void update(double realTime);
    // Ends the ad on screen; false when none is shown.
    bool endShown(AdEnding ending);
    // The ad now on screen.
    std::optional<ShownAd> shown() const;
    // Ads alive, and how many loads were started (for the console and tests).
    std::size_t liveAds() const { return ads_.size(); }
    std::uint64_t loadsStarted() const { return loadsStarted_; }

private:
    enum class State { Created, Loading, Loaded, Failed, Showing, Done };
    struct Ad {
        AdKind kind;
        std::string placement;
        State state = State::Created;
        std::uint64_t loadTicket = 0;  // the load whose outcome counts
        std::vector<AdCallbacks> callbacks;
        std::function<void(ShowResult)> onResult;
        bool bannerVisible = false;
        std::string bannerPlace;
        double shownAt = 0.0;
    };
    struct Pending {
        double due;
        AdHandle ad;
        std::function<void(Ad&)> fire;
    };
    // Queues `fire` for `ad`, due `delay` real seconds from now (0: next update).
    void post(AdHandle ad, double delay, std::function<void(Ad&)> fire);
    // Calls one callback member of every subscriber, isolating a throwing handler.
    template <class F>
    void each(std::vector<AdCallbacks> subscribers, F fn);
    void finishLoad(AdHandle handle, std::uint64_t ticket);
    void log(const std::string& line) const;

    std::string name_;
    Log& log_;
    SimulatedNetworkConfig config_;
    AdScript script_ = AdScript::Auto;
    bool initialised_ = false;
    AdHandle next_ = 1;
    std::uint64_t tickets_ = 0;
    std::uint64_t loadsStarted_ = 0;
    std::map<AdHandle, Ad> ads_;
    std::deque<Pending> pending_;
    std::optional<AdHandle> shown_;
    double now_ = 0.0;
    std::mt19937_64 rng_;
};

}  // namespace rf
