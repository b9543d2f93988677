#include "net/decoders/field_decoders.h"
#include "net/decoders/message_groups.h"

// Connection, login and character selection, login server, server selection and game-server entry.
void RegisterLoginMessages(CPacketDispatchTable& table) {
    table.Handle(0x0002, CallWithoutFields<&IBrenlowNet::OnPacket_0002>);
    table.Handle(0x0004, CallWithU8<&IBrenlowNet::OnPacket_0004>);
    table.Route(0x0101);
    table.Handle(0x0102, CallWithU8<&IBrenlowNet::OnPacket_0102>);
    table.Route(0x0103);
    table.Route(0x0104);
    table.Route(0x0105);
    table.Route(0x0106);
    table.Route(
        0x0107);  // its decoder resets the receive cipher first, so it comes with the cipher
    table.Route(0x0108);
    table.Route(0x0109);
    table.Route(0x010A);
    table.Route(0x010B);
    table.Handle(0x010D, CallWithoutFields<&IBrenlowNet::OnPacket_010D>);
    table.Handle(0x010E, CallWithU8<&IBrenlowNet::OnPacket_010E>);
    table.Route(0x010F);
    table.Handle(0x0110, CallWithU8<&IBrenlowNet::OnPacket_0110>);
    table.Route(0x0111);
    table.Route(0x0112);
    table.Handle(0x0113, CallWithoutFields<&IBrenlowNet::OnPacket_0113>);
    table.Route(0x0116);
    table.Route(0x0117);
    table.Handle(0x0119, CallWithU8<&IBrenlowNet::OnPacket_0119>);
    table.Route(0x0120);
    table.Route(0xA101);
    table.Route(0xA102);
    table.Route(0xA104);
    table.Handle(0xA105, CallWithU8<&IBrenlowNet::OnPacket_A105>);
    table.Handle(0xA107, CallWithoutFields<&IBrenlowNet::OnPacket_A107>);
    table.Route(0xA108);
    table.Route(0xA109);
    table.Route(0xA201);
    table.Route(0xA202);
    table.Route(0xA301);
    table.Route(0xA303);
    SetLoginMessageDecoders(table);
}
