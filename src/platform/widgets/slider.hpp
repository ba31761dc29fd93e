#pragma once
// Slider: a value between minValue and maxValue that the player drags.
//
// Notification: every change of the value, from the player or from code (setValue), invokes
// onValueChanged with the new value as the caller argument, the common UI convention (also
// while the slider's object is still inactive); a binding's own argument
// is replaced by it. setValueWithoutNotify changes the value silently. Setting the value it
// already has notifies nobody. Values loaded from content are checked at OnCreate, silently.
//
// Range: the value is clamped into the range and rounded to the nearest whole number when
// wholeNumbers is set. A minValue above maxValue is a content mistake: it logs one line per
// slider and the two bounds are used the other way round.
//
// Visuals: the optional fillRect and handleRect follow the value by their anchors, along
// `direction` (the fill spans from the start to the value, the handle sits at the value).

#include "core/binding.hpp"
#include "platform/widgets/rect.hpp"
#include "platform/widgets/selectable.hpp"

namespace rf {

class RectTransform;

// Which way the value grows across the slider.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumNames<SliderDirection> {
    static constexpr std::array names{std::string_view("LeftToRight"), std::string_view("RightToLeft"),
                                      std::string_view("BottomToTop"), std::string_view("TopToBottom")};
};

// A draggable value (see above).
class Slider : public Selectable {
public:
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;    // optional: stretched from the start to the value
    Ref<RectTransform> handleRect;  // optional: placed at the value
    SceneEvent onValueChanged;      // invoked with the new value (a float)

    // Fields and bound methods, for content and the console.
    static void describe(TypeBuilder<Slider>& t);

    // The bounds as given (possibly the wrong way round) and the current value.
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    float value() const { return value_; }
    // Lowest and highest value allowed (the bounds in order, even when given the wrong way round).
    float low() const;
    float high() const;
    // Sets both bounds and re-clamps the value (notifying when it changes).
    void setRange(float minValue, float maxValue);
    // One bound at a time, as setRange.
    void setMinValue(float v) { setRange(v, maxValue_); }
    void setMaxValue(float v) { setRange(minValue_, v); }

    // Clamps (and rounds), stores and notifies when the value changed. NaN is refused with a
    // log line. Returns the value now held.
    float setValue(float v);
    // Same without notifying.
    float setValueWithoutNotify(float v);
    // A player's move: refused (false, nothing changes) unless isInteractable().
    bool setValueFromPlayer(float v);
    // The player touching the slider at a screen point: the value under that point along
    // `direction` within the slider's screen rectangle. False when not interactable or when
    // the slider has no RectTransform of non-zero size.
    bool setValueFromScreenPoint(Vec2 screenPoint);

    // Position of the value within the range, 0..1 (0 when the range is empty).
    float normalizedValue() const;
    // Sets the value at position t (0..1) of the range, as setValue.
    void setNormalizedValue(float t) { setValue(low() + (high() - low()) * t); }

    // Bound for content: same as setValue.
    void SetValue(float v) { setValue(v); }

    // Checks the loaded range and clamps the loaded value (no notification).
    void OnCreate() override;

private:
    float clampValue(float v) const;
    float store(float v, bool notify);
    void checkRange();
    void updateVisuals();

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
    bool created_ = false;
    bool warnedRange_ = false;
};

}  // namespace rf
