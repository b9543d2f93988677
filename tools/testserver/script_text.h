#pragma once
// The test server's scripts as text, one step a line, for the command-line server:
//   send 0004 01        a frame: opcode, then the field bytes (hexadecimal)
//   raw 05 00 04 00     bytes as they stand
//   expect 0003         the client's next frame has this opcode
//   read 12             read exactly 12 bytes
//   pause | resume      stop or start reading between steps
//   sleep 250           wait (milliseconds), still reading
//   close | reset       close the client's connection (reset: as broken)
// Blank lines and lines starting with # are skipped.

#include <string>
#include <string_view>

#include "tools/testserver/test_server.h"

namespace velmor::test {

// False with a message naming the line when a line is not understood.
bool ParseServerScript(std::string_view text, ServerScript& script, std::string& error);

}  // namespace velmor::test
