/*
 * Registers two handlers by name so that widget events can call them, and writes their results
 * into labels that may be unset.
 */
#include "platform/widgets/ui_sample_counter.hpp"

#include "platform/widgets/text.hpp"

namespace rf {

void UiSampleCounter::describe(TypeBuilder<UiSampleCounter>& t) {
    t.field("countLabel", &UiSampleCounter::countLabel);
    t.field("valueLabel", &UiSampleCounter::valueLabel);
    t.field("count", &UiSampleCounter::count);
    t.method("Increment", &UiSampleCounter::Increment);
    t.method("ShowValue", &UiSampleCounter::ShowValue);
}

void UiSampleCounter::Increment() {
    // Counts even without a label; from 0, the third call writes "Count: 3".
    ++count;
    if (Text* label = countLabel.get()) label->text = "Count: " + std::to_string(count);
}

void UiSampleCounter::ShowValue(float value) {
    if (Text* label = valueLabel.get()) label->text = "Value: " + formatFloat(value);
}

}  // namespace rf
