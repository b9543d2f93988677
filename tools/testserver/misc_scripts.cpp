/*
 * Extends a server script by one Send call carrying two frames, and returns the reference so that
 * calls can be chained.
 */
#include "tools/testserver/misc_scripts.h"

#include "tools/writers/packet_writer.h"

namespace velmor::test {

ServerScript& AddNoticeAndTimedMessage(ServerScript& script, uint32_t messageId) {
    constexpr uint32_t kChatLogNotice = 1;
    return script.Send({{0x0122, PacketWriter().U32(kChatLogNotice).U32(messageId).Data()},
                        {0x2801, PacketWriter().U8(0).Data()}});
}

}  // namespace velmor::test
