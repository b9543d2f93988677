// The layouts of the server messages whose handler call passes every field as it stands, in the
// order the protocol gives them. Lists are filled to their capacity.

#include "tests/support/message_layout.h"

namespace velmor::test {

namespace {

// One item record of the item messages.
#define ITEM "(5*u8 u16 u8 u16 5*u32 t27 6*u32 t21)"

}  // namespace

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
};

#undef ITEM

}  // namespace velmor::test
