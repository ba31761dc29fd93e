#pragma once
// Registered statics: every static of the game that holds state (a singleton's Instance, a
// created flag, a counter) registers a reset here, so each World starts from a clean slate.

#include <functional>

namespace rf {

class Statics {
public:
    // Adds a reset function; call once per static (see StaticSlot).
    static void add(std::function<void()> reset);
    // Runs every registered reset. Called when a World is created and when it is destroyed.
    static void resetAll();
};

// A static value that resets to its initial value with every World.
// Use it as a function-local static or an inline static member.
template <class T>
class StaticSlot {
public:
    explicit StaticSlot(T initial = T{}) : initial_(initial), value_(initial) {
        Statics::add([this] { value_ = initial_; });
    }
    T& get() { return value_; }
    T& operator*() { return value_; }
    T* operator->() { return &value_; }
    StaticSlot& operator=(const T& v) {
        value_ = v;
        return *this;
    }

private:
    T initial_;
    T value_;
};

}  // namespace rf
