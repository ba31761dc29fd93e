#pragma once
// TouchAxis: an on-screen control that sets a virtual axis of Input (bind a Slider's
// onValueChanged or a joystick widget to SetValue). Deactivating it returns the axis to 0.

#include <string>

#include "core/component.hpp"
#include "core/reflection.hpp"

namespace rf {

// An on-screen virtual axis (see above).
class TouchAxis : public Component {
public:
    std::string axisName;  // the virtual axis it drives ("Mouse X", "Horizontal", ...)

    // Fields and bound methods, for content and the console.
    static void describe(TypeBuilder<TouchAxis>& t);

    // Bound for widgets that report a value: sets the virtual axis.
    void SetValue(float value);

    // Returns a moved axis to 0.
    void OnDeactivate() override;

private:
    bool warned_ = false;
    bool moved_ = false;  // set a non-zero value since activation
};

}  // namespace rf
