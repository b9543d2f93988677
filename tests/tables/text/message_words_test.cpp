/*
 * Checks FormatGradeText, which joins a word from the first system message table with a Roman
 * numeral, and SelectKoreanParticle, which picks the object particle that fits the end of a word.
 * The grade tests must fill the table before they format.
 */
#include "tables/text/message_words.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/tables/text/text_fixture.h"

namespace text_test {
namespace {

class MessageWordsTest : public TextTablesTest {};

TEST_F(MessageWordsTest, GradeTextsNameAWordAndANumeral) {
    SystemMessages().Set(5270, u"None");
    SystemMessages().Set(5204, u"Common");
    SystemMessages().Set(5206, u"Rare");
    SystemMessages().Set(5207, u"Epic");
    // Four words repeat while the numeral rises: 255 gives (255 - 1) % 4 = 2, the word 5206, and
    // 254 / 4 + 1 = 64, LXIV. Grade 0 has its own word and no numeral. Message 5205 is left unset,
    // so grade 2 carries the lookup's error text.
    const struct {
        uint8_t grade;
        const char* text;
    } cases[] = {{0, "None"},
                 {1, "Common I"},
                 {4, "Epic I"},
                 {5, "Common II"},
                 {9, "Common III"},
                 {255, "Rare LXIV"},
                 {2, "GetMsg Error 5205 I"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grade);
        char text[kGradeTextBytes];
        // Filling with 'z' makes a missing terminator visible.
        std::memset(text, 'z', sizeof text);
        FormatGradeText(text, c.grade);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(text[kGradeTextBytes - 1], 0);
    }
}

TEST_F(MessageWordsTest, GradeTextsStayWithin99Bytes) {
    SystemMessages().Set(5204, std::u16string(300, u'w'));
    char text[kGradeTextBytes];
    FormatGradeText(text, 1);
    EXPECT_EQ(std::strlen(text), 99u);
}

// Digits and Latin letters go by their Korean reading: 0, 7 and L end in a consonant and take 을,
// while 2, 9 and c end in a vowel.
TEST(KoreanParticleTest, FollowsTheLastSound) {
    const struct {
        const char16_t* word;
        const char16_t* particle;
    } cases[] = {
        {u"각", u"을"}, {u"사과", u"를"}, {u"2", u"를"},  {u"7", u"을"}, {u"L", u"을"},
        {u"l", u"을"},  {u"abc", u"를"},  {u"힣", u"을"}, {u"0", u"을"}, {u"9", u"를"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.word));
        EXPECT_EQ(std::u16string(SelectKoreanParticle(c.word)), std::u16string(c.particle));
    }
}

}  // namespace
}  // namespace text_test
