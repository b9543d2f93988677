#pragma once
// A game server's steps for the other messages of the fallback: a server notice for the chat log
// and the timed message, as a practice road or a test sends them.

#include <cstdint>

#include "tools/testserver/test_server.h"

namespace velmor::test {

// Adds to the script: 0x0122 of kind 1 naming system message `messageId` (a chat-log line), then
// 0x2801 with result 0 (message 7188 shown for seven seconds).
ServerScript& AddNoticeAndTimedMessage(ServerScript& script, uint32_t messageId);

}  // namespace velmor::test
