#include "net/decoders/field_decoders.h"
#include "net/decoders/message_groups.h"

// Events and GM administration.
void RegisterEventGmMessages(CPacketDispatchTable& table) {
    table.Route(0xE103);
    table.Route(0xE104);
    table.Route(0xE106);
    table.Route(0xE108);
    table.Route(0xE110);
    table.Route(0xE111);
    table.Route(0xF101);
    table.Route(0xF102);
    table.Route(0xF103);
    table.Route(0xF104);
    table.Route(0xF105);
    table.Route(0xF106);
    table.Route(0xF107);
    table.Route(0xF109);
    table.Route(0xF10A, 0x1112, 0);
    table.Route(0xF201);
    table.Handle(0xF204, CallWithU16<&IBrenlowNet::OnPacket_F204>);
    table.Handle(0xF501, CallWithU16<&IBrenlowNet::OnPacket_F501>);
    table.Handle(0xF601, CallWithU8<&IBrenlowNet::OnPacket_F601>);
    table.Handle(0xF602, CallWithU8<&IBrenlowNet::OnPacket_F602>);
    table.Route(0xF603);
    table.Handle(0xF70A, CallWithU16<&IBrenlowNet::OnPacket_F70A>);
    table.Handle(0xF802, CallWithoutFields<&IBrenlowNet::OnPacket_F802>);
    table.Handle(0xF803, CallWithoutFields<&IBrenlowNet::OnPacket_F803>);
    table.Handle(0xF805, CallWithU16<&IBrenlowNet::OnPacket_F805>);
    table.Handle(0xF80B, CallWithU16<&IBrenlowNet::OnPacket_F80B>);
    table.Handle(0xF80C, CallWithU16<&IBrenlowNet::OnPacket_F80C>);
    table.Handle(0xF80F, CallWithU16<&IBrenlowNet::OnPacket_F80F>);
    table.Handle(0xF810, CallWithU16<&IBrenlowNet::OnPacket_F810>);
    table.Route(0xF901);
    table.Route(0xF906);
    table.Route(0xF907);
    table.Route(0xF908);
    table.Route(0xF909);
    table.Route(0xF90A);
    table.Route(0xF90C);
    table.Route(0xF90F);
    table.Route(0xFA07);
    table.Route(0xFA08);
    table.Route(0xFA09);
    table.Route(0xFA0A);
    table.Handle(0xFA0D, CallWithoutFields<&IBrenlowNet::OnPacket_FA0D>);
    table.Handle(0xFA0E, CallWithoutFields<&IBrenlowNet::OnPacket_FA0E>);
    table.Handle(0xFA0F, CallWithoutFields<&IBrenlowNet::OnPacket_FA0F>);
    table.Handle(0xFA10, CallWithoutFields<&IBrenlowNet::OnPacket_FA10>);
    table.Route(0xFA11);
    table.Route(0xFA12, 0xFA11, 0);
    table.Route(0xFA24);
    table.Handle(0xFA25, CallWithoutFields<&IBrenlowNet::OnPacket_FA25>);
    table.Handle(0xFA31, CallWithoutFields<&IBrenlowNet::OnPacket_FA31>);
    table.Route(0xFA35);
    table.Route(0xFA36);
    table.Route(0xFA37);
    table.Route(0xFA39);
    SetEventGmMessageDecoders(table);
}
