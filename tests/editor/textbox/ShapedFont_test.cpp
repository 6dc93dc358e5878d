/*
 * Checks text measured with real fonts against the hb-shape program, and line layout against a
 * slow reference. Each test builds a BoxProfile with FontBox and asks the fixture's FontCache for
 * a BoxMeasurer; other tests cover how the cache reuses a font and how it refuses a bad one. All
 * the tests on the fixture are skipped where hb-shape or either font is not installed.
 */
#include "BoxLayout.h"
#include "BoxLineBreaks.h"
#include "FontCache.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The Japanese font the project installs and a Latin one from Debian.
const QString kJapaneseFont = u"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"_qs;
const QString kLatinFont = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_qs;

// The width hb-shape gives `text`: the sum of the advances it prints.
int HbShapeWidth(const QString& font, int size, const QString& text) {
    // An empty text has no glyphs, so it is answered here, before the check that some were
    // printed.
    if (text.isEmpty()) {
        return 0;
    }
    QProcess process;
    // The arguments go to the program as a list with no shell between, so spaces and percent signs
    // in the text arrive unchanged as one argument.
    process.start(u"hb-shape"_qs, {QStringLiteral("--font-size=%1").arg(size),
                                   u"--output-format=json"_qs, font, text});
    EXPECT_TRUE(process.waitForFinished()) << "hb-shape did not run";
    const QJsonArray glyphs = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    EXPECT_FALSE(glyphs.isEmpty()) << "hb-shape printed no glyphs for " << text.toStdString();
    int width = 0;
    // The advances come from the shaped run, so kerning and ligatures are already in the sum.
    for (const QJsonValue& glyph : glyphs) {
        width += glyph.toObject().value(u"ax"_qs).toInt();
    }
    return width;
}

// Width and line count are only filled in with 1: the tests here measure lines, or pass a box
// width of their own to WrapTypedLine.
BoxProfile FontBox(const QString& font, int size) {
    BoxProfile box;
    box.files = u"*"_qs;
    box.font = font;
    box.size = size;
    box.width = 1;
    box.lines = 1;
    box.fixed.insert(u"%s"_qs, 96);
    box.fixed.insert(u"%d"_qs, 30);
    box.fixed.insert(QString(QChar(0x1B)), 0);
    return box;
}

// A line, the parts of it hb-shape measures, and the fixed widths between.
struct ShapeCase {
    QString font;
    int size;
    QString line;
    QStringList shapedParts;
    // The sum for all fixed codes in the line, such as 96 + 30 for one "%s" and one "%d".
    int fixedWidth;
};

class ShapedFontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(u"hb-shape"_qs).isEmpty() ||
            !QFile::exists(kJapaneseFont) || !QFile::exists(kLatinFont)) {
            GTEST_SKIP() << "hb-shape (libharfbuzz-bin) or the fonts are not installed "
                            "(scripts/setup.sh installs them)";
        }
    }
    // GoogleTest makes a new fixture object for each test, so every test starts with an empty
    // cache.
    FontCache cache_;
};

TEST_F(ShapedFontTest, MeasuresAsHbShapePrints) {
    const QString esc(QChar(0x1B));
    // A fixed code splits the line and the text on either side is shaped apart, so nothing kerns
    // across it: "Ta%dVa" is "Ta" + 30 + "Va". "%5d" is not among the fixed codes and stays in the
    // shaped text as plain characters.
    const ShapeCase cases[] = {
        {kJapaneseFont, 24, u"日本語のテキスト。"_qs, {u"日本語のテキスト。"_qs}, 0},
        {kJapaneseFont, 24, u"ｶﾀｶﾅとEnglish、混在"_qs, {u"ｶﾀｶﾅとEnglish、混在"_qs}, 0},
        {kJapaneseFont, 17, u"「勇者よ」と王は言った。"_qs, {u"「勇者よ」と王は言った。"_qs}, 0},
        {kJapaneseFont, 24, u"\U00020BB7野家と𩸽"_qs, {u"\U00020BB7野家と𩸽"_qs}, 0},
        {kJapaneseFont,
         24,
         u"%sは%d個の薬草を手に入れた"_qs,
         {u"は"_qs, u"個の薬草を手に入れた"_qs},
         96 + 30},
        {kJapaneseFont, 24, esc + u"色の変わる文字"_qs, {u"色の変わる文字"_qs}, 0},
        {kLatinFont, 13, u"AVAWAY To. Wave"_qs, {u"AVAWAY To. Wave"_qs}, 0},
        {kLatinFont, 24, u"office fluffier"_qs, {u"office fluffier"_qs}, 0},
        {kLatinFont, 15, u"Take %s, %5d left"_qs, {u"Take "_qs, u", %5d left"_qs}, 96},
        {kLatinFont, 11, u"Ta%dVa"_qs, {u"Ta"_qs, u"Va"_qs}, 30},
    };
    for (const ShapeCase& c : cases) {
        QString error;
        const std::optional<BoxMeasurer> measurer =
            cache_.Measurer(FontBox(c.font, c.size), u"/"_qs, error);
        ASSERT_TRUE(measurer) << error.toStdString();
        int expected = c.fixedWidth;
        for (const QString& part : c.shapedParts) {
            expected += HbShapeWidth(c.font, c.size, part);
        }
        EXPECT_EQ(measurer->LineWidth(c.line), expected)
            << c.line.toStdString() << " at " << c.size << "px";
    }
}

TEST_F(ShapedFontTest, KerningAndLigaturesCount) {
    QString error;
    const std::optional<BoxMeasurer> measurer =
        cache_.Measurer(FontBox(kLatinFont, 24), u"/"_qs, error);
    ASSERT_TRUE(measurer);
    // Measured apart, A and V take their full advances; together they kern.
    EXPECT_LT(measurer->LineWidth(u"AV"_qs),
              measurer->LineWidth(u"A"_qs) + measurer->LineWidth(u"V"_qs));
}

TEST_F(ShapedFontTest, FontsAreReadOncePerPathAndSize) {
    QTemporaryDir dir;
    const QString copy = QDir(dir.path()).filePath(u"game.ttf"_qs);
    ASSERT_TRUE(QFile::copy(kLatinFont, copy));
    QString error;
    const std::optional<BoxMeasurer> first =
        cache_.Measurer(FontBox(u"game.ttf"_qs, 20), dir.path(), error);
    ASSERT_TRUE(first) << error.toStdString();
    // With the file gone, the second request can only succeed from what the cache kept.
    ASSERT_TRUE(QFile::remove(copy));
    const std::optional<BoxMeasurer> again =
        cache_.Measurer(FontBox(u"game.ttf"_qs, 20), dir.path(), error);
    ASSERT_TRUE(again) << "the second box read the file again: " << error.toStdString();
    EXPECT_EQ(again->LineWidth(u"Wave"_qs), first->LineWidth(u"Wave"_qs));
    // Size 21 was not asked for before, so it needs the file again and has to fail.
    EXPECT_FALSE(cache_.Measurer(FontBox(u"game.ttf"_qs, 21), dir.path(), error));
}

TEST_F(ShapedFontTest, AFileThatIsNoFontIsRefusedNamingIt) {
    QTemporaryDir dir;
    QFile file(QDir(dir.path()).filePath(u"fonts/notes.ttf"_qs));
    // The folder has to exist before the file is opened; making the QFile above touches nothing on
    // disk.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"fonts"_qs));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a font at all, just text\n");
    // Closing flushes the bytes, so the font reader sees the text and not an empty file.
    file.close();
    for (const QString& name : {u"fonts/notes.ttf"_qs, u"fonts/missing.ttf"_qs}) {
        QString error;
        EXPECT_FALSE(cache_.Measurer(FontBox(name, 20), dir.path(), error)) << name.toStdString();
        EXPECT_TRUE(error.contains(name)) << error.toStdString();
    }
}

// The greedy layout measured exactly at every allowed break, as a reference
// for the layout's own, which estimates from one shaping of the whole line.
QStringList ExactGreedy(const QString& line, int boxWidth, const BoxMeasurer& measurer) {
    QList<qsizetype> ends = AllowedLineBreaks(line);
    // The end of the line is added as the last possible end, or the text after the last break
    // would never be tried.
    ends.append(line.size());
    QStringList lines;
    qsizetype start = 0;
    while (start < line.size()) {
        qsizetype best = -1;
        for (const qsizetype end : ends) {
            if (end <= start) {
                continue;
            }
            QString piece = line.mid(start, end - start);
            // Spaces before a break take no room in the box, but spaces at the very end of the
            // line are measured and kept.
            if (end < line.size()) {
                while (piece.endsWith(u' ')) {
                    piece.chop(1);
                }
            }
            if (measurer.LineWidth(piece) > boxWidth) {
                // When even the first piece is too wide it is taken all the same and sticks out of
                // the box. Otherwise best would stay -1 and the loop would not move on.
                best = best < 0 ? end : best;
                break;
            }
            best = end;
        }
        QString shown = line.mid(start, best - start);
        while (best < line.size() && shown.endsWith(u' ')) {
            shown.chop(1);
        }
        lines.append(shown);
        // The next line starts at the break itself, after the spaces that were cut from the shown
        // text.
        start = best;
    }
    return lines;
}

TEST_F(ShapedFontTest, LayoutEqualsAGreedyMeasuredAtEveryBreak) {
    const QString texts[] = {
        u"AVAWAY To. Wave LTAVAT Yo! fluffier office AVAWAY Ta. WAVY AWAY LTAV To."_qs,
        u"「勇者よ、よくぞ戻った。」王はそう言うと、ルーンヴェイルの地図を広げた。ちょっと待って！"_qs,
        u"Ashen Crownの王は%sに1000ゴールドを渡した。AVAWAY To.は有名な店だ。"_qs,
        u"\U00020BB7野家の\U00020BB7田さんと𩸽を食べた。「\U00020BB7」の字は𠮷とも書く。"_qs,
    };
    for (const QString& font : {kLatinFont, kJapaneseFont}) {
        QString error;
        const std::optional<BoxMeasurer> measurer =
            cache_.Measurer(FontBox(font, 17), u"/"_qs, error);
        ASSERT_TRUE(measurer) << error.toStdString();
        for (const QString& text : texts) {
            // Steps through 35 widths from 60 to 298 px, so that breaks fall at many different
            // places in each text.
            for (int boxWidth = 60; boxWidth <= 300; boxWidth += 7) {
                QStringList laidOut;
                for (const LaidOutLine& line : WrapTypedLine(text, 0, boxWidth, *measurer)) {
                    laidOut.append(line.text);
                    // The width given for a line has to be its exact measure, even where an
                    // estimate chose the break.
                    EXPECT_EQ(line.width, measurer->LineWidth(line.text));
                }
                EXPECT_EQ(laidOut, ExactGreedy(text, boxWidth, *measurer))
                    << text.toStdString() << " in " << boxWidth << "px";
            }
        }
    }
}

}  // namespace
