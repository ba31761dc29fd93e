#pragma once
// DestroyThis: a vehicle wreck. When it starts it throws off its wheels (each detached from its
// parent where it stands, so wheels with rigid bodies fall and roll away) and DestoryTime
// seconds later removes every wheel and then itself.

#include <vector>

#include "core/reflection.hpp"
#include "core/ref.hpp"

class DestroyThis : public rf::Component {
public:
    // Seconds before the wreck removes itself.
    float DestoryTime = 5.0f;
    // The wheels to throw off.
    std::vector<rf::Ref<rf::SceneObject>> Wheels;

    // Detaches every wheel from its parent, keeping its world pose.
    void UnParentWheels();
    // Removes every wheel, then the wreck.
    void DestroyThisObject();

    // Throws the wheels off and schedules the removal.
    void OnBegin() override;

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<DestroyThis>& t);
};
