/*
 * Checks the text file format in both directions: WriteTextFile puts out the mark FF FE and then
 * each text followed by CR LF, and ReadTextFileLines splits such a file into lines again. The
 * reader treats the first unit as the mark whatever it holds, and tells the owner, if there is
 * one, when it was not FF FE. Lines count only once their CR LF has been read.
 */
#include "RecordingReporter.h"
#include "TableFixtures.h"
#include "TextFile.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

TextTable TableOf(std::initializer_list<QString> texts) {
    TextTable table;
    for (const QString& text : texts) {
        TextEntry e;
        // Keys stay unset, since the expected output holds texts only.
        e.Text = text;
        table.Append(e);
    }
    return table;
}

QByteArray WriteText(const TextTable& table) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // Not an ASSERT, which can be used only in functions that return void.
    EXPECT_EQ(WriteTextFile(buffer, table), 1);
    return out;
}

TEST(WriteTextFile, MarkThenEveryTextWithCrLf) {
    EXPECT_EQ(WriteText(TableOf({})), Hex("fffe"));
    // The text "x\r\ny" comes out exactly as the two texts "x" and "y" would, so the file does not
    // show where that entry ends. An empty text is a bare CR LF.
    EXPECT_EQ(
        WriteText(TableOf({"a", "", u"x\r\ny"_qs, u"日"_qs})).toHex(' '),
        Hex("fffe 6100 0d000a00 0d000a00 7800 0d000a00 7900 0d000a00 e565 0d000a00").toHex(' '));
}

struct LinesCase {
    const char* name;
    QByteArray bytes;
    QStringList lines;
    bool noMarkMessage;
};

TEST(ReadTextFileLines, SplitsAtCrLfUpToTheFirstZeroUnit) {
    // The builder's methods change the object they are called on, so each case starts from its own
    // copy of the mark.
    const Bytes mark = Bytes().Raw({0xFF, 0xFE});
    // Text after the last CR LF is dropped: "a\r\nb" gives only "a". In the big-endian case 000d
    // 000a reads as the units 0x0D00 and 0x0A00, which end no line, so nothing is returned.
    const LinesCase cases[] = {
        {"mark only", mark, {}, false},
        {"no bytes", QByteArray(), {}, true},
        {"one byte", Hex("ff"), {}, true},
        {"three lines, one empty", Bytes(mark).Units(u"a\r\n\r\nb\r\n"_qs), {"a", "", "b"}, false},
        {"last line without CR LF", Bytes(mark).Units(u"a\r\nb"_qs), {"a"}, false},
        {"lone CR and LF stay in the line",
         Bytes(mark).Units(u"a\rb\nc\r\n"_qs),
         {u"a\rb\nc"_qs},
         false},
        {"CR before CR LF", Bytes(mark).Units(u"\r\r\n"_qs), {u"\r"_qs}, false},
        {"CR at the end", Bytes(mark).Units(u"a\r"_qs), {}, false},
        {"zero unit ends the reading", Bytes(mark).Units(u"a\r\nb\0c\r\n"_qs), {"a"}, false},
        {"zero unit between CR and LF", Bytes(mark).Units(u"a\r\0\n\r\n"_qs), {}, false},
        {"odd byte at the end", Bytes(mark).Units(u"a\r\n"_qs).Raw({0x41}), {"a"}, false},
        {"Japanese", Bytes(mark).Units(u"日本\r\n語\r\n"_qs), {u"日本"_qs, u"語"_qs}, false},
        // Without the mark the first unit is taken as the mark.
        {"no mark", Bytes().Units(u"ab\r\ncd\r\n"_qs), {"b", "cd"}, true},
        {"big-endian mark", Hex("feff 0061 000d 000a"), {}, true},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        RecordingReporter owner;
        QStringList lines;
        // The result is 1 even for an empty or unmarked file; the message is the only sign of a
        // missing mark.
        EXPECT_EQ(ReadTextFileLines(&owner, buffer, lines), 1);
        EXPECT_EQ(lines, c.lines);
        if (c.noMarkMessage) {
            ASSERT_EQ(owner.messages.size(), 1);
            EXPECT_EQ(owner.messages[0].text, "txtファイルが異常です(no BOM)");
            EXPECT_EQ(owner.messages[0].caption, "");
            EXPECT_EQ(owner.messages[0].icon, MessageIcon::None);
        } else {
            EXPECT_TRUE(owner.messages.isEmpty());
        }
    }
}

// An unmarked file takes the path that reports the missing mark: an owner hears
// of it once, and without an owner the reading needs none and gives the same
// lines. Either way the lines are appended to those given.
TEST(ReadTextFileLines, AppendsToTheGivenLinesWithOrWithoutOwner) {
    for (const bool withOwner : {true, false}) {
        SCOPED_TRACE(withOwner ? "with owner" : "without owner");
        // The "x" is used up in place of the mark, which leaves the line "a".
        QByteArray bytes = Bytes().Units(u"xa\r\n"_qs);
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        RecordingReporter owner;
        QStringList lines{"before"};
        EXPECT_EQ(ReadTextFileLines(withOwner ? &owner : nullptr, buffer, lines), 1);
        EXPECT_EQ(lines, (QStringList{"before", "a"}));
        if (withOwner) {
            EXPECT_EQ(owner.Texts(), QStringList{"txtファイルが異常です(no BOM)"});
        }
    }
}

}  // namespace
