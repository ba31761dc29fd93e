#pragma once
// Event<Args...>: a multicast list of component member functions.
// A handler's identity is (component, member function): adding twice calls twice; removing
// removes one matching entry (the last added) and is harmless without one. Raising calls
// a snapshot of the list in subscription order, skipping handlers whose component is gone;
// each call is guarded so one faulty handler does not stop the others.

#include <array>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/component.hpp"
#include "core/ref.hpp"

namespace rf {

// Logs the fault line for an exception thrown by an event handler of `target`.
void reportHandlerFault(Component* target, const std::exception_ptr& error);

template <class... Args>
class Event {
public:
    template <class T>
    void add(T* target, void (T::*handler)(Args...)) {
        entries_.push_back(makeEntry(target, handler));
    }
    template <class T>
    void remove(T* target, void (T::*handler)(Args...)) {
        const Entry probe = makeEntry(target, handler);
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->sameAs(probe)) {
                entries_.erase(std::next(it).base());
                return;
            }
        }
    }
    void raise(Args... args) {
        if (entries_.empty()) return;
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            Component* c = e.target.get();
            if (c == nullptr) continue;
            try {
                e.invoke(c, args...);
            } catch (...) {
                reportHandlerFault(c, std::current_exception());
            }
        }
    }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        Ref<Component> target;
        const Component* address;
        const std::type_info* type;
        Key key{};
        std::function<void(Component*, Args...)> invoke;
        bool sameAs(const Entry& o) const { return address == o.address && *type == *o.type && key == o.key; }
    };
    template <class T>
    static Entry makeEntry(T* target, void (T::*handler)(Args...)) {
        static_assert(sizeof(handler) <= sizeof(Key), "member function pointer too large");
        Entry e{Ref<Component>(target), target, &typeid(T), {}, {}};
        std::memcpy(e.key.data(), &handler, sizeof(handler));
        e.invoke = [handler](Component* c, Args... a) { (static_cast<T*>(c)->*handler)(a...); };
        return e;
    }
    std::vector<Entry> entries_;
};

}  // namespace rf
