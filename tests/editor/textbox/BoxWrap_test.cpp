/*
 * Checks that WrapText puts line breaks into a text so that it fits its box, and says whether it
 * does. Each case gives a box in characters and lines and compares the whole resulting text, so a
 * lost space or a changed break form shows up too. The last argument of WrapText is the break to
 * use when the text has none of its own to copy.
 */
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
    // Typed breaks are given up only when that makes the text fit. "ab\ncd\nef" has three lines
    // for a box of two, so it is joined and wrapped again as "ab cd" and "ef". With "abc" and
    // eleven kana, joining does not help, so the typed break stays, the long line is wrapped after
    // it, and four lines do not fit in two.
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
        // A text can fail on width alone: "verylongword" is 120 px in a 50 px box, although its
        // two lines are fewer than the three allowed.
        EXPECT_EQ(result.fits, c.fits) << c.name;
    }
}

// Each character that never starts a line, and each that never ends one,
// where the box alone would put it there. After a space Unicode's rules would
// break before ー, ・ or a small kana: the box's own rule must keep them on.
TEST(BoxWrap, KeepsEveryKinsokuCharacterOffTheLineEdge) {
    const QString noStart =
        u"、。，．・：；？！ー」』）】〕〉》"
        u"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
        u"ㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿｧｨｩｪｫｬｭｮｯ"_qs;
    const QString noEnd = u"「『（【〔〈《"_qs;
    const BoxProfile box = CharacterBox(5, 2, true);
    for (const QChar c : noStart) {
        // "ab cd" fills the five places and its space would hang, which puts c first on the next
        // line. The break must go back to the space after "ab", so that "cd ", c and か make
        // exactly five characters.
        const WrapResult result =
            WrapText(u"ab cd "_qs + c + u"か"_qs, box, TenPixelMeasurer(), u"\n");
        EXPECT_EQ(result.text, u"ab\ncd "_qs + c + u"か"_qs)
            << "never starts a line after a space: U+" << std::hex << static_cast<int>(c.unicode());
        const WrapResult packed =
            WrapText(u"あいうえお"_qs + c + u"かき"_qs, box, TenPixelMeasurer(), u"\n");
        EXPECT_EQ(packed.text, u"あいうえ\nお"_qs + c + u"かき"_qs)
            << "never starts a line: U+" << std::hex << static_cast<int>(c.unicode());
    }
    for (const QChar c : noEnd) {
        const WrapResult result =
            WrapText(u"あいうえ"_qs + c + u"かきく"_qs, box, TenPixelMeasurer(), u"\n");
        // The bracket would be the fifth character and so end the first line; it has to open the
        // second one instead.
        EXPECT_EQ(result.text, u"あいうえ\n"_qs + c + u"かきく"_qs)
            << "never ends a line: U+" << std::hex << static_cast<int>(c.unicode());
    }
}

TEST(BoxWrap, CrLfTextsKeepTheirFormWhenTheirBreaksAreTakenOut) {
    const WrapCase cases[] = {
        {"CR LF breaks dropped", u"ab\r\ncd\r\nef"_qs, 5, 2, u"ab cd\r\nef"_qs, true},
        {"a CR LF never split", u"あいうえお\r\nかきくけこさ"_qs, 5, 3,
         u"あいうえお\r\nかきくけこ\r\nさ"_qs, true},
        {"a pair and 。 after it", u"あいうえ\U00020BB7。か"_qs, 5, 2,
         u"あいうえ\n\U00020BB7。か"_qs, true},
    };
    for (const WrapCase& c : cases) {
        // "\n" is passed although the expected breaks are CR LF: the form found in the text wins,
        // even where its own breaks were first taken out.
        const WrapResult result =
            WrapText(c.text, CharacterBox(c.characters, c.lines, true), TenPixelMeasurer(), u"\n");
        EXPECT_EQ(result.text, c.wrapped) << c.name << ": " << result.text.toStdString();
        EXPECT_EQ(result.fits, c.fits) << c.name;
    }
}

TEST(BoxWrap, ATextWithoutBreaksTakesTheFormItIsGiven) {
    // The box has wraps set to false, and the breaks are put in all the same. The text has none to
    // copy, so the CR LF passed here is used.
    const WrapResult result =
        WrapText(u"あいうえおかき"_qs, CharacterBox(5, 2, false), TenPixelMeasurer(), u"\r\n");
    EXPECT_EQ(result.text, u"あいうえお\r\nかき"_qs);
    EXPECT_TRUE(result.fits);
}

}  // namespace
