#include "net/decoders/field_decoders.h"
#include "net/decoders/message_groups.h"

// Point shop and gifts, war mode, mail box, gamble and bank.
void RegisterShopMailMessages(CPacketDispatchTable& table) {
    table.Route(0x2601);
    table.Route(0x2602);
    table.Route(0x2603);
    table.Route(0x2604);
    table.Handle(0x2605, CallWithU32<&IBrenlowNet::OnPacket_2605>);
    table.Route(0x2606);
    table.Route(0x2607);
    table.Route(0x2609);
    table.Route(0x260C);
    table.Handle(0x260D, CallWithU8<&IBrenlowNet::OnPacket_260D>);
    table.Handle(0x260E, CallWithU32<&IBrenlowNet::OnPacket_260E>);
    table.Route(0x2610);
    table.Route(0x2611);
    table.Handle(0x2612, CallWithU8<&IBrenlowNet::OnPacket_2612>);
    table.Route(0x2701);
    table.Route(0x2702);
    table.Handle(0x2703, CallWithU8<&IBrenlowNet::OnPacket_2703>);
    table.Handle(0x2704, CallWithU8<&IBrenlowNet::OnPacket_2704>);
    table.Route(0x2901);
    table.Route(0x2902);
    table.Handle(0x2903, CallWithU8<&IBrenlowNet::OnPacket_2903>);
    table.Route(0x2906, 0x2901, 1);
    table.Route(0x2A01);
    table.Handle(0x2A02, CallWithoutFields<&IBrenlowNet::OnPacket_2A02>);
    table.Route(0x2A03);
    table.Route(0x2A04);
    table.Route(0x2A05);
    table.Handle(0x3101, CallWithU8<&IBrenlowNet::OnPacket_3101>);
    table.Route(0x3102);
    table.Route(0x3103);
    table.Handle(0x3104, CallWithU8<&IBrenlowNet::OnPacket_3104>);
    table.Handle(0x3105, CallWithoutFields<&IBrenlowNet::OnPacket_3105>);
    table.Handle(0x3106, CallWithU32<&IBrenlowNet::OnPacket_3106>);
    table.Route(0x3107);
    table.Handle(0x3108, CallWithU8<&IBrenlowNet::OnPacket_3108>);
    table.Handle(0x3109, CallWithoutFields<&IBrenlowNet::OnPacket_3109>);
    table.Handle(0x3110, CallWithBlock<28, &IBrenlowNet::OnPacket_3110>);
    table.Route(0xB101);
    table.Route(0xB102);
    table.Route(0xB103);
    table.Handle(0xB104, CallWithU32<&IBrenlowNet::OnPacket_B104>);
    table.Handle(0xB105, CallWithU32<&IBrenlowNet::OnPacket_B105>);
    table.Route(0xB106);
    SetShopMailMessageDecoders(table);
}
