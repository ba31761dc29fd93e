// KeptLookup: a kept component lookup answers what the lookup itself answers now, after every
// kind of change that can alter the answer.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/kept_lookup.hpp"
#include "test_components.hpp"

using namespace rf;
using namespace rf::test;

namespace {

// Holds no data: the checks compare pointers, so its identity is all that matters.
struct Marker : Component {};

TEST(KeptLookup, FollowsEveryChangeThatMovesTheAnswer) {
    World world;
    SceneObject* parent = world.createObject("Parent");
    SceneObject* other = world.createObject("Other");
    SceneObject* child = world.createObject("Child", parent);
    // All three live through the whole test, so each one meets a change while still holding what
    // it found before it.
    KeptLookup<Marker> own, inParent, inChildren;
    auto check = [&](const std::string& after) {
        // Read afresh on each call and shared by the three lookups; the direct search beside each
        // get supplies the expected answer.
        const std::uint64_t v = world.layoutVersion();
        EXPECT_EQ(own.get(v, [&] { return child->getComponent<Marker>(); }), child->getComponent<Marker>()) << after;
        EXPECT_EQ(inParent.get(v, [&] { return child->getComponentInParent<Marker>(); }),
                  child->getComponentInParent<Marker>())
            << after;
        EXPECT_EQ(inChildren.get(v, [&] { return parent->getComponentInChildren<Marker>(); }),
                  parent->getComponentInChildren<Marker>())
            << after;
    };
    check("nothing yet");
    Marker* onParent = nullptr;
    Marker* onChild = nullptr;
    Marker* onOther = other->addComponent<Marker>();
    // Order matters, as later steps build on earlier ones. The lambdas capture by reference, so
    // the destroying steps see the pointers that the adding steps filled in, not the nulls held
    // when this table is built.
    const std::vector<std::pair<std::string, std::function<void()>>> changes{
        {"a marker on the parent", [&] { onParent = parent->addComponent<Marker>(); }},
        {"a marker on the child", [&] { onChild = child->addComponent<Marker>(); }},
        {"the child's marker destroyed", [&] { world.destroy(onChild); }},
        {"the frame swept it", [&] { world.step(0.02f); }},
        {"the parent made inactive", [&] { parent->setActive(false); }},
        {"the parent active again", [&] { parent->setActive(true); }},
        {"the child moved under the other object", [&] { child->transform().setParent(&other->transform()); }},
        {"the other object's marker destroyed", [&] { world.destroy(onOther); }},
        {"the child moved back", [&] { child->transform().setParent(&parent->transform()); }},
        {"the parent's marker destroyed", [&] { world.destroy(onParent); }},
    };
    for (const auto& [what, change] : changes) {
        check("before: " + what);  // and again, unchanged: the kept answer is used
        change();
        check(what);
    }
}

TEST(KeptLookup, LooksAgainWhenItStartsFromAnotherObjectOrIsCopied) {
    World world;
    SceneObject* a = world.createObject("A");
    SceneObject* b = world.createObject("B");
    Marker* onA = a->addComponent<Marker>();
    Marker* onB = b->addComponent<Marker>();
    KeptLookup<Marker> kept;
    // Counts real searches. A kept answer and a repeated search give the same pointer, so only
    // this count tells them apart.
    int finds = 0;
    auto from = [&](SceneObject* o) {
        return kept.get(world.layoutVersion(), o, [&] {
            ++finds;
            return o->getComponent<Marker>();
        });
    };
    EXPECT_EQ(from(a), onA);
    EXPECT_EQ(from(a), onA);
    EXPECT_EQ(finds, 1) << "an unchanged layout and start reuse the answer";
    // No object or component has changed since the first find, so the new start alone must cause
    // the second one.
    EXPECT_EQ(from(b), onB);
    EXPECT_EQ(finds, 2);
    // At this point kept holds onB for b. The copy is asked with the same version and start, but
    // its own search returns null, so getting onB here would mean the answer was copied.
    KeptLookup<Marker> copy(kept);
    EXPECT_EQ(copy.get(world.layoutVersion(), b, [] { return static_cast<Marker*>(nullptr); }), nullptr)
        << "a copy does not carry the answer over";
}

}  // namespace
