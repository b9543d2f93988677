#pragma once
// A game server's steps for the social and administrative messages: a guild list, an announced
// event, a game master's change of the player's money and a petition, as a practice road or a
// test sends them.

#include <cstdint>

#include "tools/testserver/test_server.h"

namespace velmor::test {

// Adds to the script: 0x0D0F listing one guild (`guildId`, "Lions"), 0xE104 announcing event
// `eventId` ("Harvest", kind 2 with entry 1 holding 5 and 6), 0xFA39 setting the money to
// `money`, then 0xF201 queueing petition 1 from "Ann" ("help").
ServerScript& AddSocialRoad(ServerScript& script, uint32_t guildId, uint32_t eventId,
                            uint32_t money);

}  // namespace velmor::test
