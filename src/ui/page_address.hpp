#pragma once
// The web pages the screens open, all addresses from the settings: the privacy policy, the
// maker's other games and this game's store page. The app service refuses anything that is not
// an allowed https address, with one log line.

namespace rf {
class World;
}

enum class Page { PrivacyPolicy, MoreGames, StorePage };

// Opens `page` in the browser; false (with a log line) when there is no app service or the
// address was refused.
bool openPage(rf::World& world, Page page);
