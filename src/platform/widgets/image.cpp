/*
 * Reflection, fill amount and fill rectangle of an image. Both the reflected property and
 * setFillAmount keep fillAmount_ within 0..1, so filledRect multiplies by it without checking.
 */
#include "platform/widgets/image.hpp"

#include <algorithm>
#include <cmath>

#include "core/object.hpp"
#include "core/world.hpp"

namespace rf {

void Image::describe(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite);
    t.field("color", &Image::color);
    t.field("type", &Image::type);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillOrigin", &Image::fillOrigin);
    // NaN has to be caught before std::clamp, which needs ordered values; here it keeps the old
    // amount without a log line.
    t.property<float>("fillAmount", [](const Image& i) { return i.fillAmount(); },
                      [](Image& i, float a) { i.fillAmount_ = std::isnan(a) ? i.fillAmount_ : std::clamp(a, 0.0f, 1.0f); });
    t.field("raycastTarget", &Image::raycastTarget);
    t.method("SetFillAmount", &Image::SetFillAmount);
}

void Image::setFillAmount(float amount) {
    if (std::isnan(amount)) {
        world().log().write("widgets: " + object().path() + ": Image fillAmount NaN refused; it stays " +
                            formatFloat(fillAmount_));
        return;
    }
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

Rect Image::filledRect(const Rect& full) const {
    if (type != ImageType::Filled) return full;
    Rect r = full;
    if (fillMethod == FillMethod::Horizontal) {
        r.width = full.width * fillAmount_;
        // Origin 1 holds the far edge still: x 100, width 200 and amount 0.25 give width 50 and x
        // 250.
        if (fillOrigin == 1) r.x = full.x + full.width - r.width;
    } else if (fillMethod == FillMethod::Vertical) {
        r.height = full.height * fillAmount_;
        if (fillOrigin == 1) r.y = full.y + full.height - r.height;
    }
    return r;
}

}  // namespace rf
