/*
 * Maps a page to its address from the app service and passes on that service's answer.
 */
#include "ui/page_address.hpp"

#include "core/world.hpp"
#include "platform/app/app.hpp"

bool openPage(rf::World& world, Page page) {
    rf::App* app = world.service<rf::App>();
    if (app == nullptr) {
        world.log().write("ui: no app service; the page is not opened");
        return false;
    }
    switch (page) {
        case Page::PrivacyPolicy: return app->openAddress(app->privacyPolicyAddress());
        case Page::MoreGames: return app->openAddress(app->moreGamesAddress());
        case Page::StorePage: return app->openAddress(app->storePageAddress());
    }
    // Reached only by a value outside the enumerators; no line is logged then.
    return false;
}
