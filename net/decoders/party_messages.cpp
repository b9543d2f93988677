#include "net/decoders/field_decoders.h"
#include "net/decoders/message_groups.h"

// Trade, party and party lists.
void RegisterPartyMessages(CPacketDispatchTable& table) {
    table.Handle(0x0A01, CallWithU32<&IBrenlowNet::OnPacket_0A01>);
    table.Route(0x0A03);
    table.Handle(0x0A04, CallWithU8<&IBrenlowNet::OnPacket_0A04>);
    table.Route(0x0A05);
    table.Route(0x0A06);
    table.Route(0x0A07);
    table.Route(0x0A08);
    table.Route(0x0A09);
    table.Route(0x0A0A);
    table.Route(0x0B01);
    table.Handle(0x0B02, CallWithU32<&IBrenlowNet::OnPacket_0B02>);
    table.Route(0x0B03);
    table.Route(0x0B04);
    table.Handle(0x0B05, CallWithU32<&IBrenlowNet::OnPacket_0B05>);
    table.Handle(0x0B06, CallWithU32<&IBrenlowNet::OnPacket_0B06>);
    table.Handle(0x0B07, CallWithU32<&IBrenlowNet::OnPacket_0B07>);
    table.Route(0x0B08);
    table.Route(0x0B09);
    table.Route(0x0B0B);
    table.Route(0x0B0C);
    table.Handle(0x0B0D, CallWithU32<&IBrenlowNet::OnPacket_0B0D>);
    table.Route(0x0B0E);
    table.Handle(0x0B0F, CallWithU32<&IBrenlowNet::OnPacket_0B0F>);
    table.Handle(0x0B10, CallWithU8<&IBrenlowNet::OnPacket_0B10>);
    table.Route(0x0B12);
    table.Handle(0x0B13, CallWithU32<&IBrenlowNet::OnPacket_0B13>);
    table.Handle(0x0B14, CallWithU32<&IBrenlowNet::OnPacket_0B14>);
    table.Route(0x0B15, 0x0B03, 0);
    table.Handle(0x0B16, CallWithFlag<&IBrenlowNet::OnPacket_0B16>,
                 1);  // the server's notice: tell the player
    table.Handle(0x0B17, CallWithU32<&IBrenlowNet::OnPacket_0B17>);
    table.Route(0x0B18);
    table.Handle(0x0B19, CallWithU32<&IBrenlowNet::OnPacket_0B19>);
    table.Handle(0x0B1A, CallWithU32<&IBrenlowNet::OnPacket_0B1A>);
    table.Route(0x0B1B);
    table.Route(0x0B1C);
    table.Handle(0x0B1D, CallWithoutFields<&IBrenlowNet::OnPacket_0B1D>);
    table.Route(0x0C01);
    table.Route(0x0C02);
    table.Route(0x0C03);
    table.Route(0x0C04);
    table.Route(0x0C05);
    table.Route(0x0C06);
    table.Route(0x0C07);
    table.Route(0x0C08);
    table.Route(0x0C09);
    table.Route(0x0C0A, 0x0C01, 1);
    table.Route(0x0C0B, 0x0C02, 1);
    table.Route(0x0C0C, 0x0C03, 1);
    table.Route(0x0C0D, 0x0C08, 1);
    table.Route(0x0C0E, 0x0C04, 1);
    table.Route(0x0C10, 0x0C05, 1);
    table.Route(0x0C11, 0x0C06, 1);
    table.Route(0x0C12, 0x0C07, 1);
    table.Route(0x0C13, 0x0C09, 1);
    table.Route(0x0C14, 0x0B08, 1);
    SetPartyMessageDecoders(table);
}
