#pragma once
// Entities and Ref<T>. Every SceneObject and Component is an Entity registered in its
// World's handle table; Ref<T> is a generational handle to one, the only way to hold another
// object or component across frames. A Ref reads empty once its target is destroyed;
// dereferencing an empty Ref throws MissingReference.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace rf {

class World;
class Entity;

struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no target
    bool operator==(const Handle&) const = default;
};

// Slot table behind the handles: a destroyed entity's slot gets a new generation, so old
// handles to it stop resolving.
class HandleTable {
public:
    Handle add(Entity* e);
    void remove(Handle h);
    Entity* get(Handle h) const {
        if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.entity : nullptr;
    }
    std::size_t liveCount() const { return slots_.size() - free_.size(); }

private:
    struct Slot {
        Entity* entity = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

// Base of SceneObject and Component: what the World needs to know about any entity.
class Entity {
public:
    Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    World& world() const { return *world_; }
    Handle handle() const { return handle_; }
    // True from the destroy request until the end of the frame, when it is gone.
    bool destroyPending() const { return destroyPending_; }

private:
    friend class World;
    template <class T> friend class Ref;
    World* world_ = nullptr;
    const HandleTable* table_ = nullptr;
    Handle handle_{};

protected:
    bool destroyPending_ = false;
};

class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target != nullptr) {
            const Entity* e = target;
            table_ = e->table_;
            handle_ = e->handle_;
        }
    }
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : table_(other.table_), handle_(other.handle_) {}

    // The target, or nullptr once it is destroyed (or never set).
    T* get() const {
        if (table_ == nullptr) return nullptr;
        return static_cast<T*>(table_->get(handle_));
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    void reset() { *this = Ref(); }

    // Downcast: the target as U, or an empty Ref when it is not a U.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    template <class U> friend class Ref;
    T& deref() const {
        T* p = get();
        if (p == nullptr) throw MissingReference("reference to a destroyed or unset object");
        return *p;
    }
    const HandleTable* table_ = nullptr;
    Handle handle_{};
};

}  // namespace rf
