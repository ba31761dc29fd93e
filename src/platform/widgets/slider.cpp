/*
 * Keeps a slider's value within its range and moves the fill and handle to match. Changes from
 * code, from the player and from a new range meet in store, which clamps, stops if nothing
 * changed, updates the visuals and then, if asked, invokes onValueChanged. Until OnCreate sets
 * created_, the reflected properties write raw values, so content can give the bounds and the
 * value in any order.
 */
#include "platform/widgets/slider.hpp"

#include <algorithm>
#include <cmath>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/widgets/rect_transform.hpp"

namespace rf {

void Slider::describe(TypeBuilder<Slider>& t) {
    // Before OnCreate (content loading) the values are stored as given; OnCreate checks them.
    t.property<float>("minValue", [](const Slider& s) { return s.minValue_; },
                      [](Slider& s, float v) {
                          // Clamping during loading would lose data: a value of 50 read before
                          // maxValue 100 would be cut to the default maximum of 1.
                          if (s.created_) s.setRange(v, s.maxValue_);
                          else s.minValue_ = v;
                      });
    t.property<float>("maxValue", [](const Slider& s) { return s.maxValue_; },
                      [](Slider& s, float v) {
                          if (s.created_) s.setRange(s.minValue_, v);
                          else s.maxValue_ = v;
                      });
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.property<float>("value", [](const Slider& s) { return s.value_; },
                      [](Slider& s, float v) {
                          if (s.created_) s.setValue(v);
                          else s.value_ = v;
                      });
    t.field("direction", &Slider::direction);
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    t.field("onValueChanged", &Slider::onValueChanged);
    t.method("SetValue", &Slider::SetValue);
}

void Slider::OnCreate() {
    // Must come first, because checkRange returns early while created_ is false.
    created_ = true;
    checkRange();
    // Assigned directly instead of through store, so the bindings are not invoked for a loaded
    // value.
    value_ = clampValue(value_);
    updateVisuals();
}

float Slider::low() const { return std::min(minValue_, maxValue_); }
float Slider::high() const { return std::max(minValue_, maxValue_); }

void Slider::checkRange() {
    if (!created_ || warnedRange_ || !(minValue_ > maxValue_)) return;
    warnedRange_ = true;
    world().log().write("widgets: " + object().path() + ": Slider minValue " + formatFloat(minValue_) +
                        " is above maxValue " + formatFloat(maxValue_) + "; the bounds are used the other way round");
}

void Slider::setRange(float minValue, float maxValue) {
    // Both bounds are tested before either is stored, so a refused call leaves the old range
    // whole.
    if (std::isnan(minValue) || std::isnan(maxValue)) {
        world().log().write("widgets: " + object().path() + ": Slider range with NaN refused");
        return;
    }
    minValue_ = minValue;
    maxValue_ = maxValue;
    checkRange();
    store(value_, true);
    updateVisuals();
}

float Slider::clampValue(float v) const {
    float c = std::clamp(v, low(), high());
    // Rounding can step outside fractional bounds, hence the second clamp: in 0..2.5 a value of
    // 2.5 rounds to 3 and comes back to 2.5.
    if (wholeNumbers) c = std::clamp(std::round(c), low(), high());
    return c;
}

float Slider::store(float v, bool notify) {
    if (std::isnan(v)) {
        world().log().write("widgets: " + object().path() + ": Slider value NaN refused; it stays " + formatFloat(value_));
        return value_;
    }
    const float c = clampValue(v);
    // Compared after clamping, so setting 12 on a 0..10 slider that already holds 10 notifies
    // nobody.
    if (c == value_) return value_;
    // The value and visuals change before the event, so a binding that reads the slider sees the
    // new state.
    value_ = c;
    updateVisuals();
    if (notify) {
        // The bindings may destroy this slider; copy them first.
        const SceneEvent event = onValueChanged;
        event.invoke(world(), Value{c});
    }
    // Returns the local copy, since a binding may have destroyed the slider and value_ with it.
    return c;
}

float Slider::setValue(float v) { return store(v, true); }
float Slider::setValueWithoutNotify(float v) { return store(v, false); }

bool Slider::setValueFromPlayer(float v) {
    if (!isInteractable()) return false;
    store(v, true);
    // True means the move was accepted, even if the clamped value came out the same.
    return true;
}

bool Slider::setValueFromScreenPoint(Vec2 screenPoint) {
    if (!isInteractable()) return false;
    const RectTransform* rt = object().getComponent<RectTransform>();
    if (rt == nullptr) return false;
    const Rect r = rt->screenRect();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const float extent = horizontal ? r.width : r.height;
    if (!(extent > 0.0f)) return false;
    float t = horizontal ? (screenPoint.x - r.x) / extent : (screenPoint.y - r.y) / extent;
    // Screen y grows upwards, so TopToBottom is the mirrored vertical case: a touch 0.2 of the way
    // up gives t 0.8.
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1.0f - t;
    // A drag may run past the ends of the rectangle; it then holds the nearest end of the range.
    t = std::clamp(t, 0.0f, 1.0f);
    store(low() + (high() - low()) * t, true);
    return true;
}

float Slider::normalizedValue() const {
    const float span = high() - low();
    // Equal bounds would otherwise divide zero by zero.
    if (!(span > 0.0f)) return 0.0f;
    return std::clamp((value_ - low()) / span, 0.0f, 1.0f);
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin = Vec2(0.0f);
        fill->anchorMax = Vec2(1.0f);
        // Only the anchors along the direction follow the value: t 0.3 spans 0 to 0.3, or 0.7 to 1
        // when reversed.
        fill->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
        fill->anchorMax[axis] = reversed ? 1.0f : t;
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin = Vec2(0.0f);
        handle->anchorMax = Vec2(1.0f);
        // The two anchors coincide on this axis, so the handle's length there comes from its
        // sizeDelta alone.
        handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1.0f - t : t;
    }
}

}  // namespace rf
