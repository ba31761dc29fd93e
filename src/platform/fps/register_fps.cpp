/*
 * Adds the fps component types to a TypeRegistry, each under a string equal to its class name;
 * content that refers to a component by that string depends on the spelling here.
 */
#include "core/reflection.hpp"
#include "platform/fps/fps.hpp"

namespace rf {

void registerFpsTypes(TypeRegistry& registry) {
    registry.add<FpsPlayer>("FpsPlayer");
    registry.add<FpsWalker>("FpsWalker");
    registry.add<FpsLook>("FpsLook");
    registry.add<WeaponHolder>("WeaponHolder");
    registry.add<Firearm>("Firearm");
    registry.add<GrenadeThrower>("GrenadeThrower");
    registry.add<Grenade>("Grenade");
    registry.add<ExplosiveProp>("ExplosiveProp");
    registry.add<BodyRemoval>("BodyRemoval");
    registry.add<FpsInputFromAxes>("FpsInputFromAxes");
    registry.add<FpsTarget>("FpsTarget");
}

}  // namespace rf
