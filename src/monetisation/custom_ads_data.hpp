#pragma once
// CustomAdsData: one house ad of the catalogue: its picture, the address it opens and its
// weight in the draw.

#include <string>

#include "core/reflection.hpp"
#include "platform/widgets/widgets.hpp"

struct CustomAdsData {
    rf::SpriteRef gameSourceImage;  // the advert's picture
    std::string urlGameLink;        // address opened when the advert is tapped (https, allowed in settings)
    int priorityToShow = 100;       // selection weight; 0 or below is never drawn once others outweigh it

    // Record fields for content.
    static void describe(rf::TypeBuilder<CustomAdsData>& t);
};
