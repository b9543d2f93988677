/*
 * Queues four prepared frames as a single script step, so they leave in one write and add one to
 * the count of finished steps.
 */
#include "tools/testserver/social_scripts.h"

#include "tools/writers/packet_writer.h"

namespace velmor::test {

ServerScript& AddSocialRoad(ServerScript& script, uint32_t guildId, uint32_t eventId,
                            uint32_t money) {
    PacketWriter guilds;
    guilds.U8(1).U32(guildId).Text("Lions", 25).Text("Pride", 21);
    PacketWriter event;
    event.U32(eventId).U32(1).Text("Harvest", 500).Text("", 1000).U8(2);
    event.Text("", 1000).Text("[{1,5,6}]", 2000).Text("", 1000);
    event.U32(0).U32(0).U32(0).U32(0).U32(0).U8(0).U8(0);
    constexpr uint8_t kMoney = 2;
    PacketWriter petition;
    // The 4 counts the UTF-16 units written after it, so a different text needs a matching count.
    petition.U16(1).U32(0).U32(0).Text("Ann", 21).U16(4).U16(u'h').U16(u'e').U16(u'l').U16(u'p');
    return script.Send({{0x0D0F, guilds.Data()},
                        {0xE104, event.Data()},
                        {0xFA39, PacketWriter().U8(kMoney).U32(money).Data()},
                        {0xF201, petition.Data()}});
}

}  // namespace velmor::test
