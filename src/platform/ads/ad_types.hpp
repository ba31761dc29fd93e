#pragma once
// The types every ad network client shares: ad handles, the callbacks an ad object reports,
// the request options, the show result of a video and the error a failing client call throws.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rf {

// One ad object of a network (banner, interstitial, rewarded video). 0 is no ad.
using AdHandle = std::uint64_t;

enum class AdKind { Banner, Interstitial, RewardedVideo };

// How a shown video ended: watched to the end, closed early, skipped.
enum class AdEnding { Finish, Close, Skip };

// What a video show reported to a result callback (Unity Ads style).
enum class ShowResult { Failed, Skipped, Finished };

// Options of a load request; the game sends none.
struct AdRequest {
    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
};

// The callbacks an ad object reports. Each is optional; all arrive on the main thread at the
// start of a frame, never inside the client call that caused them, and never after the ad was
// destroyed.
struct AdCallbacks {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opened;            // the ad covers the screen
    std::function<void()> started;           // a video started playing
    std::function<void()> impression;        // the network counted an impression
    std::function<void()> clicked;
    std::function<void(double amount, const std::string& type)> rewarded;  // reward granted
    std::function<void()> completed;         // the video was watched to the end
    std::function<void()> closed;
    std::function<void()> leftApplication;
    std::function<void()> activityDestroyed;  // the ad's screen went away
    std::function<void()> sizeChanged;        // a banner's screen rectangle changed
};

// Thrown by a client call when the simulated network is scripted to fail ("ads NAME fail")
// or cannot start; the adapters catch and drop it.
class AdClientError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const char* adKindName(AdKind kind);

}  // namespace rf
