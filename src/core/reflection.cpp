/*
 * Looks up described types, fields and methods, and converts arguments for calls by name. Member
 * searches climb the base chain from the most derived type, so a derived member hides a base one
 * of the same name. The registry owns each TypeInfo and indexes it by name and by C++ type.
 */
#include "core/reflection.hpp"

namespace rf {

const FieldInfo* TypeInfo::findField(std::string_view field) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::findMethod(std::string_view method) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base)
        for (const auto& m : t->methods)
            if (m.name == method) return &m;
    return nullptr;
}

// A name match with another argument count does not end the search: if the derived type has only a
// two-argument version, asking for one argument can still find the base's.
const MethodInfo* TypeInfo::findMethod(std::string_view method, std::size_t argumentCount) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base)
        for (const auto& m : t->methods)
            if (m.name == method && m.params.size() == argumentCount) return &m;
    return nullptr;
}

// Recursion puts the root type's fields first. Names are not merged, so a field described in both
// base and derived appears twice.
std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const FieldInfo*> out;
    if (base) out = base->allFields();
    for (const auto& f : fields) out.push_back(&f);
    return out;
}

// Compares addresses, not names, so both sides must be the registry's own entries rather than
// copies.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base)
        if (t == &other) return true;
    return false;
}

std::optional<std::vector<Value>> convertArguments(const MethodInfo& m, const std::vector<Value>& args,
                                                   std::string& error) {
    if (args.size() != m.params.size()) {
        error = m.name + " takes " + std::to_string(m.params.size()) + " argument(s), got " +
                std::to_string(args.size());
        return std::nullopt;
    }
    std::vector<Value> out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The bound call reads each argument with std::get for its exact type, so every one must
        // be converted before calling. The first failure gives up the whole list, and its message
        // counts arguments from 1.
        auto v = convertValue(args[i], m.params[i]);
        if (!v) {
            error = m.name + " argument " + std::to_string(i + 1) + " must be " + valueKindName(m.params[i]) +
                    ", got " + valueKindName(kindOf(args[i]));
            return std::nullopt;
        }
        out.push_back(std::move(*v));
    }
    return out;
}

// Throws a null pointer typed as the described class, so a handler for a pointer to one of its
// public bases can catch it too. A type without a thrower, such as a record, throws the int 0
// instead.
void throwTypePointer(const TypeInfo& type) {
    if (type.throwPointer != nullptr) type.throwPointer();
    throw 0;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(const std::type_info& t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

TypeInfo* TypeRegistry::findMutable(const std::type_info& t) {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

// The maps keep plain pointers, which stay valid as types_ grows because the TypeInfo itself never
// moves. If a name is used again, lookup by name gives the newer type, while the older stays
// reachable by its C++ type.
TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    TypeInfo* raw = info.get();
    byName_[raw->name] = raw;
    byType_[raw->cppType] = raw;
    types_.push_back(std::move(info));
    return *raw;
}

}  // namespace rf
