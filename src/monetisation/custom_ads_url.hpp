#pragma once
// CustomAdsURL: the spawned house advert. Tapping the picture opens its link and closes the
// advert; the close button only closes it.

#include <string>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "platform/widgets/widgets.hpp"

class CustomAdsURL : public rf::Component {
public:
    // Address opened by the picture (set when spawned).
    std::string url;
    // Shows the advert's picture.
    rf::Ref<rf::Image> graphicImage;

    // Shows `image` in graphicImage.
    void UpdateGraphicImage(const rf::SpriteRef& image);
    // Opens url in the browser, then closes the advert.
    void OpenURL();
    // Destroys the advert's object.
    void Close();

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<CustomAdsURL>& t);
};
