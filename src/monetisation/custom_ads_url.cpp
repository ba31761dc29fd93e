/*
 * Fills the advert's picture, and on a tap sends its address to the app service before destroying
 * the advert's own object.
 */
#include "monetisation/custom_ads_url.hpp"

#include "core/world.hpp"
#include "platform/app/app.hpp"

void CustomAdsURL::UpdateGraphicImage(const rf::SpriteRef& image) {
    if (rf::Image* i = graphicImage.get()) i->sprite = image;
}

void CustomAdsURL::OpenURL() {
    if (rf::App* app = world().service<rf::App>()) app->openAddress(url);  // refuses what settings do not allow
    // Runs even with no app service, so a tap still closes the advert.
    Close();
}

void CustomAdsURL::Close() { world().destroy(&object()); }

void CustomAdsURL::describe(rf::TypeBuilder<CustomAdsURL>& t) {
    t.field("url", &CustomAdsURL::url);
    t.field("graphicImage", &CustomAdsURL::graphicImage);
    t.method("OpenURL", &CustomAdsURL::OpenURL);
    t.method("Close", &CustomAdsURL::Close);
}
