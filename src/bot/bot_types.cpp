/*
 * Puts the bot component into a registry under the name "BotPlayer".
 */
#include "bot/bot_types.hpp"

#include "bot/bot_player.hpp"

void registerBotTypes(rf::TypeRegistry& registry) { registry.add<BotPlayer>("BotPlayer"); }
