#pragma once
// Registration of the bot's component for content and the console.

#include "core/reflection.hpp"

// Registers BotPlayer.
void registerBotTypes(rf::TypeRegistry& registry);
