#include "net/decoders/field_decoders.h"
#include "net/decoders/message_groups.h"

// NPC shop, item enhancement, quests, NPCs and priest services.
void RegisterNpcMessages(CPacketDispatchTable& table) {
    table.Route(0x0701);
    table.Route(0x0702);
    table.Route(0x0703);
    table.Route(0x0705);
    table.Route(0x0706);
    table.Route(0x0707, 0x0205, 0);
    table.Route(0x0711);
    table.Route(0x0714);
    table.Route(0x0801);
    table.Route(0x0802);
    table.Route(0x0803);
    table.Route(0x0804);
    table.Route(0x0805);
    table.Route(0x0806);
    table.Route(0x0807);
    table.Route(0x0808);
    table.Route(0x080B);
    table.Route(0x080C, 0x080B, 0);
    table.Route(0x080D);
    table.Route(0x080E);
    table.Route(0x0812);
    table.Route(0x0813);
    table.Route(0x0816);
    table.Route(0x0830);
    table.Route(0x0831);
    table.Handle(0x0832, CallWithU8<&IBrenlowNet::OnPacket_0832>);
    table.Handle(0x0833, CallWithU8<&IBrenlowNet::OnPacket_0832>);
    table.Route(0x0834);
    table.Route(0x0835);
    table.Route(0x0901);
    table.Route(0x0902);
    table.Route(0x0903);
    table.Route(0x0905);
    table.Route(0x0906);
    table.Handle(0x0907, CallWithU16<&IBrenlowNet::OnPacket_0907>);
    table.Handle(0x0909, CallWithU16<&IBrenlowNet::OnPacket_0909>);
    table.Route(0x0E01);
    table.Handle(0x0E02, CallWithU32<&IBrenlowNet::OnPacket_0E02>);
    table.Route(0x0E03);
    table.Handle(0x0E04, CallWithU32<&IBrenlowNet::OnPacket_0E04>);
    table.Route(0x0E05);
    table.Route(0x0E06);
    table.Route(0x0F01);
    table.Handle(0x0F02, CallWithU8<&IBrenlowNet::OnPacket_0F02>);
    SetNpcMessageDecoders(table);
}
