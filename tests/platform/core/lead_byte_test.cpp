/*
 * Checks which bytes begin a two-byte character, both for a code page given by number and for the
 * current ANSI code page.
 */
#include <gtest/gtest.h>

#include "platform/core/code_page.h"
#include "platform/core/lead_byte.h"

namespace plat {
namespace {

TEST(LeadByteTest, LeadBytesFollowTheCodePage) {
    // The 949 rows test both ends of the range: 0x81 and 0xFE are in, 0x80 and 0xFF are out.
    const struct {
        uint32_t codePage;
        uint8_t byte;
        bool lead;
    } cases[] = {
        {949, 0xB0, true},  {949, 0x81, true},   {949, 0xFE, true},    {949, 0x80, false},
        {949, 0xFF, false}, {949, 'a', false},   {932, 0x9F, true},    {932, 0xA0, false},
        {932, 0xE0, true},  {1252, 0xB0, false}, {65001, 0xC3, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDbcsLeadByte(c.codePage, c.byte), c.lead) << c.codePage << " " << int{c.byte};
    }
    ASSERT_TRUE(SetAnsiCodePage(kCodePageKorean));
    EXPECT_TRUE(IsDbcsLeadByte(0xB0));
    // Undoes the process-wide setting, so that later tests do not inherit it.
    ResetAnsiCodePage();
    EXPECT_FALSE(IsDbcsLeadByte(0xB0));
}

}  // namespace
}  // namespace plat
