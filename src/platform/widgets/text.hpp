#pragma once
// Text: a label drawn inside its RectTransform.

#include <string>

#include "core/component.hpp"
#include "core/reflection.hpp"

namespace rf {

// Where text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array names{std::string_view("UpperLeft"),  std::string_view("UpperCenter"),
                                      std::string_view("UpperRight"), std::string_view("MiddleLeft"),
                                      std::string_view("MiddleCenter"), std::string_view("MiddleRight"),
                                      std::string_view("LowerLeft"),  std::string_view("LowerCenter"),
                                      std::string_view("LowerRight")};
};

// A text label (see above).
class Text : public Component {
public:
    std::string text;                             // what is shown
    int fontSize = 14;                            // canvas units
    Vec4 color{0.196f, 0.196f, 0.196f, 1.0f};     // RGBA 0..1
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool raycastTarget = true;                    // catches taps (passes them to a Button above)

    // Fields and bound methods, for content and the console.
    static void describe(TypeBuilder<Text>& t);

    // Bound for content calls: replaces the text.
    void SetText(std::string value) { text = std::move(value); }
};

}  // namespace rf
