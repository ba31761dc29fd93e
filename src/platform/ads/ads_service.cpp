/*
 * Owns the three simulated ad networks, puts one client over each, and drives them from the frame
 * loop. The constructor reads each network's part of the settings through configFrom, which falls
 * back to defaults, while checkAdsSettings goes over the same section and reports what is wrong.
 * The two know the members separately, so a new setting has to be added to both. Arrays, names and
 * the Network enum share one order, and that index ties a network to its settings and its client.
 */
#include "platform/ads/ads_service.hpp"

#include <algorithm>
#include <cctype>

#include "core/world.hpp"
#include "platform/ads/simulated_clients.hpp"

namespace rf {

namespace {

// Sizes are compared first because std::equal reads as many characters of b as a has. The casts
// are needed because std::tolower is undefined for negative char values.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Used by both the reader and the checker, so they accept the same words. Case matters: "Finish"
// gives nullopt.
std::optional<AdEnding> endingNamed(const std::string& s) {
    if (s == "finish") return AdEnding::Finish;
    if (s == "close") return AdEnding::Close;
    if (s == "skip") return AdEnding::Skip;
    return std::nullopt;
}

// "ca-app-pub-" + 16 digits, the separator, 10 digits.
bool isAdMobIdentifier(const std::string& id, char separator) {
    static constexpr std::string_view kPrefix = "ca-app-pub-";
    // The length must be 11 + 16 + 1 + 10 = 38. The separator then sits at index 27, and the other
    // places from 11 on must be digits.
    if (id.size() != kPrefix.size() + 16 + 1 + 10 || id.compare(0, kPrefix.size(), kPrefix) != 0) return false;
    for (std::size_t i = kPrefix.size(); i < id.size(); ++i) {
        const bool sep = i == kPrefix.size() + 16;
        if (sep ? id[i] != separator : !std::isdigit(static_cast<unsigned char>(id[i]))) return false;
    }
    return true;
}

// Reads one network's settings; the checker reports what is wrong, this only skips it.
SimulatedNetworkConfig configFrom(const nlohmann::json& s) {
    // Starts from the defaults and replaces one member at a time, so a bad value costs only its
    // own setting.
    SimulatedNetworkConfig c;
    if (!s.is_object()) return c;
    if (auto it = s.find("initialises"); it != s.end() && it->is_boolean()) c.initialises = it->get<bool>();
    // The type test must come before get, which throws on a value that is not a number. A negative
    // time is ignored and the default stays.
    if (auto it = s.find("loadSeconds"); it != s.end() && it->is_number() && it->get<double>() >= 0.0)
        c.loadSeconds = it->get<float>();
    // Unlike the times, an out-of-range rate is pulled to the nearest limit: 1.5 becomes 1.
    if (auto it = s.find("fillRate"); it != s.end() && it->is_number())
        c.fillRate = std::clamp(it->get<float>(), 0.0f, 1.0f);
    if (auto it = s.find("showSeconds"); it != s.end() && it->is_number() && it->get<double>() >= 0.0)
        c.showSeconds = it->get<float>();
    if (auto it = s.find("ending"); it != s.end() && it->is_string())
        if (auto e = endingNamed(it->get<std::string>())) c.ending = *e;
    return c;
}

}  // namespace

Ads::Ads(World& world, const nlohmann::json& settings) {
    // Stays 1 when the seed is missing, negative or fractional.
    std::uint64_t seed = 1;
    if (settings.is_object())
        if (auto it = settings.find("seed"); it != settings.end() && it->is_number_unsigned())
            seed = it->get<std::uint64_t>();
    static constexpr std::array<const char*, 3> kLogNames{"AdMob", "Audience Network", "Unity Ads"};
    for (std::size_t i = 0; i < networks_.size(); ++i) {
        // Each network gets its own seed: with seed 7 they get 7, 8 and 9, so they do not start
        // from the same one.
        networks_[i] = std::make_unique<SimulatedNetwork>(kLogNames[i], world.log(), seed + i);
        const nlohmann::json* s = nullptr;
        if (settings.is_object())
            if (auto it = settings.find(kNetworkNames[i]); it != settings.end()) s = &*it;
        networks_[i]->configure(s ? configFrom(*s) : SimulatedNetworkConfig{});
    }
    // The clients keep references to the networks, so the networks are built first. The class
    // declares networks_ before the clients, which makes the clients go first on destruction.
    admob_ = makeSimulatedAdMob(*networks_[AdMob]);
    audience_ = makeSimulatedAudienceNetwork(*networks_[AudienceNetwork]);
    unity_ = makeSimulatedUnityAds(*networks_[UnityAds]);
}

Ads::~Ads() = default;

// Compares settings names, not log names: "audiencenetwork" is found, "Audience Network" with its
// space is not.
SimulatedNetwork* Ads::network(std::string_view name) {
    for (std::size_t i = 0; i < networks_.size(); ++i)
        if (sameName(name, kNetworkNames[i])) return networks_[i].get();
    return nullptr;
}

// If several networks had an ad up, the first in enum order would be returned.
std::optional<ShownAd> Ads::shown() const {
    for (const auto& n : networks_)
        if (auto s = n->shown()) return s;
    return std::nullopt;
}

bool Ads::endShown(AdEnding ending) {
    bool any = false;
    // The call stands left of the || so that every network is told to end its ad, even after an
    // earlier one returned true.
    for (auto& n : networks_) any = n->endShown(ending) || any;
    return any;
}

void Ads::onFrameStart(World& world) {
    // Real time is passed because load times are set in real seconds.
    for (auto& n : networks_) n->update(world.time().realTime);
}

Ads& installAds(World& world, const nlohmann::json& settings) {
    // A second call returns the existing service and ignores the settings it was given.
    if (Ads* existing = world.service<Ads>()) return *existing;
    return world.addService(std::make_unique<Ads>(world, settings));
}

void checkAdsSettings(const nlohmann::json& ads, LoadContext& ctx) {
    // A null section is an error here, although the constructor accepts null as all defaults.
    if (!ads.is_object()) return ctx.error(std::string("expected an object, got ") + jsonTypeName(ads));
    for (auto it = ads.begin(); it != ads.end(); ++it) {
        LoadContext::Scope s(ctx, it.key());
        const nlohmann::json& v = it.value();
        if (it.key() == "seed") {
            if (!v.is_number_unsigned()) ctx.error("expected a whole number 0 or more");
            continue;
        }
        // This comparison is case-sensitive, unlike network(): "admob" is reported as unknown.
        const bool known = std::any_of(Ads::kNetworkNames.begin(), Ads::kNetworkNames.end(),
                                       [&](const char* n) { return it.key() == n; });
        if (!known) {
            ctx.error("unknown member \"" + it.key() + "\" (ads has seed, AdMob, AudienceNetwork, UnityAds)");
            continue;
        }
        if (!v.is_object()) {
            ctx.error(std::string("expected an object, got ") + jsonTypeName(v));
            continue;
        }
        for (auto m = v.begin(); m != v.end(); ++m) {
            LoadContext::Scope ms(ctx, m.key());
            const nlohmann::json& x = m.value();
            const std::string& k = m.key();
            if (k == "initialises") {
                if (!x.is_boolean()) ctx.error("expected true or false");
            } else if (k == "loadSeconds" || k == "showSeconds") {
                if (!x.is_number() || x.get<double>() < 0.0) ctx.error("expected a number of seconds, 0 or more");
            } else if (k == "fillRate") {
                if (!x.is_number() || x.get<double>() < 0.0 || x.get<double>() > 1.0)
                    ctx.error("expected a number from 0 to 1");
            } else if (k == "appId" || k == "bannerId" || k == "interstitialId" || k == "rewardedVideoId") {
                // The four identifiers are checked here but not read by configFrom. The
                // application identifier takes '~' as its separator, the ad units '/'.
                if (it.key() != "AdMob") {
                    ctx.error("only AdMob has \"" + k + "\"");
                } else if (!x.is_string() || !isAdMobIdentifier(x.get<std::string>(), k == "appId" ? '~' : '/')) {
                    ctx.error(k == "appId" ? "expected an AdMob application identifier (ca-app-pub-16 digits~10 digits)"
                                           : "expected an AdMob ad-unit identifier (ca-app-pub-16 digits/10 digits)");
                }
            } else if (k == "ending") {
                if (!x.is_string() || !endingNamed(x.get<std::string>()))
                    ctx.error("expected \"finish\", \"close\" or \"skip\"");
            } else {
                ctx.error("unknown member \"" + k +
                          "\" (a network has initialises, loadSeconds, fillRate, showSeconds, ending; AdMob also its identifiers)");
            }
        }
    }
}

}  // namespace rf
