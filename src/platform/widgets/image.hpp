#pragma once
// Image: a sprite (or a plain colour) drawn in its RectTransform, optionally filled only in
// part: a health bar or a loading bar sets fillAmount.

#include "core/component.hpp"
#include "core/reflection.hpp"
#include "platform/widgets/rect.hpp"
#include "platform/widgets/ui_assets.hpp"

namespace rf {

// Simple: the whole sprite; Filled: only the part fillAmount says.
enum class ImageType { Simple, Filled };
// How a Filled image grows with fillAmount.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

template <>
struct EnumNames<ImageType> {
    static constexpr std::array names{std::string_view("Simple"), std::string_view("Filled")};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr std::array names{std::string_view("Horizontal"), std::string_view("Vertical"),
                                      std::string_view("Radial90"), std::string_view("Radial180"),
                                      std::string_view("Radial360")};
};

// A sprite or plain rectangle, optionally filled in part (see above).
class Image : public Component {
public:
    SpriteRef sprite;                        // empty: a plain rectangle of `color`
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};      // tint, RGBA 0..1
    ImageType type = ImageType::Simple;      // fillAmount shows only for Filled images
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;                      // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top
    bool raycastTarget = true;               // catches taps (passes them to a Button above)

    // Fields and bound methods, for content and the console.
    static void describe(TypeBuilder<Image>& t);

    float fillAmount() const { return fillAmount_; }
    // Clamped into 0..1 without a log line (a health bar below zero on the killing hit is
    // normal); NaN is refused with a log line and the amount stays.
    void setFillAmount(float amount);
    // Bound for content calls and load progress bars.
    void SetFillAmount(float amount) { setFillAmount(amount); }

    // The part of `full` (a screen rectangle) that a Horizontal or Vertical fill covers; the
    // whole of `full` for Simple images and radial fills (the renderer cuts those itself).
    Rect filledRect(const Rect& full) const;

private:
    float fillAmount_ = 1.0f;
};

}  // namespace rf
