#pragma once
// Registration of every component type the game's content uses.

#include "core/reflection.hpp"

// Registers the platform packages' types and every game folder's (idempotent). The program and
// the game's tests register through this one function.
void registerGameTypes(rf::TypeRegistry& registry);
