#pragma once
// UiSampleCounter: the widget sample scene's logic: a button counts taps into a label, a
// slider shows its value in another label.

#include "core/component.hpp"
#include "core/reflection.hpp"

namespace rf {

class Text;

// The sample scene's counter (see above).
class UiSampleCounter : public Component {
public:
    Ref<Text> countLabel;  // shows "Count: N"; optional
    Ref<Text> valueLabel;  // shows "Value: V"; optional
    int count = 0;

    // Fields and bound methods, for content and the console.
    static void describe(TypeBuilder<UiSampleCounter>& t);

    // Bound to the button: one more tap.
    void Increment();
    // Bound to the slider: shows its value.
    void ShowValue(float value);
};

}  // namespace rf
