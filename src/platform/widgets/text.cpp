/*
 * Lists the label's fields and its SetText call by name, for content and the console.
 */
#include "platform/widgets/text.hpp"

namespace rf {

void Text::describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("color", &Text::color);
    t.field("alignment", &Text::alignment);
    t.field("raycastTarget", &Text::raycastTarget);
    t.method("SetText", &Text::SetText);
}

}  // namespace rf
