/*
 * Plays the part of an ad network in real time, without any real ads. Client calls change an ad's
 * state at once, but subscribers hear of it later: post() queues a function under the ad's handle
 * and update() runs it when due. An ad goes from load() through finishLoad() to Loaded, then
 * through show() and endShown() to Done, and needs a new load() before it can be shown again.
 * Queue entries and shown_ hold handles, not pointers, so each use looks the ad up in ads_. Time
 * moves only when update() sets now_.
 */
#include "platform/ads/simulated_network.hpp"

#include <exception>

#include "core/log.hpp"

namespace rf {

const char* adKindName(AdKind kind) {
    switch (kind) {
    case AdKind::Banner: return "banner";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::RewardedVideo: return "rewarded video";
    }
    return "ad";
}

SimulatedNetwork::SimulatedNetwork(std::string name, Log& log, std::uint64_t seed)
    : name_(std::move(name)), log_(log), rng_(seed) {}

void SimulatedNetwork::log(const std::string& line) const { log_.write("ads: " + name_ + ": " + line); }

// Only the Fail script throws here. setPlacement(), isLoading(), the banner queries, endShown()
// and update() skip this check, so ads can still be ended and callbacks delivered while client
// calls fail.
void SimulatedNetwork::checkCall() const {
    if (script_ == AdScript::Fail) throw AdClientError(name_ + " client call failed (scripted)");
}

void SimulatedNetwork::initialise() {
    checkCall();
    // The script check comes first, so even an initialised network throws here under Fail. A
    // failed attempt leaves initialised_ false and can be repeated after configure().
    if (initialised_) return;
    if (!config_.initialises) {
        log("failed to initialise");
        throw AdClientError(name_ + " failed to initialise");
    }
    initialised_ = true;
}

AdHandle SimulatedNetwork::create(AdKind kind, std::string placement) {
    checkCall();
    // Handles count up from 1 and are not reused, so a queued entry of a destroyed ad cannot reach
    // a newer one.
    const AdHandle h = next_++;
    Ad ad;
    ad.kind = kind;
    ad.placement = std::move(placement);
    ads_.emplace(h, std::move(ad));
    return h;
}

void SimulatedNetwork::setCallbacks(AdHandle handle, AdCallbacks callbacks) {
    checkCall();
    auto it = ads_.find(handle);
    if (it == ads_.end()) throw AdClientError(name_ + ": no such ad");
    // Assigning one element drops all earlier subscribers, unlike addCallbacks().
    it->second.callbacks.assign(1, std::move(callbacks));
}

void SimulatedNetwork::addCallbacks(AdHandle handle, AdCallbacks callbacks) {
    checkCall();
    auto it = ads_.find(handle);
    if (it == ads_.end()) throw AdClientError(name_ + ": no such ad");
    it->second.callbacks.push_back(std::move(callbacks));
}

void SimulatedNetwork::post(AdHandle ad, double delay, std::function<void(Ad&)> fire) {
    // The delay counts from the last update(), not from the moment of the call: after
    // update(10.0), a load with loadSeconds 1 is due at 11.0.
    pending_.push_back({now_ + delay, ad, std::move(fire)});
}

template <class F>
void SimulatedNetwork::each(std::vector<AdCallbacks> subscribers, F fn) {
    // A handler may create or destroy ads (this one too): the list is a copy.
    for (const AdCallbacks& c : subscribers) {
        // The try is inside the loop, so a handler that throws a std::exception does not keep
        // later subscribers from being called.
        try {
            fn(c);
        } catch (const std::exception& e) {
            log(std::string("a callback threw: ") + e.what());
        }
    }
}

void SimulatedNetwork::load(AdHandle handle) {
    checkCall();
    auto it = ads_.find(handle);
    if (it == ads_.end()) throw AdClientError(name_ + ": no such ad");
    Ad& ad = it->second;
    // Loading an ad on screen is ignored; in any other state, Loaded included, the ad goes back to
    // Loading.
    if (ad.state == State::Showing) return;
    ad.state = State::Loading;
    ad.loadTicket = ++tickets_;
    ++loadsStarted_;
    // The lambda keeps its own copy of the ticket, since a second load changes the ad's. With
    // loadSeconds 1 and loads at 0.0 and 0.4, the entry due at 1.0 carries the old ticket and is
    // ignored; the one due at 1.4 decides.
    const std::uint64_t ticket = ad.loadTicket;
    post(handle, config_.loadSeconds, [this, handle, ticket](Ad&) { finishLoad(handle, ticket); });
}

void SimulatedNetwork::finishLoad(AdHandle handle, std::uint64_t ticket) {
    auto it = ads_.find(handle);
    if (it == ads_.end()) return;
    Ad& ad = it->second;
    if (ad.state != State::Loading || ad.loadTicket != ticket) return;  // reloaded or shown since
    std::string error;
    // Initialisation, script and fill rate are read now, at delivery, so a change made while the
    // load was in flight still counts. A random number is drawn only under Auto with a rate below
    // 1: at 0.25 a draw of 0.10 fills and 0.60 does not.
    if (!initialised_) error = "network not initialised";
    else if (script_ == AdScript::Fail) error = "internal error";
    else if (script_ == AdScript::NoFill) error = "No fill";
    else if (script_ == AdScript::Auto && config_.fillRate < 1.0f &&
             std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) >= config_.fillRate)
        error = "No fill";
    if (!error.empty()) {
        // The state is set before the handlers run, so a handler that calls load() again is not
        // overwritten afterwards.
        ad.state = State::Failed;
        each(ad.callbacks, [&](const AdCallbacks& c) {
            if (c.failedToLoad) c.failedToLoad(error);
        });
        return;
    }
    // Set first here too, so a loaded handler can call show() straight away.
    ad.state = State::Loaded;
    each(ad.callbacks, [](const AdCallbacks& c) {
        if (c.loaded) c.loaded();
    });
}

void SimulatedNetwork::setPlacement(AdHandle handle, std::string placement) {
    // An unknown handle is ignored. The new name appears in later log lines and in shown().
    if (auto it = ads_.find(handle); it != ads_.end()) it->second.placement = std::move(placement);
}

bool SimulatedNetwork::isLoaded(AdHandle handle) const {
    checkCall();
    auto it = ads_.find(handle);
    return it != ads_.end() && it->second.state == State::Loaded;
}

bool SimulatedNetwork::isLoading(AdHandle handle) const {
    auto it = ads_.find(handle);
    return it != ads_.end() && it->second.state == State::Loading;
}

bool SimulatedNetwork::show(AdHandle handle, std::function<void(ShowResult)> onResult) {
    checkCall();
    auto it = ads_.find(handle);
    if (it == ads_.end() || it->second.state != State::Loaded) return false;
    // One ad at a time per network: the refused ad stays Loaded and can be shown later.
    if (shown_) {
        log("an ad is already on screen; not shown");
        return false;
    }
    Ad& ad = it->second;
    ad.state = State::Showing;
    ad.onResult = std::move(onResult);
    ad.shownAt = now_;
    shown_ = handle;
    log(std::string("shows ") + adKindName(ad.kind) + " " + ad.placement);
    const bool video = ad.kind == AdKind::RewardedVideo;
    // Opened, started and impression go out at an update() after this call, even when show() is
    // called from a callback. One subscriber gets all of them before the next one gets any.
    post(handle, 0.0, [this, video](Ad& a) {
        each(a.callbacks, [&](const AdCallbacks& c) {
            if (c.opened) c.opened();
            if (video && c.started) c.started();
            if (c.impression) c.impression();
        });
    });
    return true;
}

bool SimulatedNetwork::endShown(AdEnding ending) {
    if (!shown_) return false;
    const AdHandle handle = *shown_;
    // Freed before any callback is delivered, so a closed handler can show another loaded ad.
    shown_.reset();
    auto it = ads_.find(handle);
    if (it == ads_.end()) return false;
    Ad& ad = it->second;
    ad.state = State::Done;
    // Indexed by the value of AdEnding, so the order must follow that enum.
    static constexpr const char* kEndings[] = {"watched to the end", "closed early", "skipped"};
    log(std::string(adKindName(ad.kind)) + " " + ad.placement + " " + kEndings[static_cast<int>(ending)]);
    auto onResult = std::move(ad.onResult);
    // A moved-from std::function has an unspecified value, so it is cleared explicitly.
    ad.onResult = nullptr;
    const bool video = ad.kind == AdKind::RewardedVideo;
    // Delivery order is completed and rewarded, then onResult, then closed, so a reward is known
    // before the game resumes on closed. Only a finished rewarded video gives the reward; closed
    // early and skipped both report Skipped. onResult is held by the lambda and outlives the ad if
    // a handler destroys it.
    post(handle, 0.0, [this, ending, video, onResult](Ad& a) {
        const std::vector<AdCallbacks> subscribers = a.callbacks;  // `a` may be destroyed by a handler
        if (ending == AdEnding::Finish && video) {
            each(subscribers, [](const AdCallbacks& c) {
                if (c.completed) c.completed();
                if (c.rewarded) c.rewarded(1.0, "Reward");
            });
        }
        if (onResult) {
            try {
                onResult(ending == AdEnding::Finish ? ShowResult::Finished : ShowResult::Skipped);
            } catch (const std::exception& e) {
                log(std::string("a callback threw: ") + e.what());
            }
        }
        each(subscribers, [](const AdCallbacks& c) {
            if (c.closed) c.closed();
        });
    });
    return true;
}

std::optional<ShownAd> SimulatedNetwork::shown() const {
    if (!shown_) return std::nullopt;
    auto it = ads_.find(*shown_);
    if (it == ads_.end()) return std::nullopt;
    return ShownAd{name_, it->second.kind, it->second.placement, *shown_};
}

void SimulatedNetwork::placeBanner(AdHandle handle, const std::string& where) {
    checkCall();
    auto it = ads_.find(handle);
    if (it == ads_.end()) throw AdClientError(name_ + ": no such banner");
    Ad& ad = it->second;
    // Logged only when something changes, so a repeated call with the same place adds no lines.
    if (!ad.bannerVisible || ad.bannerPlace != where) log("banner " + ad.placement + " shown at " + where);
    ad.bannerVisible = true;
    ad.bannerPlace = where;
}

void SimulatedNetwork::hideBanner(AdHandle handle) {
    checkCall();
    auto it = ads_.find(handle);
    if (it == ads_.end()) throw AdClientError(name_ + ": no such banner");
    if (it->second.bannerVisible) log("banner " + it->second.placement + " hidden");
    // bannerPlace is kept, so bannerPlace() still answers for a hidden banner.
    it->second.bannerVisible = false;
}

bool SimulatedNetwork::bannerVisible(AdHandle handle) const {
    auto it = ads_.find(handle);
    return it != ads_.end() && it->second.bannerVisible;
}

std::string SimulatedNetwork::bannerPlace(AdHandle handle) const {
    auto it = ads_.find(handle);
    return it == ads_.end() ? "" : it->second.bannerPlace;
}

void SimulatedNetwork::destroy(AdHandle handle) {
    checkCall();
    // Frees the screen without an ending: no result and no closed callback follow. Entries still
    // queued for the handle are dropped by update() when they come due.
    if (shown_ && *shown_ == handle) shown_.reset();
    ads_.erase(handle);
}

void SimulatedNetwork::update(double realTime) {
    // The clock is set first because endShown() posts at now_. An ad shown at 10.0 with
    // showSeconds 5 ends in update(15.0), and its closing callbacks are collected and delivered in
    // the same call.
    now_ = realTime;
    if (shown_ && config_.showSeconds > 0.0f) {
        auto it = ads_.find(*shown_);
        if (it != ads_.end() && now_ - it->second.shownAt >= config_.showSeconds) endShown(config_.ending);
    }
    // Deliver in posting order what is due; callbacks may post more (delivered next time).
    std::deque<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // The small tolerance lets an entry through when rounding put its due time a hair above
        // now_. Entries are moved out before any runs, because a callback may add to pending_ and
        // upset this iteration.
        if (it->due <= now_ + 1e-9) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) {
        auto it = ads_.find(p.ad);
        if (it == ads_.end()) continue;  // destroyed meanwhile: its callbacks are dropped
        p.fire(it->second);
    }
}

}  // namespace rf
