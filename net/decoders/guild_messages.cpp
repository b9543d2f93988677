#include "net/decoders/field_decoders.h"
#include "net/decoders/message_groups.h"

// The guild.
void RegisterGuildMessages(CPacketDispatchTable& table) {
    table.Route(0x0D01);
    table.Route(0x0D02);
    table.Handle(0x0D03, CallWithU8<&IBrenlowNet::OnPacket_0D03>);
    table.Handle(0x0D04, CallWithU32<&IBrenlowNet::OnPacket_0D04>);
    table.Handle(0x0D05, CallWithU32<&IBrenlowNet::OnPacket_0D05>);
    table.Route(0x0D06);
    table.Route(0x0D07);
    table.Route(0x0D08);
    table.Handle(0x0D09, CallWithU8<&IBrenlowNet::OnPacket_0D09>);
    table.Route(0x0D0A);
    table.Route(0x0D0B);
    table.Route(0x0D0C);
    table.Handle(0x0D0D, CallWithoutFields<&IBrenlowNet::OnPacket_0D0D>);
    table.Handle(0x0D0E, CallWithoutFields<&IBrenlowNet::OnPacket_0D0E>);
    table.Route(0x0D0F);
    table.Route(0x0D10);
    table.Handle(0x0D11, CallWithU32<&IBrenlowNet::OnPacket_0D11>);
    table.Route(0x0D12);
    table.Route(0x0D13);
    table.Route(0x0D14);
    table.Handle(0x0D15, CallWithU32<&IBrenlowNet::OnPacket_0D15>);
    table.Route(0x0D16);
    table.Route(0x0D17);
    table.Handle(0x0D18, CallWithU32<&IBrenlowNet::OnPacket_0D18>);
    table.Route(0x0D19);
    table.Route(0x0D20);
    table.Route(0x0D21);
    table.Route(0x0D22, 0x0D02, 0);
    table.Handle(0x0D23, CallWithU32<&IBrenlowNet::OnPacket_0D23>);
    table.Route(0x0D24);
    table.Route(0x0D25);
    table.Route(0x0D26);
    table.Route(0x0D27);
    table.Route(0x0D28);
    table.Route(0x0D29);
    table.Route(0x0D2F);
    table.Route(0x0D30);
    table.Route(0x0D31);
    table.Route(0x0D32);
    table.Route(0x0D33);
    table.Route(0x0D34);
    table.Route(0x0D35);
    table.Handle(0x0D36, CallWithU8<&IBrenlowNet::OnPacket_0D36>);
    table.Route(0x0D37);
    table.Handle(0x0D38, CallWithU32<&IBrenlowNet::OnPacket_0D38>);
    table.Handle(0x0D39, CallWithU32<&IBrenlowNet::OnPacket_0D39>);
    SetGuildMessageDecoders(table);
}
