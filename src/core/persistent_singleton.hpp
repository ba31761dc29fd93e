#pragma once
// PersistentSingleton<T>: a component type with one instance that survives scene loads.
//
// Instance() is looked up in the loaded scene by type while empty. The first instance to be
// created claims the slot and moves its object to the persistent set; a later instance (a
// copy made by entering the menu scene again) destroys its own object. Both the slot and
// the created flag are registered statics, so every World starts without them.
//
//   class SoundManager : public PersistentSingleton<SoundManager> {
//       void OnCreate() override { if (!claimSingleton()) return; ... }
//   };

#include "core/component.hpp"
#include "core/object.hpp"
#include "core/ref.hpp"
#include "core/statics.hpp"
#include "core/world.hpp"

namespace rf {

template <class T>
class PersistentSingleton : public Component {
public:
    // The instance, looked up among active objects while the slot is empty (may be nullptr).
    static T* Instance() {
        T* t = slot().get();
        if (t == nullptr && World::current() != nullptr) {
            t = World::current()->template findObjectOfType<T>();
            if (t != nullptr) slot() = Ref<T>(t);
        }
        return t;
    }
    // True once the first instance was created in this World.
    static bool created() { return createdFlag(); }

protected:
    // Call first in OnCreate. True for the surviving instance; false for a duplicate, whose
    // object is then destroyed (the caller may still run first-run checks before returning).
    bool claimSingleton() {
        T* self = static_cast<T*>(this);
        if (!createdFlag()) {
            createdFlag() = true;
            slot() = Ref<T>(self);
            Component::world().makePersistent(&object());
            return true;
        }
        if (slot().get() == self) return true;
        Component::world().destroy(&object());
        return false;
    }

private:
    static Ref<T>& slot() {
        static StaticSlot<Ref<T>> s;
        return s.get();
    }
    static bool& createdFlag() {
        static StaticSlot<bool> s(false);
        return s.get();
    }
};

}  // namespace rf
