// The layouts of the server messages whose handler call passes every field as it stands, in the
// order the protocol gives them. Lists are filled to their capacity, or as far as a frame holds.

#include "tests/support/message_layout.h"

namespace velmor::test {

namespace {

// One item record of the item messages.
#define ITEM "(5*u8 u16 u8 u16 5*u32 t27 6*u32 t21)"

// A party member without buffs and one with three; the name is a block in 0x0B01.
#define MEMBER(NAME, BUFFS) "u32 " NAME " u16 u8 6*u32 u16 3*u32 " BUFFS
// A member's record closes with a buff count and that many buff records, so with a count of 0
// nothing follows the count byte. MEMBER pastes this text in as its last part, and whatever field
// comes next starts right after that byte. The 0x0B01 and 0x0B0B rows alternate it with
// THREE_BUFFS: 4 pairs make the 8 members of the first, 16 pairs the 32 of the second. Members of
// two lengths side by side mean that a reader has to follow each count; stepping by one fixed
// member size would lose its place.
#define NO_BUFFS "u8=0"
// The count and the repeat are two separate numbers in the text and have to be changed together.
// One buff takes 2 + 1 + 4 = 7 bytes, so this tail is 1 + 3 * 7 = 22 bytes long, against the
// single byte of NO_BUFFS. Neighbouring string literals are joined with nothing added between
// them, so the space that parts this text from the fields before it comes from the end of MEMBER's
// own literal. In 0x0B04 and 0x0B0C the message ends with the third buff.
#define THREE_BUFFS "u8=3 3*(u16 u8 u32)"

// One item of the guild storage.
#define GUILD_ITEM "3*u8 u16 6*u32 u8 u16 5*u32 b27 t21"

// A chat text at its capacity of 128 UTF-16 units, read exactly and bounded; a memo at its 51.
#define CHAT_TEXT "u8=128 128*u16"
// The count is in UTF-16 units while the text field after it is in bytes: 128 units * 2 = 256.
// Both forms of the chat text therefore take the same 1 + 256 = 257 bytes on the wire and differ
// only in how the text is read. A new capacity has to change both numbers here, for example 64
// with t128, and the two numbers of CHAT_TEXT as well. The rows 0x1108 and 0xF104 use this form,
// each after a t21 field and as the last part of the message.
#define CHAT_TEXT_BOUNDED "u8=128 t256"
// The 51 stands twice, as the value of the count byte and as the number of units that follow, and
// the two must stay equal. The whole memo is 1 + 51 * 2 = 103 bytes. It closes each row that uses
// it (0x2201, 0x2206, 0x2208 and 0x220B), so no field has to be found behind it. The literal in
// front must end in a space: without it the join in 0x2209's neighbour 0x2208 would read
// "t21u8=51" as one word instead of two fields.
#define MEMO "u8=51 51*u16"
// A text of which the handler gets only the units.
#define UNITS_ONLY "~u8=255 255*u16"

// One character entry of the 0x0106 layout.
#define CHAR_ENTRY "4*u8 u16 6*u32 u8 t21 u8 u16 5*u32 b27"

// A position message.
#define POSITION "u32 u16 3*f32"

}  // namespace

// Each row pairs a message number with its layout text. "=" fixes a field's value, which is often
// the count of a list: 0x0D0F sends 160 and then 160 blocks. It need not be one: in 0x0214 the
// value 1 stands before seven u16. A list's count and repeat must agree, also where a group holds
// two records, as in 0x0B01 with 8 for 4 pairs. The longest list of units, 0xF106, takes 2 + 4094
// * 2 = 8190 bytes. In 0x1112 the "~" touches CHAT_TEXT and so marks its count byte. Rows are
// grouped by subject, not sorted: 0x0F01 precedes 0x0A03.
const std::vector<MessageLayout> kPlainServerLayouts = {
    // World and items.
    {0x0201, "u32 u8 u16 5*u32 b540 u32 u32 u32"},
    {0x0204, "u32 2*" ITEM " u32"},
    {0x0205, "u8=0 u8 u8 u8 u8 u16 7*u32 u8 u16 5*u32 b27 t21"},
    {0x0206, "5*u8"},
    {0x0207, "u32 u32"},
    {0x0208, "6*u16"},
    {0x0209, "u8 u8 u16 u8"},
    {0x020A, "u8 u8"},
    {0x020B, "u32 u16 3*f32"},
    {0x020C, "u8 u32"},
    {0x020D, "u8 u32"},
    {0x020E, "u8 u32"},
    {0x020F, "u8 u32"},
    {0x0211, "u8 u32 u32"},
    {0x0214, "u8=1 7*u16"},
    {0x0215, "u8=1 u16 u8"},
    {0x0216, "3*u8"},
    {0x0218, "u8 u8"},
    {0x0219, "u8 u8"},
    {0x021A, "u8 u32"},
    {0x021B, "u8 u8"},
    {0x021C, "u32 u32"},
    {0x0220, "u8 u8 u16 3*f32"},
    {0x0222, "u32 u8"},
    {0x0224, "u32 u8"},
    {0x0225, "u8=4 4*b15"},
    {0x0226, "u32 4*u8"},
    {0x0229, "u32 u32"},
    {0x022F, "3*u8 u16"},
    {0x0234, "u16 u16=5 5*b74"},
    {0x0235, "u8 u8 3*u8 3*u32 3*u32 3*u32 3*u32 u32"},
    {0x0236, "u32 5*u8"},
    {0x0238, "u16 u8 u8 u16 u32 u8"},
    {0x023A, "f32 4*u16 15*u16"},
    {0x023B, "5*u8 u16"},
    {0x023C, "u8 u8 u32"},
    {0x023F, "7*u16"},
    {0x0240, "u32 u8 u8 4*u32 32*u8"},
    {0x0251, "u16 b32"},
    {0x0271, "u32 u32"},
    {0x0272, "3*u32"},
    // Character details.
    {0x0301, "3*u32 u8 u8"},
    {0x0302, "3*u32"},
    {0x0303, "u32 11*u8 u32 17*(u8 u8 u8) b540 t21 u8 u32 b24 t25"},
    {0x0304, "u32 u32 u8 u8"},
    {0x0305, "u32 u32"},
    {0x0307, "u8=17 17*(u8 u8 u8 u16 b24 t21 3*(u8 u32 u32))"},
    // Group 0x04.
    {0x0401, "u32 4*u8 4*u32"},
    {0x0403, "u8 u8"},
    {0x0405, "u32 3*f32 u16 7*u8 b17 b17 t21"},
    {0x0451, "3*u8"},
    // Player actions and combat.
    {0x0502, "u8 u32 u32 u16 u16 u16"},
    {0x0503, "u8 u32 u32 3*u16"},
    {0x0504, "u32 u8 u32"},
    {0x0505, "4*u32"},
    {0x0506, "u32 u8"},
    {0x0507, "u32 4*u8 b27 b24"},
    {0x0508, "u32 3*u16 u32 u32"},
    {0x050A, "u32 5*u8"},
    {0x050B, "u32 u8 u32"},
    {0x050C, "u32 u32"},
    {0x050D, "u32 u16 u8"},
    {0x050E, "u32 u8"},
    {0x050F, "u32 u16 u8 3*u16"},
    {0x0510, "u32 u32 u16 u8"},
    {0x0511, "u8 u32 u32 u16 u8 u16 u16 u16 u8"},
    {0x0512, "u8 u32 u32 u16 u8 6*u16"},
    {0x0513, "u8 u32 u32 u16 u8 3*u16"},
    {0x0514, "u32 u32 u16 u8 3*u16"},
    {0x0515, "u32 u32 3*u16"},
    {0x0516, "u32 u32 u16 u8"},
    {0x0517, "u8 u32 u32 u16 u8 3*u16"},
    {0x0518, "u8 u32 u32 u16 u8 6*u16"},
    {0x0519, "u8 u32 u32 u16 u8 3*u16"},
    {0x051A, "u32 u32 u16 u8 3*u16"},
    {0x051B, "u32 u32 3*u16"},
    {0x051C, "u32 u8 u8"},
    {0x051D, "u32 u8 u32 u32"},
    {0x051E, "u32 3*u16 u32 u32"},
    {0x051F, "4*u32"},
    {0x0520, "u32 u8"},
    {0x0521, "3*u32"},
    {0x0522, "u32 u32"},
    {0x0524, "u32 u8 u16"},
    {0x0526, "12*u32"},
    {0x0531, "u8 u32"},
    {0x0532, "u8 u16 u16"},
    {0x0534, "u32 u16 u8"},
    {0x0536, "u32 u8"},
    {0x0537, "u32 u16 u16 u8"},
    {0x0540, "u32 u32 u16 u8"},
    {0x0541, "u8 u32 u32 u16 u8 u16 u16 u16 u8"},
    {0x0551, "u32 u8 u32 3*f32"},
    {0x0554, "u8 u8 u32"},
    {0x0558, "u32 u16 u8"},
    {0x055B, "u8 3*(u8 u32 u32)"},
    {0x055C, "15*(u8 u32 u32)"},
    // Monsters.
    {0x0601, "u32 u8 u16 u32 u32"},
    {0x0603, "u32 u8 f32 f32"},
    {0x0605, "u8 u32 u32 3*u16"},
    {0x0606, "u32 u8 u32"},
    {0x0607, "u32 u16 u8 3*u16"},
    {0x0608, "3*u32"},
    {0x0609, "u32 u8 u8"},
    {0x060B, "u8 u32 u32 u8 u16 u8 3*u16"},
    {0x060C, "u8 u32 u32 u8 u16 u8 6*u16"},
    {0x060D, "u8 u32 u32 u16 u8 3*u16"},
    {0x060E, "u32 u32 u16 u8 3*u16"},
    {0x060F, "u32 u32 3*u16"},
    {0x0610, "u32 u32"},
    // NPC shop.
    {0x0701, "u8=20 20*(u8 u8)"},
    {0x0702, "6*u8 u32"},
    {0x0703, "6*u8 u32"},
    {0x0705, "7*u8"},
    {0x0706, "7*u8"},
    {0x0707, "u8=3 u8 u8 u8 u8 u16 7*u32 u8 u16 5*u32 b27 t21"},
    {0x0714, "3*u8"},
    // Item enhancement.
    {0x0801, "7*u8 u32 u32 u8 u8 u32 u32"},
    {0x0802, "4*u8 b6 b6 b24 b6 u32"},
    {0x0803, "3*u8 7*u32"},
    {0x0804, "u8 u8"},
    {0x0806, "3*u8 t21"},
    {0x0807, "5*u8 u16 6*u32 u8 t21 u8"},
    {0x0808, "u8=0 u8 u8 t21"},
    {0x080B, "u8=0 4*u8 u16 6*u32 u8 t21 u8"},
    {0x080C, "u8=0 4*u8 u16 6*u32 u8 t21 u8"},
    {0x080D, "u8=0 4*u8 u16 6*u32 u8 t21 u8"},
    {0x080E, "u8=0 4*u8 u16 6*u32 u8 t21 u8"},
    {0x0812, "u8 u8 u16"},
    {0x0813, "4*u8"},
    {0x0816, "b104"},
    {0x0830, "10*u8 10*u8 u32"},
    {0x0831, "u32 25*u8 25*u8 25*u8"},
    {0x0834, "u8 t21 t21"},
    {0x0835, "3*u8 t21"},
    // Quests.
    {0x0901, "u8=255 255*b7"},
    {0x0902, "u32 u16"},
    {0x0903, "u32 u16 u8 u8 u32 u32 15*u8"},
    {0x0905, "u16 u8 u8"},
    {0x0906, "u8=255 255*b3"},
    // NPCs.
    {0x0E01, "u32 u8 u16 3*f32 u16"},
    {0x0E03, "u32 u8 3*f32"},
    {0x0E05, "u8 u32 u32 u16"},
    {0x0E06, "u8 u32 u32 u16"},
    // Priest services.
    {0x0F01, "u8=1 u16 u16 u8 u8 u8"},
    // Trade.
    {0x0A03, "u32 u8"},
    {0x0A05, "u8 u8"},
    {0x0A06, "4*u8"},
    {0x0A07, "u8 u8"},
    {0x0A08, "u8 u32"},
    {0x0A09, "4*u8 u16 u32 u32 u16 5*u32 b27 b24 t21"},
    {0x0A0A, "u8 u8"},
    // Party.
    {0x0B01, "u8 u8=8 4*(" MEMBER("b21", NO_BUFFS) " " MEMBER("b21", THREE_BUFFS) ")"},
    {0x0B03, "u8 u32"},
    {0x0B04, MEMBER("t21", THREE_BUFFS)},
    {0x0B08, "u32 u8 u8"},
    {0x0B09, "t21"},
    {0x0B0B, "3*u8 u16 u8 u8 u8=32 16*(u16 " MEMBER("t21", NO_BUFFS) " u16 " MEMBER(
                 "t21", THREE_BUFFS) ")"},
    {0x0B0C, "u16 " MEMBER("t21", THREE_BUFFS)},
    {0x0B0E, "u8 u8 3*u32"},
    {0x0B12, "4*u32"},
    {0x0B15, "u8 u32"},
    {0x0B18, "t21"},
    {0x0B1C, "3*u32"},
    // Party lists, both messages of each pair.
    {0x0C01, "u32 u8 u32"},
    {0x0C02, "u32 u8 u32"},
    {0x0C03, "4*u32"},
    {0x0C04, "u32 u16 u8"},
    {0x0C05, "u32 u16 u8"},
    {0x0C06, "u32"},
    {0x0C07, "u32 u16 3*f32"},
    {0x0C08, "4*u32"},
    {0x0C09, "u32 u16"},
    {0x0C0A, "u32 u8 u32"},
    {0x0C0B, "u32 u8 u32"},
    {0x0C0C, "4*u32"},
    {0x0C0D, "4*u32"},
    {0x0C0E, "u32 u16 u8"},
    {0x0C10, "u32 u16 u8"},
    {0x0C11, "u32"},
    {0x0C12, "u32 u16 3*f32"},
    {0x0C13, "u32 u16"},
    {0x0C14, "u32 u8 u8"},
    // Guild.
    {0x0D01, "u8 u32 u8 t25"},
    {0x0D02, "u32 t25"},
    {0x0D06, "u8 u32"},
    {0x0D08, "u8 u32 u8 t25"},
    {0x0D0A, "u8 u32"},
    {0x0D0B, "u32 u8 u8 t21"},
    {0x0D0C, "u8 u32"},
    {0x0D0F, "u8=160 160*b50"},
    {0x0D10, "b50"},
    {0x0D12, "u8=255 255*b29"},
    {0x0D13, "u8=255 255*b29"},
    {0x0D14, "u8 b29"},
    {0x0D16, "u8=255 255*b28"},
    {0x0D17, "b28"},
    {0x0D19, "u8=255 255*b29"},
    {0x0D20, "u8 b130"},
    {0x0D22, "u32 t25"},
    {0x0D24, "u8=255 255*b4"},
    {0x0D25, "u8 u16 u8 u8"},
    {0x0D26, "u16 u8"},
    {0x0D27, "3*u32"},
    {0x0D28, "u8 u8"},
    {0x0D2F, "u8=44 44*b185"},
    {0x0D30, "b185"},
    {0x0D31, GUILD_ITEM " u32"},
    {0x0D32, GUILD_ITEM " u32"},
    {0x0D33, "u32 u32"},
    {0x0D35, "u8=255 255*b2"},
    {0x0D37, "u8=255 255*b9"},
    // Chat.
    {0x1101, "u32 " CHAT_TEXT},
    {0x1102, "u8 t21 " CHAT_TEXT},
    {0x1103, "t21 " CHAT_TEXT},
    {0x1104, "t21 " CHAT_TEXT},
    {0x1105, "u32 " CHAT_TEXT},
    {0x1107, "u32 " CHAT_TEXT},
    {0x1108, "t21 " CHAT_TEXT_BOUNDED},
    {0x1109, "u8=0 u32 " CHAT_TEXT},
    {0x110A, "u32 u16"},
    {0x110B, "u32 t32"},
    {0x1111, "t21 " CHAT_TEXT},
    {0x1112, "~u32 ~" CHAT_TEXT},
    // Group 0x21.
    {0x2101, "u8=255 255*b13"},
    {0x2102, "u32 u8"},
    {0x2103, "u16 u8 u8"},
    {0x2104, "u16 u8 u8"},
    // Friends and blocking.
    {0x2201, "~u8=1 u32 u8 u8 t21 " MEMO},
    {0x2202, "t21"},
    {0x2204, "u32 u8 t21"},
    {0x2206, "u32 " MEMO},
    {0x2207, "u32 u8"},
    {0x2208, "~u8=1 u32 t21 " MEMO},
    {0x2209, "u32 t21"},
    {0x220B, "u32 " MEMO},
    {0x220D, "~u8=1 u8 u8 t21"},
    // Personal shops.
    {0x2305, "3*u8 u32"},
    {0x2307, "u8 u32"},
    {0x2308, "u8 u8 u32"},
    {0x2309, "u8 u32"},
    {0x230B, "u8=20 20*b112"},
    {0x230D, "u8=1 u32 7*u8 u16 b24 t21"},
    {0x230E, "u8 u8"},
    // Duel, and the duel stake trade on the trade messages.
    {0x2401, "u32 u32"},
    {0x2402, "u8 u32"},
    {0x2403, "f32 f32"},
    {0x2406, "u8 u32"},
    {0x2407, "u32 u8"},
    {0x2409, "u8 u8"},
    {0x240A, "4*u8"},
    {0x240B, "u8 u8"},
    {0x240C, "u8 u32"},
    {0x240D, "4*u8 u16 u32 u32 u16 5*u32 b27 b24 t21"},
    // Group 0x25.
    {0x2501, "u32 u32"},
    {0x2502, "u8 u32"},
    {0x2503, "f32 f32 u32"},
    {0x2506, "u8 u32"},
    // Point shop and gifts.
    {0x2601, "u32 u8=255 255*b29"},
    {0x2602, "u8=0 u32 t21 u32 u32 u8=24 24*b62"},
    {0x2603, "u8=0 t21 u32 t21 u32 u32"},
    {0x2604, "t21 t21 u8=0"},
    {0x2606, "~u8=1 4*u8"},
    {0x2607, "3*u8"},
    {0x2609, "~u8=1 u8"},
    {0x260C, "u32 u8=255 255*b25"},
    {0x2610, "u8=0 u32 t21"},
    {0x2611, "u8 u32 u32"},
    // Group 0x27.
    {0x2701, "~u8=1 3*u8 u16 6*u32 u8 t21"},
    {0x2702, "3*u8 u16 6*u32 u8 t21"},
    // War mode.
    {0x2901, "u8=17 17*(" CHAR_ENTRY ")"},
    {0x2902, "u32 u16 3*u32 7*u16"},
    {0x2906, "u8=17 17*(" CHAR_ENTRY ")"},
    // Mail box.
    {0x2A01, "u32 u8=10 u32 10*t350"},
    {0x2A03, "u8 u64"},
    {0x2A04, "u8 u64"},
    {0x2A05, "t354"},
    // Gamble.
    {0x3102, "u8 u32 u32"},
    {0x3103, "u8 b9 u8 u32 u8"},
    {0x3107, "u8 u8 u32"},
    // Bank.
    {0xB101, "~u8=1 4*u8"},
    {0xB102, "t4"},
    {0xB103, "u8 u32"},
    {0xB106, "u8=107 107*b76"},
    // Events.
    {0xE103, "u8 u32 u32 t1000"},
    {0xE104, "u32 u32 t500 t1000 u8 t1000 t2000 t1000 u32 4*u32 ~u8 u8"},
    {0xE106, "u32 u32 u8 u32 t4000"},
    {0xE108, "u32 u32 u8 3*u32 u64 u64"},
    {0xE110, "15*u32"},
    {0xE111, "u32"},
    // GM and administration.
    {0xF101, "u32 " CHAT_TEXT},
    {0xF102, "u8 t21 " CHAT_TEXT},
    {0xF103, "t21 " CHAT_TEXT},
    {0xF104, "t21 " CHAT_TEXT_BOUNDED},
    {0xF105, "u32 " CHAT_TEXT},
    {0xF106, "u16=4094 4094*u16"},
    {0xF107, "b42"},
    {0xF109, "t21"},
    {0xF10A, "~u32 ~" CHAT_TEXT},
    {0xF201, "u16 u32 u32 t21 u16=300 300*u16"},
    {0xF603, "~u8=255 t255"},
    {0xF901, "u8 u16 u32 u32 10*u16 3*u8 u8=100 100*(3*u8 u16 b24 t21)"},
    {0xF906, UNITS_ONLY},
    {0xF907, UNITS_ONLY},
    {0xF908, UNITS_ONLY},
    {0xF909, UNITS_ONLY},
    {0xF90A, UNITS_ONLY},
    {0xF90C, POSITION},
    {0xF90F, "u8 u32"},
    {0xFA07, UNITS_ONLY},
    {0xFA08, "u16 3*f32"},
    {0xFA09, POSITION},
    {0xFA0A, POSITION},
    {0xFA11, POSITION},
    {0xFA12, POSITION},
    {0xFA24, POSITION},
    {0xFA35, UNITS_ONLY},
    {0xFA36, "u32"},
    {0xFA37, POSITION},
    {0xFA39, "u8 u32"},
};

#undef CHAR_ENTRY
#undef CHAT_TEXT
#undef CHAT_TEXT_BOUNDED
#undef GUILD_ITEM
#undef ITEM
#undef MEMBER
#undef NO_BUFFS
#undef POSITION
#undef THREE_BUFFS
#undef UNITS_ONLY
#undef MEMO

}  // namespace velmor::test
