/*
 * Detaches the listed wheels at the start, then clears away wheels and wreck after a delay.
 */
#include "mission/destroy_this.hpp"

#include <algorithm>

#include "core/object.hpp"
#include "core/world.hpp"

void DestroyThis::OnBegin() {
    UnParentWheels();
    // The string matches the name bound in describe; a negative DestoryTime counts as 0.
    invoke("DestroyThisObject", std::max(0.0f, DestoryTime));
}

void DestroyThis::UnParentWheels() {
    for (const rf::Ref<rf::SceneObject>& wheel : Wheels)
        if (rf::SceneObject* w = wheel.get()) w->transform().setParent(nullptr, true);
}

void DestroyThis::DestroyThisObject() {
    // The wheels are no longer children of the wreck, so each needs its own destroy.
    for (const rf::Ref<rf::SceneObject>& wheel : Wheels)
        if (rf::SceneObject* w = wheel.get()) world().destroy(w);
    world().destroy(&object());
}

void DestroyThis::describe(rf::TypeBuilder<DestroyThis>& t) {
    t.field("DestoryTime", &DestroyThis::DestoryTime);
    t.field("Wheels", &DestroyThis::Wheels);
    t.method("UnParentWheels", &DestroyThis::UnParentWheels);
    t.method("DestroyThisObject", &DestroyThis::DestroyThisObject);
}
