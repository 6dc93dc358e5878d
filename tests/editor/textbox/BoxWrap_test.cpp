#include "BoxWrap.h"
#include "BoxTestMeasure.h"

#include <gtest/gtest.h>

namespace {

struct WrapCase {
    const char* name;
    QString text;
    int characters;
    int lines;
    QString wrapped;
    bool fits;
};

TEST(BoxWrap, PutsBreaksWhereTheBoxNeedsThem) {
    const WrapCase cases[] = {
        {"breaks a long line", u"あいうえおかき"_qs, 5, 2, u"あいうえお\nかき"_qs, true},
        {"never before 。", u"あいうえお。かき"_qs, 5, 2, u"あいうえ\nお。かき"_qs, true},
        {"never after 「", u"あいうえ「かきく"_qs, 5, 2, u"あいうえ\n「かきく"_qs, true},
        {"a space at the break goes", u"ab cd ef"_qs, 5, 2, u"ab cd\nef"_qs, true},
        {"the text's own CR LF", u"あ\r\nいうえおかきく"_qs, 5, 3, u"あ\r\nいうえおか\r\nきく"_qs,
         true},
        {"typed breaks kept when they fit", u"ab\ncd"_qs, 5, 2, u"ab\ncd"_qs, true},
        {"typed breaks dropped when they do not", u"ab\ncd\nef"_qs, 5, 2, u"ab cd\nef"_qs, true},
        {"Japanese joined without a space", u"あい\r\nうえ\r\nお"_qs, 5, 1, u"あいうえお"_qs, true},
        {"still too long: own breaks, wrapped", u"abc\nあいうえおかきくけこさ"_qs, 5, 2,
         u"abc\nあいうえお\nかきくけこ\nさ"_qs, false},
        {"a word longer than the box", u"a verylongword"_qs, 5, 3, u"a\nverylongword"_qs, false},
        {"a pair is never split",
         u"\U00020BB7\U00020BB7\U00020BB7\U00020BB7\U00020BB7\U00020BB7"_qs, 5, 2,
         u"\U00020BB7\U00020BB7\U00020BB7\U00020BB7\U00020BB7\n\U00020BB7"_qs, true},
        {"nothing to do", u"abc"_qs, 5, 1, u"abc"_qs, true},
    };
    for (const WrapCase& c : cases) {
        const WrapResult result =
            WrapText(c.text, CharacterBox(c.characters, c.lines, true), TenPixelMeasurer(), u"\n");
        EXPECT_EQ(result.text, c.wrapped) << c.name << ": " << result.text.toStdString();
        EXPECT_EQ(result.fits, c.fits) << c.name;
    }
}

TEST(BoxWrap, ATextWithoutBreaksTakesTheFormItIsGiven) {
    const WrapResult result =
        WrapText(u"あいうえおかき"_qs, CharacterBox(5, 2, false), TenPixelMeasurer(), u"\r\n");
    EXPECT_EQ(result.text, u"あいうえお\r\nかき"_qs);
    EXPECT_TRUE(result.fits);
}

}  // namespace
