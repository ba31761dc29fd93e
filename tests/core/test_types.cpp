/*
 * Holds the out-of-line parts of the shared test components: Gadget's sequence, the table that
 * binds its fields and methods to names, and the registration of the types. The strings given here
 * are what tests use to reach a member, so renaming one changes what lookups by name find.
 */
#include "test_components.hpp"

namespace rf::test {

Sequence Gadget::Twice() {
    calls.push_back("Twice 1");
    co_await NextFrame{};
    calls.push_back("Twice 2");
}

void Gadget::describe(TypeBuilder<Gadget>& t) {
    t.field("flag", &Gadget::flag);
    t.field("count", &Gadget::count);
    t.field("speed", &Gadget::speed);
    t.field("label", &Gadget::label);
    t.field("offset", &Gadget::offset);
    t.field("turn", &Gadget::turn);
    t.field("mode", &Gadget::mode);
    t.field("list", &Gadget::list);
    t.field("stats", &Gadget::stats);
    t.field("squad", &Gadget::squad);
    t.field("target", &Gadget::target);
    t.field("peer", &Gadget::peer);
    t.field("prefab", &Gadget::prefab);
    t.method("Ping", &Gadget::Ping);
    t.method("Add", &Gadget::Add);
    t.method("Scale", &Gadget::Scale);
    t.method("Name", &Gadget::Name);
    t.method("Flag", &Gadget::Flag);
    t.method("Sum", &Gadget::Sum);
    t.method("GetSpeed", &Gadget::GetSpeed);
    t.method("Describe", &Gadget::Describe);
    t.method("ApplyDamage", &Gadget::ApplyDamage);
    t.method("Fail", &Gadget::Fail);
    t.method("Twice", &Gadget::Twice);
}

// Adds to the process-wide registry, not to one World. Faulty is left out, so it is not available
// by name through this call.
void registerTestTypes() {
    auto& r = TypeRegistry::global();
    r.add<Gadget>("Gadget");
    r.add<Listener>("Listener");
    r.add<Recorder>("Recorder");
}

}  // namespace rf::test
