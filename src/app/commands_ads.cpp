// Commands that script the simulated ad networks and read the analytics file.

#include <ostream>

#include "app/console.hpp"
#include "app/console_commands.hpp"
#include "core/world.hpp"
#include "monetisation/ads_on_mission_status.hpp"
#include "platform/ads/ads.hpp"
#include "platform/analytics/analytics.hpp"

namespace rf::app {

namespace {

// Scripts steer ads and look at their results through three handlers, which addAdsCommands
// registers with the Console. `ads` and `analytics` look up a service in the World on each call,
// since a run may have none, while `mission-ads` calls static functions of AdsOnMissionStatus. The
// handlers keep no state of their own: they take arguments from the CommandCall and print to its
// `out`. The code after a `fail` counts on `fail` not returning, as the dereference below shows.
Ads& adsService(CommandCall& call) {
    Ads* ads = call.world.service<Ads>();
    if (ads == nullptr) call.fail("no ads service in this run");
    return *ads;
}

// The words match the modes that `ads NETWORK` accepts, so a printed script= value can be typed
// back. A new AdScript value needs a case here, or it prints as auto.
const char* scriptName(AdScript s) {
    switch (s) {
    case AdScript::Auto: return "auto";
    case AdScript::Fill: return "fill";
    case AdScript::NoFill: return "nofill";
    case AdScript::Fail: return "fail";
    }
    return "auto";
}

// Having no ad on screen is a normal answer here, whereas finish, close and skip fail in that
// state.
void printShown(Ads& ads, std::ostream& out) {
    const auto shown = ads.shown();
    if (!shown) {
        out << "shown none\n";
        return;
    }
    out << "shown " << shown->network << ' ' << adKindName(shown->kind) << ' ' << shown->placement << '\n';
}

// ads                       one line per network, then the ad on screen
// ads NETWORK fill|nofill|fail|auto
// ads finish|close|skip     ends the ad on screen
// ads shown                 the ad on screen
void ads(CommandCall& call) {
    Ads& a = adsService(call);
    if (call.args.empty()) {
        for (std::size_t i = 0; i < Ads::kNetworkNames.size(); ++i) {
            // The index doubles as the enum value, so kNetworkNames must keep the order of
            // Ads::Network, counted from 0, or a name would be printed beside another network's
            // figures.
            SimulatedNetwork& n = a.network(static_cast<Ads::Network>(i));
            call.out << Ads::kNetworkNames[i] << " script=" << scriptName(n.script())
                     << " initialised=" << (n.initialised() ? "true" : "false") << " ads=" << n.liveAds()
                     << " loads=" << n.loadsStarted() << '\n';
        }
        printShown(a, call.out);
        return;
    }
    const std::string& first = call.arg(0);
    // One argument is never taken as a network and two always are: `ads finish` ends the ad, while
    // `ads finish now` looks up a network called "finish".
    if (call.args.size() == 1) {
        if (first == "shown") return printShown(a, call.out);
        AdEnding ending;
        if (first == "finish") ending = AdEnding::Finish;
        else if (first == "close") ending = AdEnding::Close;
        else if (first == "skip") ending = AdEnding::Skip;
        else call.fail("expected finish, close, skip or shown, or a network and fill|nofill|fail|auto; not \"" + first + "\"");
        if (!a.endShown(ending)) call.fail("no ad is on screen");
        return;
    }
    SimulatedNetwork* n = a.network(first);
    if (n == nullptr) call.fail("unknown network \"" + first + "\" (AdMob, AudienceNetwork, UnityAds)");
    const std::string& mode = call.arg(1);
    if (mode == "fill") n->setScript(AdScript::Fill);
    else if (mode == "nofill") n->setScript(AdScript::NoFill);
    else if (mode == "fail") n->setScript(AdScript::Fail);
    else if (mode == "auto") n->setScript(AdScript::Auto);
    else call.fail("a network is scripted with fill, nofill, fail or auto, not \"" + mode + "\"");
}

// analytics [N]: the last N lines of the analytics file (all without N).
void analytics(CommandCall& call) {
    Analytics* a = call.world.service<Analytics>();
    if (a == nullptr) call.fail("no analytics service in this run");
    // Zero asks for the whole file, which is why a typed 0 is refused below. The same check keeps
    // a negative count from wrapping to a huge size_t in the cast.
    std::size_t last = 0;
    if (!call.args.empty()) {
        const int n = call.intArg(0, "the number of lines");
        if (n <= 0) call.fail("the number of lines must be 1 or more");
        last = static_cast<std::size_t>(n);
    }
    for (const std::string& line : a->readLines(last)) call.out << line << '\n';
}

// The mission-status scheduler is static: no object to `call`, so it has its own command.
// mission-ads complete|failed LEVEL, mission-ads loading, mission-ads random, mission-ads state
void missionAds(CommandCall& call) {
    const std::string& what = call.arg(0);
    if (what == "complete" || what == "failed") {
        if (call.args.size() != 2) call.fail("usage: mission-ads " + what + " LEVEL");
        const int level = call.intArg(1, "the level index");
        if (what == "complete") AdsOnMissionStatus::AdOnMissionComplete(level);
        else AdsOnMissionStatus::AdOnMissionFailed(level);
        return;
    }
    // Past this point no word takes a level, so a second argument is an error.
    if (call.args.size() != 1) call.fail("usage: mission-ads " + what);
    if (what == "loading") return AdsOnMissionStatus::LevelLoadingAd();
    if (what == "random") return AdsOnMissionStatus::ShowRadomAdFromAll();
    if (what == "state") {
        // Options A and B print as A,B; an empty list prints as a dash.
        std::string options;
        for (const std::string& o : AdsOnMissionStatus::lastOptions()) options += (options.empty() ? "" : ",") + o;
        call.out << "loadingAdCounter=" << AdsOnMissionStatus::loadingAdCounter()
                 << " isSelectedAdShown=" << (AdsOnMissionStatus::isSelectedAdShown() ? "true" : "false")
                 << " lastOptions=" << (options.empty() ? "-" : options) << '\n';
        return;
    }
    call.fail("expected complete, failed, loading, random or state, not \"" + what + "\"");
}

}  // namespace

// The two numbers in each entry are the fewest and most arguments. missionAds relies on its
// minimum of 1 when it reads arg(0) unchecked.
void addAdsCommands(Console& console) {
    console.add({"ads", "ads [NETWORK fill|nofill|fail|auto | finish|close|skip|shown]",
                 "scripts the simulated ad networks, ends the ad on screen, or prints their state", 0, 2, false, ads});
    console.add({"mission-ads", "mission-ads complete|failed LEVEL | loading | random | state",
                 "runs the end-of-mission or loading ad, or prints the scheduler's state", 1, 2, false, missionAds});
    console.add({"analytics", "analytics [N]", "prints the last N lines of the analytics file (all without N)", 0, 1,
                 false, analytics});
}

}  // namespace rf::app
