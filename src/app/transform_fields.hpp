#pragma once
// The console's view of a Transform: fields it reads and writes like a component's.
//   position, rotation        world pose (rotation as Euler degrees [x, y, z])
//   localPosition, localRotation, localScale   relative to the parent
//   parent                    the parent's path, null at a root; read only

#include <nlohmann/json.hpp>
#include <string_view>

namespace rf {
class Transform;
class LoadContext;
}  // namespace rf

namespace rf::app {

struct TransformField {
    const char* name;
    nlohmann::json (*get)(const Transform&);
    // Reads JSON into the transform, errors to ctx; nullptr when the field is read only.
    void (*set)(Transform&, const nlohmann::json&, LoadContext&);
};

// The field named `name`, or nullptr.
const TransformField* findTransformField(std::string_view name);

}  // namespace rf::app
