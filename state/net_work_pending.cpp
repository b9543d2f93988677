// Operations whose messages change nothing here yet: each does what the interface's default
// does, so every message the dispatcher decodes reaches an operation of the handler object.

#include "state/net_work.h"

// Gives the handler object bodies that have no effect: first the three checks and the one send
// that requests ask for, then server messages with at most one parameter, then mostly longer ones,
// and last those that are read and dropped. Calls come through IBrenlowNet and return at once. No
// body here reads or writes a member of CNetWork, so the calls need no order among themselves and
// leave the login, the lists and the flags as they were.
bool CNetWork::IsItemMoveBlocked() {
    // The sense is the reverse of the two skill checks below: false means "not blocked" and lets
    // the asking request go on, while they let it go on with true. A body copied from one of them
    // with its constant would therefore stop item moves instead of allowing them.
    return false;
}
bool CNetWork::CanUseSkillNumber(uint8_t /*skill*/) {
    // The skill number is not looked at, so 0, 255 and every number between get the same yes. This
    // answer says nothing about whether the skill exists or is learned; a caller that needs to
    // know that has to find it out elsewhere.
    return true;
}
bool CNetWork::CanUseSkillInZone(uint8_t /*skill*/) {
    // Independent of CanUseSkillNumber: neither check calls the other, so a caller that wants both
    // answers has to ask both. The zone is not a parameter, which means a body that depends on it
    // has to take the zone from the game state.
    return true;
}
// Unlike the three checks above it returns nothing, so the caller cannot tell from the call that
// no packet went out.
void CNetWork::SendNearestPartyTarget() {}
// From here on the declarations come from the MESSAGE rows of server_messages.def, which the
// header expands into overrides. A body must match its row's name and parameter types exactly, or
// the compiler finds no such member. The parameter names stand in comments because the values are
// unused; this keeps the hint to their role without a warning about unused parameters.
void CNetWork::OnPacket_0202(uint32_t /*value*/) {}
void CNetWork::OnPacket_0210(uint8_t /*value*/) {}
// An operation without parameters still tells something when it is called: that the message came.
// The body gives that news to nobody.
void CNetWork::OnPacket_0212() {}
void CNetWork::OnPacket_0213(uint32_t /*value*/) {}
void CNetWork::OnPacket_0217(uint32_t /*value*/) {}
void CNetWork::OnPacket_021D(uint32_t /*value*/) {}
void CNetWork::OnPacket_021E(uint8_t /*value*/) {}
void CNetWork::OnPacket_0221(uint32_t /*value*/) {}
void CNetWork::OnPacket_0223(uint32_t /*value*/) {}
void CNetWork::OnPacket_0228() {}
void CNetWork::OnPacket_0237() {}
void CNetWork::OnPacket_0239() {}
void CNetWork::OnPacket_023E(uint8_t /*value*/) {}
void CNetWork::OnPacket_0250(uint8_t /*value*/) {}
// An empty body ends the message's way here. It does not pass it on to OnUnhandledPacket, so a
// registration in the dispatch table's fallback does not see a message that was delivered to one
// of these operations.
void CNetWork::OnPacket_0402(uint32_t /*value*/) {}
void CNetWork::OnPacket_0404(uint32_t /*value*/) {}
void CNetWork::OnPacket_0406(uint32_t /*value*/) {}
void CNetWork::OnPacket_0525(uint16_t /*value*/) {}
void CNetWork::OnPacket_0527() {}
void CNetWork::OnPacket_0555(uint16_t /*value*/) {}
void CNetWork::OnPacket_055D(uint8_t /*value*/) {}
void CNetWork::OnPacket_0602(uint32_t /*value*/) {}
void CNetWork::OnPacket_0604(uint32_t /*value*/) {}
void CNetWork::OnPacket_0611() {}
void CNetWork::OnPacket_0832(uint8_t /*value*/) {}
void CNetWork::OnPacket_0907(uint16_t /*value*/) {}
void CNetWork::OnPacket_0909(uint16_t /*value*/) {}
void CNetWork::OnPacket_0A01(uint32_t /*value*/) {}
void CNetWork::OnPacket_0A04(uint8_t /*value*/) {}
void CNetWork::OnPacket_0B02(uint32_t /*value*/) {}
void CNetWork::OnPacket_0B05(uint32_t /*value*/) {}
void CNetWork::OnPacket_0B06(uint32_t /*value*/) {}
void CNetWork::OnPacket_0B07(uint32_t /*value*/) {}
void CNetWork::OnPacket_0B0D(uint32_t /*value*/) {}
void CNetWork::OnPacket_0B0F(uint32_t /*value*/) {}
void CNetWork::OnPacket_0B10(uint8_t /*value*/) {}
void CNetWork::OnPacket_0B13(uint32_t /*value*/) {}
void CNetWork::OnPacket_0B14(uint32_t /*value*/) {}
// The name in the comment marks the value as a flag although it is 32 bits wide. A body that tests
// it should compare the whole value with zero: cast to uint8_t first, 0x100 would become 0 and
// read as not set.
void CNetWork::OnPacket_0B16(uint32_t /*flag*/) {}
void CNetWork::OnPacket_0B17(uint32_t /*value*/) {}
void CNetWork::OnPacket_0B19(uint32_t /*value*/) {}
void CNetWork::OnPacket_0B1A(uint32_t /*value*/) {}
void CNetWork::OnPacket_0B1D() {}
void CNetWork::OnPacket_0D03(uint8_t /*value*/) {}
void CNetWork::OnPacket_0D04(uint32_t /*value*/) {}
void CNetWork::OnPacket_0D05(uint32_t /*value*/) {}
void CNetWork::OnPacket_0D09(uint8_t /*value*/) {}
void CNetWork::OnPacket_0D0D() {}
void CNetWork::OnPacket_0D0E() {}
void CNetWork::OnPacket_0D11(uint32_t /*value*/) {}
void CNetWork::OnPacket_0D15(uint32_t /*value*/) {}
void CNetWork::OnPacket_0D18(uint32_t /*value*/) {}
void CNetWork::OnPacket_0D23(uint32_t /*value*/) {}
void CNetWork::OnPacket_0D36(uint8_t /*value*/) {}
void CNetWork::OnPacket_0D38(uint32_t /*value*/) {}
void CNetWork::OnPacket_0D39(uint32_t /*value*/) {}
void CNetWork::OnPacket_0E02(uint32_t /*value*/) {}
void CNetWork::OnPacket_0F02(uint8_t /*value*/) {}
void CNetWork::OnPacket_1106(uint8_t /*value*/) {}
void CNetWork::OnPacket_2110(uint16_t /*value*/) {}
void CNetWork::OnPacket_2111(uint16_t /*value*/) {}
void CNetWork::OnPacket_2120(uint16_t /*value*/) {}
void CNetWork::OnPacket_2203(uint8_t /*value*/) {}
void CNetWork::OnPacket_2205(uint32_t /*value*/) {}
void CNetWork::OnPacket_220A(uint32_t /*value*/) {}
void CNetWork::OnPacket_220C(uint8_t /*value*/) {}
void CNetWork::OnPacket_220E(uint8_t /*value*/) {}
// Each opcode has a function of its own even where the bodies are the same, because each is a
// separate virtual of the interface. To give one a real body elsewhere, its line here has to go in
// the same change: two definitions of one member do not link, and neither does a class with an
// override left undefined.
void CNetWork::OnPacket_2301() {}
void CNetWork::OnPacket_2302() {}
void CNetWork::OnPacket_2303() {}
void CNetWork::OnPacket_2304() {}
void CNetWork::OnPacket_2306(uint8_t /*value*/) {}
void CNetWork::OnPacket_230A() {}
void CNetWork::OnPacket_230C() {}
void CNetWork::OnPacket_2404() {}
void CNetWork::OnPacket_2405(uint8_t /*value*/) {}
void CNetWork::OnPacket_2408(uint8_t /*value*/) {}
void CNetWork::OnPacket_2504() {}
void CNetWork::OnPacket_2505(uint8_t /*value*/) {}
void CNetWork::OnPacket_2605(uint32_t /*value*/) {}
void CNetWork::OnPacket_260D(uint8_t /*value*/) {}
void CNetWork::OnPacket_260E(uint32_t /*value*/) {}
void CNetWork::OnPacket_2612(uint8_t /*value*/) {}
void CNetWork::OnPacket_2703(uint8_t /*value*/) {}
void CNetWork::OnPacket_2704(uint8_t /*value*/) {}
void CNetWork::OnPacket_2A02() {}
void CNetWork::OnPacket_3101(uint8_t /*value*/) {}
void CNetWork::OnPacket_3104(uint8_t /*value*/) {}
void CNetWork::OnPacket_3105() {}
void CNetWork::OnPacket_3106(uint32_t /*value*/) {}
void CNetWork::OnPacket_3108(uint8_t /*value*/) {}
void CNetWork::OnPacket_3109() {}
// The only operation of this one-parameter group that takes a pointer instead of a value. A
// pointer carries no size; the 28 in the commented name is the only hint here to how many bytes
// stand behind it.
void CNetWork::OnPacket_3110(const uint8_t* /*block28*/) {}
void CNetWork::OnPacket_B105(uint32_t /*value*/) {}
void CNetWork::OnPacket_F204(uint16_t /*value*/) {}
// The header ties this answer to the oldest entry of m_CommandTexts. The body leaves that queue
// alone: with two commands waiting, both are still there after the call, in the same order.
void CNetWork::OnPacket_F501(uint16_t /*value*/) {}
void CNetWork::OnPacket_F601(uint8_t /*value*/) {}
void CNetWork::OnPacket_F602(uint8_t /*value*/) {}
void CNetWork::OnPacket_F70A(uint16_t /*value*/) {}
void CNetWork::OnPacket_F802() {}
void CNetWork::OnPacket_F803() {}
void CNetWork::OnPacket_F805(uint16_t /*value*/) {}
void CNetWork::OnPacket_FA0D() {}
void CNetWork::OnPacket_FA0E() {}
void CNetWork::OnPacket_FA0F() {}
void CNetWork::OnPacket_FA10() {}
void CNetWork::OnPacket_FA25() {}
void CNetWork::OnPacket_FA31() {}
// From here on the operations are mostly those with several parameters or a whole record. The
// opcodes do not run in order across the file, nor always within a group: 0F01 stands between 0906
// and 0702, and 0B01 follows 0E06. Search for the opcode in the name rather than by position.
void CNetWork::OnPacket_0108(const MSG_0108& /*message*/) {}
// The pattern of the list messages: a count and a pointer to packed entries, whose width is given
// only by the number in the commented name. With 11 bytes an entry, entry i starts at byte 11 * i,
// so a count of 3 spans 33 bytes. With a count of 0 there is no entry to read and the pointer must
// not be followed.
void CNetWork::OnPacket_010A(uint8_t /*count*/, const uint8_t* /*entries11*/) {}
void CNetWork::OnPacket_010B(uint8_t /*count*/, const uint8_t* /*entries9*/) {}
void CNetWork::OnPacket_0117(uint32_t /*value*/, const char* /*name21*/) {}
void CNetWork::OnPacket_0201(const CHAR_SELF_MSG& /*record*/) {}
void CNetWork::OnPacket_0204(const ITEM_MOVE_MSG& /*record*/) {}
// Opcode 0205 is served by two operations with different names, not by overloads. This one gets a
// bag, a slot and one byte for it; the next gets a whole slot record and a flag. A change to how
// 0205 is handled has to look at both.
void CNetWork::OnPacket_0205Slot(uint8_t /*bag*/, uint8_t /*slot*/, uint8_t /*slotValue*/) {}
void CNetWork::OnPacket_0205(const ITEM_SLOT_MSG& /*record*/, uint32_t /*flag*/) {}
void CNetWork::OnPacket_0206(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
// The header describes OnExpGained as the experience part of this message without a bonus. This
// body does not call it, so neither of the two values reaches the experience display from here.
void CNetWork::OnPacket_0207(uint32_t, uint32_t) {}
void CNetWork::OnPacket_0208(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) {}
void CNetWork::OnPacket_0209(uint8_t, uint8_t, uint16_t, uint8_t) {}
void CNetWork::OnPacket_020A(uint8_t, uint8_t) {}
void CNetWork::OnPacket_020B(uint32_t, uint16_t, float, float, float) {}
void CNetWork::OnPacket_020C(uint8_t, uint32_t) {}
void CNetWork::OnPacket_020D(uint8_t, uint32_t) {}
void CNetWork::OnPacket_020E(uint8_t, uint32_t) {}
void CNetWork::OnPacket_020F(uint8_t, uint32_t) {}
void CNetWork::OnPacket_0211(uint8_t, uint32_t, uint32_t) {}
void CNetWork::OnPacket_0214(uint8_t /*result*/, const uint16_t* /*values7*/) {}
void CNetWork::OnPacket_0215(uint8_t, uint16_t, uint8_t) {}
void CNetWork::OnPacket_0216(uint8_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_0218(uint8_t, uint8_t) {}
void CNetWork::OnPacket_0219(uint8_t, uint8_t) {}
void CNetWork::OnPacket_021A(uint8_t, uint32_t) {}
void CNetWork::OnPacket_021B(uint8_t, uint8_t) {}
void CNetWork::OnPacket_021C(uint32_t, uint32_t) {}
void CNetWork::OnPacket_0220(uint8_t, uint8_t, uint16_t, float, float, float) {}
void CNetWork::OnPacket_0222(uint32_t, uint8_t) {}
void CNetWork::OnPacket_0224(uint32_t, uint8_t) {}
void CNetWork::OnPacket_0225(uint8_t /*count*/, const uint8_t* /*entries15*/) {}
void CNetWork::OnPacket_0226(uint32_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_0229(uint32_t, uint32_t) {}
// The last parameter is the packet reader itself, not a decoded value: the rest of the message has
// not been read yet when the call comes. The body leaves it unread, so the reader's position is
// the same after the call as before it. A body that does read it moves the caller's reader, since
// it is passed by reference.
void CNetWork::OnPacket_022E(uint8_t, uint8_t, CPacketReader& /*rest*/) {}
void CNetWork::OnPacket_022F(uint8_t, uint8_t, uint8_t, uint16_t) {}
void CNetWork::OnPacket_0233(uint8_t) {}
// The count here is 16 bits wide, where most of the other lists have a byte. A loop index of type
// uint8_t would wrap from 255 to 0 and never reach a count of 300; entry 300 at 74 bytes each
// starts at byte 22200.
void CNetWork::OnPacket_0234(uint16_t, uint16_t /*count*/, const uint8_t* /*entries74*/) {}
// One byte array and four arrays of 32-bit values come as separate pointers, with no count beside
// them. The 3 in the commented names is the only hint to their length, so index 2 would be the
// last.
void CNetWork::OnPacket_0235(uint8_t, uint8_t, const uint8_t* /*values3*/,
                             const uint32_t* /*values3a*/, const uint32_t* /*values3b*/,
                             const uint32_t* /*values3c*/, const uint32_t* /*values3d*/, uint32_t) {
}
void CNetWork::OnPacket_0236(uint32_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_0238(uint16_t, uint8_t, uint8_t, uint16_t, uint32_t, uint8_t) {}
void CNetWork::OnPacket_023A(float, const uint16_t* /*values4*/, const uint16_t* /*values15*/) {}
void CNetWork::OnPacket_023B(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint16_t) {}
void CNetWork::OnPacket_023C(uint8_t, uint8_t, uint32_t) {}
void CNetWork::OnPacket_023F(const uint16_t* /*values7*/) {}
void CNetWork::OnPacket_0240(uint32_t, uint8_t, uint8_t, uint32_t, uint32_t, uint32_t, uint32_t,
                             const uint8_t* /*values32*/) {}
void CNetWork::OnPacket_0251(uint16_t, const uint8_t* /*block32*/) {}
void CNetWork::OnPacket_0271(uint32_t, uint32_t) {}
void CNetWork::OnPacket_0272(uint32_t, uint32_t, uint32_t) {}
void CNetWork::OnPacket_0301(uint32_t, uint32_t, uint32_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_0302(uint32_t, uint32_t, uint32_t) {}
void CNetWork::OnPacket_0303(const CHAR_DETAILS_MSG& /*record*/) {}
void CNetWork::OnPacket_0304(uint32_t, uint32_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_0305(uint32_t, uint32_t) {}
void CNetWork::OnPacket_0307(const MSG_0307& /*list*/) {}
// The header's GROUND_ITEM_DROP is the form in which a dropped item from this message goes to the
// world. None is built here, so no drop is handed on.
void CNetWork::OnPacket_0401(const MSG_0401& /*record*/) {}
void CNetWork::OnPacket_0405(uint32_t, float, float, float, uint16_t, uint8_t, uint8_t, uint8_t,
                             uint8_t, uint8_t, uint8_t, uint8_t, const uint8_t* /*block17a*/,
                             const uint8_t* /*block17b*/, const char* /*text21*/) {}
void CNetWork::OnPacket_0451(uint8_t, uint8_t, uint8_t) {}
// The two bytes after the flags are named for single bits of it, the second with its sense turned
// round: "clear" means that a value other than zero stands for bit 7 not being set. With flags of
// 0x40, bit 6 is set and bit 7 is clear, so both would be nonzero.
void CNetWork::OnPacket_0501(uint32_t, uint8_t /*flags*/, uint8_t /*bit6*/, uint8_t /*bit7Clear*/,
                             uint16_t, float, float, float) {}
void CNetWork::OnPacket_0508(uint8_t /*kind*/, uint32_t, uint16_t, uint16_t, uint16_t, uint32_t,
                             uint32_t) {}
void CNetWork::OnPacket_0523(uint32_t, uint8_t, const char16_t* /*text*/) {}
void CNetWork::OnPacket_0570(uint32_t, uint8_t, uint32_t, uint32_t, const uint32_t* /*values10a*/,
                             const uint32_t* /*values10b*/) {}
void CNetWork::OnPacket_0502(const MSG_0502& /*record*/) {}
void CNetWork::OnPacket_0503(uint8_t, uint32_t, uint32_t, uint16_t, uint16_t, uint16_t) {}
void CNetWork::OnPacket_0504(uint32_t, uint8_t, uint32_t) {}
void CNetWork::OnPacket_0505(uint32_t, uint32_t, uint32_t, uint32_t) {}
void CNetWork::OnPacket_0506(uint32_t, uint8_t) {}
void CNetWork::OnPacket_0507(const MSG_0507& /*record*/) {}
void CNetWork::OnPacket_050A(uint32_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_050B(uint32_t, uint8_t, uint32_t) {}
void CNetWork::OnPacket_050C(uint32_t, uint32_t) {}
void CNetWork::OnPacket_050D(const MSG_050D& /*record*/) {}
void CNetWork::OnPacket_050E(uint32_t, uint8_t) {}
void CNetWork::OnPacket_050F(uint32_t, uint16_t, uint8_t, uint16_t, uint16_t, uint16_t) {}
void CNetWork::OnPacket_0510(uint32_t, uint32_t, uint16_t, uint8_t) {}
void CNetWork::OnPacket_0511(const MSG_0511& /*record*/) {}
// The same opening as 0513 below, but with six 16-bit values at the end instead of three. The two
// lists agree up to the eighth parameter, so a body carried over from 0513 would leave the last
// three values unused.
void CNetWork::OnPacket_0512(uint8_t, uint32_t, uint32_t, uint16_t, uint8_t, uint16_t, uint16_t,
                             uint16_t, uint16_t, uint16_t, uint16_t) {}
void CNetWork::OnPacket_0513(uint8_t, uint32_t, uint32_t, uint16_t, uint8_t, uint16_t, uint16_t,
                             uint16_t) {}
void CNetWork::OnPacket_0514(uint32_t, uint32_t, uint16_t, uint8_t, uint16_t, uint16_t, uint16_t) {}
void CNetWork::OnPacket_0515(uint32_t, uint32_t, uint16_t, uint16_t, uint16_t) {}
void CNetWork::OnPacket_0516(uint32_t, uint32_t, uint16_t, uint8_t) {}
void CNetWork::OnPacket_0517(uint8_t, uint32_t, uint32_t, uint16_t, uint8_t, uint16_t, uint16_t,
                             uint16_t) {}
void CNetWork::OnPacket_0518(const MSG_0518& /*record*/) {}
void CNetWork::OnPacket_0519(uint8_t, uint32_t, uint32_t, uint16_t, uint8_t, uint16_t, uint16_t,
                             uint16_t) {}
void CNetWork::OnPacket_051A(uint32_t, uint32_t, uint16_t, uint8_t, uint16_t, uint16_t, uint16_t) {}
void CNetWork::OnPacket_051B(uint32_t, uint32_t, uint16_t, uint16_t, uint16_t) {}
void CNetWork::OnPacket_051C(uint32_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_051F(uint32_t, uint32_t, uint32_t, uint32_t) {}
void CNetWork::OnPacket_0520(uint32_t, uint8_t) {}
void CNetWork::OnPacket_0521(uint32_t, uint32_t, uint32_t) {}
void CNetWork::OnPacket_0522(uint32_t, uint32_t) {}
// Twelve values of one type, told apart only by their place. Two swapped by mistake still compile,
// so the order has to be checked against the message's row and its decoder.
void CNetWork::OnPacket_0526(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                             uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void CNetWork::OnPacket_0531(uint8_t, uint32_t) {}
void CNetWork::OnPacket_0532(uint8_t, uint16_t, uint16_t) {}
void CNetWork::OnPacket_0534(const MSG_0534& /*record*/) {}
void CNetWork::OnPacket_0536(const MSG_0536& /*record*/) {}
void CNetWork::OnPacket_0537(const MSG_0537& /*record*/) {}
void CNetWork::OnPacket_0540(const MSG_0540& /*record*/) {}
void CNetWork::OnPacket_0541(const MSG_0541& /*record*/) {}
void CNetWork::OnPacket_0551(uint32_t, uint8_t, uint32_t, float, float, float) {}
void CNetWork::OnPacket_0554(uint8_t, uint8_t, uint32_t) {}
void CNetWork::OnPacket_0558(uint32_t, uint16_t, uint8_t) {}
void CNetWork::OnPacket_055B(uint8_t, const VALUE_GROUP*) {}
void CNetWork::OnPacket_055C(const MSG_055C& /*record*/) {}
void CNetWork::OnPacket_0601(const MSG_0601& /*record*/) {}
void CNetWork::OnPacket_0603(uint32_t, uint8_t, float, float) {}
void CNetWork::OnPacket_0605(uint8_t, uint32_t, uint32_t, uint16_t, uint16_t, uint16_t) {}
void CNetWork::OnPacket_0606(uint32_t, uint8_t, uint32_t) {}
void CNetWork::OnPacket_0607(uint32_t, uint16_t, uint8_t, uint16_t, uint16_t, uint16_t) {}
void CNetWork::OnPacket_0608(uint32_t, uint32_t, uint32_t) {}
void CNetWork::OnPacket_0609(uint32_t, uint8_t, uint8_t) {}
// Close to 0513 and 060D, but with one more byte between the two 32-bit values and the 16-bit one.
// Arguments passed on in the order of 060D would still convert without an error and shift by one:
// a 16-bit value of 300 put into the byte parameter becomes 44.
void CNetWork::OnPacket_060B(uint8_t, uint32_t, uint32_t, uint8_t, uint16_t, uint8_t, uint16_t,
                             uint16_t, uint16_t) {}
void CNetWork::OnPacket_060C(uint8_t, uint32_t, uint32_t, uint8_t, uint16_t, uint8_t, uint16_t,
                             uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) {}
void CNetWork::OnPacket_060D(uint8_t, uint32_t, uint32_t, uint16_t, uint8_t, uint16_t, uint16_t,
                             uint16_t) {}
void CNetWork::OnPacket_060E(uint32_t, uint32_t, uint16_t, uint8_t, uint16_t, uint16_t, uint16_t) {}
void CNetWork::OnPacket_060F(uint32_t, uint32_t, uint16_t, uint16_t, uint16_t) {}
void CNetWork::OnPacket_0610(uint32_t, uint32_t) {}
// One count stands before two pointers, and the parameters give no second count and no entry
// width. The widths have to be taken from the decoder before either array is walked.
void CNetWork::OnPacket_0701(uint8_t /*count*/, const uint8_t* /*first*/,
                             const uint8_t* /*second*/) {}
void CNetWork::OnPacket_0711(uint32_t, const SHOP_ITEM_ENTRY& /*entry*/) {}
void CNetWork::OnPacket_0805(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t,
                             uint8_t, uint32_t, const char* /*text21*/, uint8_t, uint8_t) {}
void CNetWork::OnPacket_0807(uint8_t, const ENHANCED_ITEM& /*item*/) {}
void CNetWork::OnPacket_0808(uint8_t /*result*/, uint8_t, uint8_t, const char* /*text21*/) {}
void CNetWork::OnPacket_080B(uint8_t /*result*/, const ENHANCED_ITEM& /*item*/) {}
void CNetWork::OnPacket_080D(uint8_t /*result*/, const ENHANCED_ITEM& /*item*/) {}
void CNetWork::OnPacket_080E(uint8_t /*result*/, const ENHANCED_ITEM& /*item*/) {}
void CNetWork::OnPacket_0816(const uint8_t* /*record104*/) {}
void CNetWork::OnPacket_0901(uint8_t /*count*/, const uint8_t* /*entries7*/) {}
void CNetWork::OnPacket_0906(uint8_t /*count*/, const uint8_t* /*entries3*/) {}
void CNetWork::OnPacket_0F01(uint8_t, uint16_t, uint16_t, uint8_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_0702(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint32_t) {}
void CNetWork::OnPacket_0703(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint32_t) {}
void CNetWork::OnPacket_0705(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_0706(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_0714(uint8_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_0801(const MSG_0801& /*record*/) {}
void CNetWork::OnPacket_0802(const MSG_0802& /*record*/) {}
void CNetWork::OnPacket_0803(const MSG_0803& /*record*/) {}
void CNetWork::OnPacket_0804(uint8_t, uint8_t) {}
void CNetWork::OnPacket_0806(uint8_t, uint8_t, uint8_t, const char*) {}
void CNetWork::OnPacket_0812(uint8_t, uint8_t, uint16_t) {}
void CNetWork::OnPacket_0813(uint8_t, uint8_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_0830(const uint8_t*, const uint8_t*, uint32_t) {}
void CNetWork::OnPacket_0831(uint32_t, const uint8_t*, const uint8_t*, const uint8_t*) {}
void CNetWork::OnPacket_0834(uint8_t, const char*, const char*) {}
void CNetWork::OnPacket_0835(uint8_t, uint8_t, uint8_t, const char*) {}
void CNetWork::OnPacket_0902(uint32_t, uint16_t) {}
void CNetWork::OnPacket_0903(uint32_t, uint16_t, uint8_t, uint8_t, uint32_t, uint32_t,
                             const uint8_t*) {}
void CNetWork::OnPacket_0905(uint16_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_0E01(uint32_t, uint8_t, uint16_t, float, float, float, uint16_t) {}
void CNetWork::OnPacket_0E03(uint32_t, uint8_t, float, float, float) {}
void CNetWork::OnPacket_0E05(uint8_t, uint32_t, uint32_t, uint16_t) {}
void CNetWork::OnPacket_0E06(uint8_t, uint32_t, uint32_t, uint16_t) {}
// The members come as an array of PARTY_MEMBER, so members[i] steps by whole records and needs no
// byte arithmetic, unlike the packed lists. 0B04 below takes a single record of the same type, and
// 0B0B and 0B0C repeat the pair, so a change to that type touches all four.
void CNetWork::OnPacket_0B01(uint8_t, uint8_t /*count*/, const PARTY_MEMBER* /*members*/) {}
void CNetWork::OnPacket_0B04(const PARTY_MEMBER& /*member*/) {}
void CNetWork::OnPacket_0B0B(uint8_t, uint8_t, uint8_t, uint16_t, uint8_t, uint8_t,
                             uint8_t /*count*/, const PARTY_MEMBER* /*members*/) {}
void CNetWork::OnPacket_0B0C(const PARTY_MEMBER& /*member*/) {}
// The trailing byte named "second" is shared by this operation and 0C01 to 0C09. It is the last
// parameter in each of them, after lists of different length, so its index differs from one to the
// next.
void CNetWork::OnPacket_0B08(uint32_t, uint8_t, uint8_t, uint8_t /*second*/) {}
void CNetWork::OnPacket_0C01(uint32_t, uint8_t, uint32_t, uint8_t /*second*/) {}
void CNetWork::OnPacket_0C02(uint32_t, uint8_t, uint32_t, uint8_t /*second*/) {}
void CNetWork::OnPacket_0C03(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t /*second*/) {}
void CNetWork::OnPacket_0C04(uint32_t, uint16_t, uint8_t, uint8_t /*second*/) {}
void CNetWork::OnPacket_0C05(uint32_t, uint16_t, uint8_t, uint8_t /*second*/) {}
void CNetWork::OnPacket_0C06(uint32_t, uint8_t /*second*/) {}
void CNetWork::OnPacket_0C07(uint32_t, uint16_t, float, float, float, uint8_t /*second*/) {}
void CNetWork::OnPacket_0C08(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t /*second*/) {}
void CNetWork::OnPacket_0C09(uint32_t, uint16_t, uint8_t /*second*/) {}
void CNetWork::OnPacket_0A03(uint32_t, uint8_t) {}
void CNetWork::OnPacket_0A05(uint8_t, uint8_t) {}
void CNetWork::OnPacket_0A06(uint8_t, uint8_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_0A07(uint8_t, uint8_t) {}
void CNetWork::OnPacket_0A08(uint8_t, uint32_t) {}
void CNetWork::OnPacket_0A09(const MSG_0A09& /*record*/) {}
void CNetWork::OnPacket_0A0A(uint8_t, uint8_t) {}
void CNetWork::OnPacket_0B03(uint8_t, uint32_t) {}
void CNetWork::OnPacket_0B09(const char*) {}
void CNetWork::OnPacket_0B0E(uint8_t, uint8_t, uint32_t, uint32_t, uint32_t) {}
void CNetWork::OnPacket_0B12(uint32_t, uint32_t, uint32_t, uint32_t) {}
void CNetWork::OnPacket_0B18(const char*) {}
void CNetWork::OnPacket_0B1C(uint32_t, uint32_t, uint32_t) {}
void CNetWork::OnPacket_0D07(const MSG_0D07& /*record*/) {}
// A list and its single-entry partner: 0D0F brings entries by pointer and count, and 0D10 one
// block whose size is part of its type. The same pairing shows with 29 bytes in 0D12 to 0D14, 28
// in 0D16 and 0D17, and 185 in 0D2F and 0D30. At 185 bytes an entry, a full count of 255 spans
// 47175 bytes.
void CNetWork::OnPacket_0D0F(uint8_t /*count*/, const uint8_t* /*entries50*/) {}
// The block is passed by value, so the operation has its own copy, which ends with the call. A
// pointer to it must not be kept. The const references used for the larger messages avoid the copy
// but belong to the caller.
void CNetWork::OnPacket_0D10(BYTE_BLOCK<50> /*block*/) {}
void CNetWork::OnPacket_0D12(uint8_t /*count*/, const uint8_t* /*entries29*/) {}
void CNetWork::OnPacket_0D13(uint8_t /*count*/, const uint8_t* /*entries29*/) {}
void CNetWork::OnPacket_0D14(uint8_t, BYTE_BLOCK<29> /*block*/) {}
void CNetWork::OnPacket_0D16(uint8_t /*count*/, const uint8_t* /*entries28*/) {}
void CNetWork::OnPacket_0D17(BYTE_BLOCK<28> /*block*/) {}
void CNetWork::OnPacket_0D19(uint8_t /*count*/, const uint8_t* /*entries29*/) {}
void CNetWork::OnPacket_0D21(uint8_t, uint32_t, uint8_t, const char* /*text25*/) {}
void CNetWork::OnPacket_0D24(uint8_t /*count*/, const uint8_t* /*entries4*/) {}
void CNetWork::OnPacket_0D29(const GUILD_ITEM& /*entry*/) {}
void CNetWork::OnPacket_0D2F(uint8_t /*count*/, const uint8_t* /*entries185*/) {}
void CNetWork::OnPacket_0D30(BYTE_BLOCK<185> /*block*/) {}
void CNetWork::OnPacket_0D31(const GUILD_ITEM& /*item*/, uint32_t) {}
void CNetWork::OnPacket_0D32(const GUILD_ITEM& /*item*/, uint32_t) {}
void CNetWork::OnPacket_0D34(uint8_t, uint32_t, uint8_t /*zero*/) {}
void CNetWork::OnPacket_0D35(uint8_t /*count*/, const uint8_t* /*entries2*/) {}
void CNetWork::OnPacket_0D37(uint8_t /*count*/, const uint8_t* /*entries9*/) {}
void CNetWork::OnPacket_0D01(uint8_t, uint32_t, uint8_t, const char*) {}
void CNetWork::OnPacket_0D02(uint32_t, const char*) {}
void CNetWork::OnPacket_0D06(uint8_t, uint32_t) {}
void CNetWork::OnPacket_0D08(uint8_t, uint32_t, uint8_t, const char*) {}
void CNetWork::OnPacket_0D0A(uint8_t, uint32_t) {}
void CNetWork::OnPacket_0D0C(uint8_t, uint32_t) {}
void CNetWork::OnPacket_0D20(uint8_t, const uint8_t*) {}
void CNetWork::OnPacket_0D25(uint8_t, uint16_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_0D26(uint16_t, uint8_t) {}
void CNetWork::OnPacket_0D27(uint32_t, uint32_t, uint32_t) {}
void CNetWork::OnPacket_0D28(uint8_t, uint8_t) {}
void CNetWork::OnPacket_0D33(uint32_t, uint32_t) {}

// Chat, friends, shops, duel, point shop, war mode, mail, gamble, bank, events and GM
// administration.
void CNetWork::OnPacket_1101(uint8_t, uint8_t, uint32_t, uint8_t, const char16_t*) {}
// Names come as char and the text as char16_t, so one message carries two character types. They
// cannot be joined directly: the name has to be converted to 16-bit text first.
void CNetWork::OnPacket_1102(uint8_t, uint8_t, uint8_t, const char*, uint8_t, const char16_t*) {}
void CNetWork::OnPacket_1107(uint32_t, uint8_t, const char16_t*) {}
void CNetWork::OnPacket_110A(uint32_t, uint16_t) {}
void CNetWork::OnPacket_110B(uint32_t, const char*) {}
void CNetWork::OnPacket_1111(const char*, uint8_t, const char16_t*) {}
void CNetWork::OnPacket_1112(const char16_t*) {}
void CNetWork::OnPacket_2101(uint8_t, const uint8_t*) {}
void CNetWork::OnPacket_2102(const MSG_2102&) {}
void CNetWork::OnPacket_2103(uint16_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_2104(uint16_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_2201(FRIEND_ENTRY) {}
void CNetWork::OnPacket_2202(const char*) {}
void CNetWork::OnPacket_2204(uint32_t, uint8_t, const char*) {}
void CNetWork::OnPacket_2206(uint32_t, uint8_t, const char16_t*) {}
void CNetWork::OnPacket_2207(uint32_t, uint8_t) {}
void CNetWork::OnPacket_2208(BLOCK_ENTRY) {}
void CNetWork::OnPacket_2209(uint32_t, const char*) {}
void CNetWork::OnPacket_220B(uint32_t, uint8_t, const char16_t*) {}
void CNetWork::OnPacket_220D(uint8_t, uint8_t, const char*) {}
void CNetWork::OnPacket_2305(uint8_t, uint8_t, uint8_t, uint32_t) {}
void CNetWork::OnPacket_2307(uint8_t, uint32_t) {}
void CNetWork::OnPacket_2308(uint8_t, uint8_t, uint32_t) {}
void CNetWork::OnPacket_2309(uint8_t, uint32_t) {}
void CNetWork::OnPacket_230B(uint8_t, const uint8_t*) {}
void CNetWork::OnPacket_230D(uint8_t, const MSG_230D&) {}
void CNetWork::OnPacket_230E(uint8_t, uint8_t) {}
void CNetWork::OnPacket_2401(uint32_t, uint32_t) {}
void CNetWork::OnPacket_2402(uint8_t, uint32_t) {}
void CNetWork::OnPacket_2403(float, float) {}
void CNetWork::OnPacket_2406(uint8_t, uint32_t) {}
void CNetWork::OnPacket_2407(uint32_t, uint8_t) {}
void CNetWork::OnPacket_2501(uint32_t, uint32_t) {}
void CNetWork::OnPacket_2502(uint8_t, uint32_t) {}
void CNetWork::OnPacket_2503(float, float, uint32_t) {}
void CNetWork::OnPacket_2506(uint8_t, uint32_t) {}
void CNetWork::OnPacket_2601(uint32_t, uint8_t, const uint8_t*) {}
void CNetWork::OnPacket_2602(uint8_t, uint32_t, const char*, uint32_t, uint32_t, uint8_t,
                             const uint8_t*, uint8_t) {}
void CNetWork::OnPacket_2603(uint8_t, const char*, uint32_t, const char*, uint32_t, uint32_t) {}
void CNetWork::OnPacket_2604(const char*, const char*, uint8_t, uint8_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_2606(uint8_t, uint8_t, uint8_t, uint8_t) {}
// As with 022E, the reader is handed over with the part after the decoded bytes still unread, and
// this body takes nothing from it.
void CNetWork::OnPacket_2607(uint8_t, uint8_t, uint8_t, CPacketReader&) {}
void CNetWork::OnPacket_2609(uint8_t) {}
void CNetWork::OnPacket_260C(uint32_t, uint8_t, const uint8_t*) {}
void CNetWork::OnPacket_2610(uint8_t, uint32_t, const char*) {}
void CNetWork::OnPacket_2611(uint8_t, uint32_t, uint32_t) {}
void CNetWork::OnPacket_2701(uint8_t, uint8_t, uint8_t, uint8_t, uint16_t, uint32_t, uint32_t,
                             uint32_t, uint32_t, uint32_t, uint32_t, const char*) {}
void CNetWork::OnPacket_2702(uint8_t, uint8_t, uint8_t, uint8_t, uint16_t, uint32_t, uint32_t,
                             uint32_t, uint32_t, uint32_t, uint32_t, const char*) {}
void CNetWork::OnPacket_2A01(const MAIL_LIST_MSG&) {}
void CNetWork::OnPacket_2A03(const MSG_2A03&) {}
// Takes the record type of 2A03, not one of its own, so a field added to MSG_2A03 for one of the
// two messages also changes what the other receives.
void CNetWork::OnPacket_2A04(const MSG_2A03&) {}
void CNetWork::OnPacket_2A05(const MSG_2A05&) {}
void CNetWork::OnPacket_3102(uint8_t, uint32_t, uint32_t) {}
void CNetWork::OnPacket_3103(uint8_t, const uint8_t*, uint8_t, uint32_t, uint8_t) {}
void CNetWork::OnPacket_3107(uint8_t, uint8_t, uint32_t) {}
void CNetWork::OnPacket_B101(uint8_t, uint8_t, uint8_t, uint8_t) {}
void CNetWork::OnPacket_B102(const char*) {}
void CNetWork::OnPacket_B103(uint8_t, uint32_t) {}
void CNetWork::OnPacket_B106(uint8_t, const uint8_t*) {}
void CNetWork::OnPacket_E103(uint8_t, const char*, uint32_t, uint32_t) {}
void CNetWork::OnPacket_E104(uint32_t, uint32_t, const char*, const char*, uint8_t, const char*,
                             const char*, const char*, uint32_t, uint32_t, uint32_t, uint32_t,
                             uint8_t, uint32_t) {}
void CNetWork::OnPacket_E106(uint32_t, uint32_t, uint8_t, uint32_t, const char*) {}
// The last two values are 64 bits wide. Kept in a uint32_t they would lose their upper half:
// 4294967297 would become 1.
void CNetWork::OnPacket_E108(uint32_t, uint32_t, uint8_t, uint32_t, uint32_t, uint32_t, uint64_t,
                             uint64_t) {}
void CNetWork::OnPacket_E110(TARGET_INFO_MSG) {}
void CNetWork::OnPacket_E111(uint32_t) {}
void CNetWork::OnPacket_F106(uint16_t, const char16_t*) {}
void CNetWork::OnPacket_F107(const uint8_t*) {}
void CNetWork::OnPacket_F109(const char*) {}
void CNetWork::OnPacket_F201(uint16_t, uint32_t, uint32_t, const char*, uint16_t, const char16_t*) {
}
void CNetWork::OnPacket_F603(const char*) {}
void CNetWork::OnPacket_F901(const MSG_F901&) {}
void CNetWork::OnPacket_F906(const char16_t*) {}
void CNetWork::OnPacket_F907(const char16_t*) {}
void CNetWork::OnPacket_F908(const char16_t*) {}
void CNetWork::OnPacket_F909(const char16_t*) {}
void CNetWork::OnPacket_F90A(const char16_t*) {}
void CNetWork::OnPacket_F90C(uint32_t, uint16_t, float, float, float) {}
void CNetWork::OnPacket_F90F(const MSG_F90F&) {}
void CNetWork::OnPacket_FA07(const char16_t*) {}
// A 16-bit value and three floats without the leading 32-bit value that FA09, FA0A, FA11, FA24 and
// FA37 have. Those five share one parameter list, so a common helper fits them but not this one.
void CNetWork::OnPacket_FA08(uint16_t, float, float, float) {}
void CNetWork::OnPacket_FA09(uint32_t, uint16_t, float, float, float) {}
void CNetWork::OnPacket_FA0A(uint32_t, uint16_t, float, float, float) {}
void CNetWork::OnPacket_FA11(uint32_t, uint16_t, float, float, float) {}
void CNetWork::OnPacket_FA24(uint32_t, uint16_t, float, float, float) {}
void CNetWork::OnPacket_FA35(const char16_t*) {}
void CNetWork::OnPacket_FA36(uint32_t) {}
void CNetWork::OnPacket_FA37(uint32_t, uint16_t, float, float, float) {}
void CNetWork::OnPacket_FA39(uint8_t, uint32_t) {}

// Messages that are read and dropped.
void CNetWork::OnPacket_0230(uint16_t /*value*/) {}
void CNetWork::OnPacket_0E04(uint32_t /*value*/) {}
void CNetWork::OnPacket_B104(uint32_t /*value*/) {}
void CNetWork::OnPacket_F80B(uint16_t /*value*/) {}
void CNetWork::OnPacket_F80C(uint16_t /*value*/) {}
void CNetWork::OnPacket_F80F(uint16_t /*value*/) {}
void CNetWork::OnPacket_F810(uint16_t /*value*/) {}
// The length is in bytes, as the pointer type shows, and comes first. It counts up to 65535, and
// nothing is read even when it is zero.
void CNetWork::OnPacket_A303(uint16_t /*length*/, const uint8_t* /*bytes*/) {}
void CNetWork::OnPacket_0403(uint8_t, uint8_t) {}
void CNetWork::OnPacket_0D0B(uint32_t, uint8_t, uint8_t, const char*) {}
