#include "weapons/weapons_types.hpp"

void registerWeaponsTypes(rf::TypeRegistry&) {
    // The weapons folder's component types are added here as the folder gains them.
}
