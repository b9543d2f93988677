#include <gtest/gtest.h>

#include <string>

#include "platform/core/crt_rand.h"
#include "tests/tables/text/chat_fixture.h"

namespace text_test {
namespace {

class GarbleTest : public ChatLogTest {
protected:
    std::u16string Garble(uint8_t first, uint8_t second, const std::u16string& source) {
        host_.garble[0] = first;
        host_.garble[1] = second;
        char16_t out[kChatLineUnits];
        std::fill(std::begin(out), std::end(out), u'z');
        GarbleChatText(source.c_str(), out);
        EXPECT_EQ(out[kChatLineUnits - 1], 0);
        return out;
    }
};

TEST_F(GarbleTest, TheLevelDecidesHowMuchIsGarbled) {
    const struct {
        uint8_t first, second;
        std::u16string out;
    } cases[] = {
        // After srand(1) the generator gives 41, 18467, 6334, 26500, 19169, 15724, 11478,
        // 29358, 26962, 24464.
        {3, 0, u"abcdefghij"}, {0, 3, u"abcdefghij"},  // the larger level counts
        {0, 0, u"~~~~~~~~~~"}, {4, 0, u"~~~~~~~~~~"},  //
        {1, 0, u"~~~~~~gh~~"},                         // rand() % 3 != 0
        {2, 1, u"a~cd~f~h~~"},                         // rand() % 100 > 60
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
        plat::Srand(1);
        EXPECT_EQ(Garble(c.first, c.second, u"abcdefghij"), c.out);
    }
}

TEST_F(GarbleTest, GarbledWideCharactersBecomeMessagesThatOverlap) {
    SystemMessages().Set(5092, u"XY");
    SystemMessages().Set(5093, u"Z");
    SystemMessages().Set(5094, u"PQR");
    SystemMessages().Set(5095, u"W");
    // Level 0: each following character overwrites a message from its second unit on.
    EXPECT_EQ(Garble(0, 0, u"ab가나다"), u"~~XZPQR");
    EXPECT_EQ(Garble(0, 0, u"가나다라마"), u"XZPWXY") << "the last message stays whole";
    EXPECT_EQ(Garble(0, 0, u"다x"), u"X~") << "the counter starts again with each call";
    // Not garbled, they stay; U+0100 counts with the narrow characters.
    EXPECT_EQ(Garble(3, 3, u"가\u0100"), u"가\u0100");
    EXPECT_EQ(Garble(0, 0, u"\u0100"), u"~");
}

TEST_F(GarbleTest, TheOutputStopsBeforeTheLastUnits) {
    EXPECT_EQ(Garble(3, 3, std::u16string(300, u'a')), std::u16string(258, u'a'));
    EXPECT_EQ(Garble(0, 0, std::u16string(300, u'a')), std::u16string(258, u'~'));

    // A message that would reach unit 259 fills the rest with '~' instead.
    SystemMessages().Set(5092, u"LONG");
    EXPECT_EQ(Garble(0, 0, std::u16string(257, u'a') + u"가"), std::u16string(259, u'~'));
    EXPECT_EQ(Garble(3, 0, std::u16string(254, u'a') + u"가"), std::u16string(254, u'a') + u"가");
}

}  // namespace
}  // namespace text_test
