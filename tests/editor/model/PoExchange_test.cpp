/*
 * Sends the texts of data files out to a PO file and back, and checks what is written, what is
 * left out and how both are summed up. Most tests write a data file with its .org original, then
 * export, or write a PO file by hand and import it. A message finds its entry through msgctxt,
 * file name and entry number, and its msgid must still equal the original text. An import asks one
 * question before it changes anything, so the scripted answer must be ready before the call.
 */
#include "PoExchange.h"
#include "DataFile.h"
#include "Messages.h"
#include "PoFile.h"
#include "RecordingReporter.h"
#include "StateFile.h"
#include "WorkFolderFixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using fixture::ReadFile;
using fixture::SixByteKeyFile;
using fixture::WriteFile;

// A missing file and an empty one both give empty bytes. That suits the state file, which need not
// exist before an import.
QByteArray BytesIfAny(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Relative names: the fixture's work folder is the current one while a test runs.
constexpr char kPo[] = "texts.po";
constexpr char kOther[] = "0001-0002_3_5.dat";
// The blank line at the end closes the header entry, so messages can simply be appended.
const QByteArray kPoHeader =
    "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// Reads the texts back through the data file reader instead of comparing bytes. A file that does
// not read is recorded as a failure and the test goes on with what the table holds.
QStringList TextsOf(const QString& name) {
    QFile file(name);
    TextTable table;
    EXPECT_TRUE(file.open(QIODevice::ReadOnly) && ReadTextTable(nullptr, file, table) == 1);
    QStringList texts;
    for (const TextEntry& e : table.Entries) {
        texts.append(e.Text);
    }
    return texts;
}

// Every count of an import in one line, so a case compares them all at once.
std::string Counts(const PoImportResult& r) {
    // Qt reads up to two digits after %, so %10 to %12 are not taken for %1. Texts left out as too
    // long, unstorable or holding U+0000 have no place in this line; tests about them check those
    // fields on their own.
    return QStringLiteral(
               "changed %1 written %2 same %3 untranslated %4 fuzzy %5 obsolete %6 "
               "mismatched %7 unknown %8 duplicates %9 withoutOriginal %10 "
               "refused %11/%12")
        .arg(r.changedTexts)
        .arg(r.writtenFiles)
        .arg(r.sameAsCurrent)
        .arg(r.untranslated)
        .arg(r.fuzzy)
        .arg(r.obsolete)
        .arg(r.mismatched)
        .arg(r.unknown)
        .arg(r.duplicates)
        .arg(r.withoutOriginal)
        .arg(r.refusedFiles)
        .arg(r.refusedTexts)
        .toStdString();
}

class PoExchangeTest : public fixture::WorkFolderTest {
  protected:
    PoExportResult Export(const QStringList& names = {kData}) {
        return ExportPo(QStringLiteral("."), names, kPo, "ja");
    }
    PoImportResult Import(const QStringList& names = {kData}) {
        // Queues one Yes per import, as each import that gets as far as the question uses an
        // answer. Tests that need a No call ImportPo directly.
        reporter_.answers.push_back(true);
        return ImportPo(&reporter_, QStringLiteral("."), names, kPo);
    }
    void WritePo(const QByteArray& messages) { WriteFile(kPo, kPoHeader + messages); }

    RecordingReporter reporter_;
};

TEST_F(PoExchangeTest, ExportWritesOneMessagePerEntryInListAndEntryOrder) {
    // The current texts come first, the originals second. Only "TWO" differs from its original
    // here.
    WritePair({"one", "TWO", "three"}, QStringList{"one", "two", "three"});
    WriteFile(kOther, SixByteKeyFile({"x"}, 9));
    WriteFile(QString::fromLatin1(kOther) + ".org", SixByteKeyFile({"y"}, 9));
    const PoExportResult r = Export({kData, kOther});
    ASSERT_TRUE(r.written) << r.error.toStdString();
    EXPECT_EQ(r.messages, 4);
    // "TWO" against "two" and "x" against "y". The two unchanged entries are exported but not
    // counted as translated.
    EXPECT_EQ(r.translated, 2);

    const QByteArray po = ReadFile(kPo);
    EXPECT_TRUE(po.contains("\"Content-Type: text/plain; charset=UTF-8\\n\"\n"));
    EXPECT_TRUE(po.contains("\"Content-Transfer-Encoding: 8bit\\n\"\n"));
    EXPECT_TRUE(po.contains("\"X-Generator: Lorewright\\n\"\n"));
    // Entry numbers in the comment and in msgctxt count from 1.
    EXPECT_TRUE(
        po.contains("#. 0001-0002_3_4.dat, entry 2, key 010000000300\n"
                    "msgctxt \"0001-0002_3_4.dat:2\"\nmsgid \"two\"\nmsgstr \"TWO\"\n"));
    // An unchanged text goes out with an empty msgstr, so PO tools show it as untranslated instead
    // of as a translation equal to its source.
    EXPECT_TRUE(po.contains("msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"one\"\nmsgstr \"\"\n"));

    const PoReadResult read = ReadPoFile(kPo);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    QList<QByteArray> contexts;
    for (const PoMessage& m : read.messages) {
        contexts.append(m.context);
        EXPECT_FALSE(m.fuzzy);
    }
    // The order follows the list of names given to the export, then the entries within each file.
    EXPECT_EQ(contexts, (QList<QByteArray>{"0001-0002_3_4.dat:1", "0001-0002_3_4.dat:2",
                                           "0001-0002_3_4.dat:3", "0001-0002_3_5.dat:1"}));
    EXPECT_EQ(read.messages[3].str, "x");
}

// Every control character but U+0004 (see below), line breaks of each kind, a mark-like U+FEFF and
// a surrogate pair go out and come back unit for unit.
TEST_F(PoExchangeTest, EveryControlCharacterSurvivesTheRoundTrip) {
    QString controls;
    for (char16_t c = 1; c < 0x20; ++c) {
        if (c != 0x0004) {
            controls.append(QChar(c));
        }
    }
    controls.append(QChar(0x7F));
    const QStringList originals{controls,      u"a\r\nb\rc\nd"_qs, u"\r\nx\r"_qs,
                                u"\uFEFFx"_qs, u"\U0001F600"_qs,   u"\\\"\\n"_qs};
    QStringList changed;
    for (const QString& text : originals) {
        // The brackets make each text differ from its original. Unchanged ones would go out with
        // an empty msgstr, and the round trip would test only the msgid side.
        changed.append(QStringLiteral("<") + text + QStringLiteral(">"));
    }
    WritePair(changed, originals);
    ASSERT_TRUE(Export().written);

    // Back into a folder whose texts are the originals again.
    WritePair(originals, originals);
    const PoImportResult r = Import();
    EXPECT_EQ(r.error.toStdString(), "");
    EXPECT_EQ(Counts(r),
              "changed 6 written 1 same 0 untranslated 0 fuzzy 0 obsolete 0 mismatched 0 "
              "unknown 0 duplicates 0 withoutOriginal 0 refused 0/0");
    EXPECT_EQ(TextsOf(kData), changed);
}

TEST_F(PoExchangeTest, UnchangedRoundTripLeavesTheDataFileByteForByte) {
    // The three entries are unchanged, changed, and changed to an empty text.
    WritePair({"a", u"b\r\nB"_qs, ""}, QStringList{"a", "b", "c"});
    const QByteArray before = ReadFile(kData);
    ASSERT_TRUE(Export().written);
    const PoImportResult r = Import();
    // Only the second entry has a msgstr, and it equals the current text. The other two went out
    // with an empty msgstr and count as untranslated, so the emptied third text is not touched.
    EXPECT_EQ(Counts(r),
              "changed 0 written 0 same 1 untranslated 2 fuzzy 0 obsolete 0 mismatched 0 "
              "unknown 0 duplicates 0 withoutOriginal 0 refused 0/0");
    EXPECT_EQ(ReadFile(kData), before);
}

// The five numbers are the expected messages followed by one count for each reason to leave
// something out. The first two of those reasons apply to a file or a text as a whole.
struct ExportLeftOutCase {
    const char* name;
    QStringList current;
    std::optional<QStringList> original;  // none: no original file
    int messages, filesWithoutOriginal, loneSurrogates, separators, emptyOriginals;
};

TEST_F(PoExchangeTest, ExportLeavesOutWhatPoCannotCarry) {
    // A low surrogate without a high one before it has no UTF-8 form, so a PO file cannot hold it.
    const QString lone(QChar(0xDC00));
    // An original that is missing or has another number of entries rules out the whole file, since
    // entries cannot be paired. A single bad text, on either side, leaves out its own message
    // only, so "b" still goes out. U+0004 is refused because gettext uses it to join msgctxt and
    // msgid.
    const ExportLeftOutCase cases[] = {
        {"no original", {"a"}, std::nullopt, 0, 1, 0, 0, 0},
        {"original of another length", {"a", "b"}, QStringList{"a"}, 0, 1, 0, 0, 0},
        {"unreadable data file", {}, QStringList{}, 0, 1, 0, 0, 0},
        {"lone surrogate in the original", {"a", "b"}, QStringList{"a" + lone, "b"}, 1, 0, 1, 0, 0},
        {"lone surrogate in the current text",
         {"a" + lone, "b"},
         QStringList{"a", "b"},
         1,
         0,
         1,
         0,
         0},
        {"U+0004 in the original", {"a", "b"}, QStringList{u"a\u0004"_qs, "b"}, 1, 0, 0, 1, 0},
        {"U+0004 in the current text", {u"\u0004"_qs, "b"}, QStringList{"a", "b"}, 1, 0, 0, 1, 0},
        {"empty original", {"a", "b"}, QStringList{"", "b"}, 1, 0, 0, 0, 1},
    };
    for (const ExportLeftOutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first so that a case without an original does not find the one an earlier case
        // wrote.
        QFile::remove(QString::fromLatin1(kData) + ".org");
        WritePair(c.current, c.original);
        if (c.current.isEmpty()) {
            WriteFile(kData, "ab");  // too short to be a table
        }
        const PoExportResult r = Export();
        ASSERT_TRUE(r.written);
        EXPECT_EQ(r.messages, c.messages);
        EXPECT_EQ(r.filesWithoutOriginal, c.filesWithoutOriginal);
        EXPECT_EQ(r.loneSurrogates, c.loneSurrogates);
        EXPECT_EQ(r.contextSeparators, c.separators);
        EXPECT_EQ(r.emptyOriginals, c.emptyOriginals);
        // The file is read back so that the count reported is compared with what was really
        // written.
        EXPECT_EQ(ReadPoFile(kPo).messages.size(), c.messages);
        EXPECT_TRUE(PoExportSummary(r).startsWith(QStringLiteral("%1件").arg(c.messages)));
    }
}

// msgfmt -c refuses a translation that does not begin and end with a line
// feed where its msgid does; such a text is written fuzzy, and an import of
// it leaves the entry as it is, which already holds that text.
TEST_F(PoExchangeTest, LineFeedAtEitherEndThatDiffersIsWrittenFuzzy) {
    // Entry by entry: a line feed lost at the end, one added at the end, one added at the front,
    // one kept on both sides, a text emptied, and a text unchanged. The first three must be fuzzy.
    WritePair({"a", "b\n", "\nc", "d\n", "", "f"}, QStringList{"a\n", "b", "c", "d\n", "e", "f"});
    const PoExportResult r = Export();
    // The text changed to an empty one counts as the main list counts it.
    EXPECT_EQ(r.translated, 4);
    EXPECT_EQ(r.fuzzy, 3);
    EXPECT_EQ(r.lineFeedsFuzzy, 3);
    EXPECT_TRUE(PoExportSummary(r).contains(
        QStringLiteral("先頭か末尾の改行が原文と違うため fuzzy にしたテキスト: 3件")));
    EXPECT_EQ(r.emptyCurrent, 1);
    const PoReadResult read = ReadPoFile(kPo);
    ASSERT_EQ(read.messages.size(), 6);
    // The emptied text is not fuzzy: its msgstr is empty, so there is no line feed to compare.
    const bool fuzzy[] = {true, true, true, false, false, false};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(read.messages[i].fuzzy, fuzzy[i]) << i;
    }
    // Marking a message fuzzy keeps its text, so the translation is still there for a PO tool to
    // show.
    EXPECT_EQ(read.messages[2].str, "\nc");
}

TEST_F(PoExchangeTest, ExportToAFolderThatIsNotThereWritesNothing) {
    WritePair({"a"}, QStringList{"a"});
    // The export does not create the folder. It fails with an error, and the summary starts with
    // that failure instead of a count.
    const PoExportResult r = ExportPo(QStringLiteral("."), {kData}, "missing/texts.po", "ja");
    EXPECT_FALSE(r.written);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFile::exists("missing/texts.po"));
    EXPECT_TRUE(PoExportSummary(r).startsWith(QStringLiteral("POファイルを書き込めません。")));
}

struct ImportCase {
    const char* name;
    QByteArray messages;   // PO text after the header
    QStringList expected;  // the data file's texts afterwards
    std::string counts;
};

// The data file holds alpha, beta, gamma as both original and current text.
TEST_F(PoExchangeTest, ImportTakesOnlyUsableTranslations) {
    const QStringList same{"alpha", "beta", "gamma"};
    // Puts the first word in front, so each case starts with its number of changed texts.
    const auto counts = [](const char* tail) { return std::string("changed ") + tail; };
    // Matching is strict. "Beta" does not equal the original "beta". Of the eight unknown
    // contexts, entry 0 and entry 4 lie outside the three entries, "01" and "+1" are not how the
    // export writes a number, one lacks the number, two name files not in the import, and one
    // message has no msgctxt. When a context is given twice, both messages are left out, so two
    // pairs make four duplicates even where one of a pair would have fitted.
    const ImportCase cases[] = {
        {"translation",
         "msgctxt \"0001-0002_3_4.dat:2\"\nmsgid \"beta\"\nmsgstr \"B\\r\\nb\"\n",
         {"alpha", u"B\r\nb"_qs, "gamma"},
         counts("1 written 1 same 0 untranslated 0 fuzzy 0 obsolete 0 mismatched 0 unknown 0 "
                "duplicates 0 withoutOriginal 0 refused 0/0")},
        {"empty msgstr", "msgctxt \"0001-0002_3_4.dat:2\"\nmsgid \"beta\"\nmsgstr \"\"\n", same,
         counts("0 written 0 same 0 untranslated 1 fuzzy 0 obsolete 0 mismatched 0 unknown 0 "
                "duplicates 0 withoutOriginal 0 refused 0/0")},
        {"fuzzy", "#, fuzzy\nmsgctxt \"0001-0002_3_4.dat:2\"\nmsgid \"beta\"\nmsgstr \"B\"\n", same,
         counts("0 written 0 same 0 untranslated 0 fuzzy 1 obsolete 0 mismatched 0 unknown 0 "
                "duplicates 0 withoutOriginal 0 refused 0/0")},
        {"obsolete", "#~ msgctxt \"0001-0002_3_4.dat:2\"\n#~ msgid \"beta\"\n#~ msgstr \"B\"\n",
         same,
         counts("0 written 0 same 0 untranslated 0 fuzzy 0 obsolete 1 mismatched 0 unknown 0 "
                "duplicates 0 withoutOriginal 0 refused 0/0")},
        {"msgid no longer the original",
         "msgctxt \"0001-0002_3_4.dat:2\"\nmsgid \"Beta\"\nmsgstr \"B\"\n", same,
         counts("0 written 0 same 0 untranslated 0 fuzzy 0 obsolete 0 mismatched 1 unknown 0 "
                "duplicates 0 withoutOriginal 0 refused 0/0")},
        {"msgid of another entry",
         "msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"beta\"\nmsgstr \"B\"\n", same,
         counts("0 written 0 same 0 untranslated 0 fuzzy 0 obsolete 0 mismatched 1 unknown 0 "
                "duplicates 0 withoutOriginal 0 refused 0/0")},
        {"unknown entries and files",
         "msgctxt \"0001-0002_3_4.dat:0\"\nmsgid \"alpha\"\nmsgstr \"A\"\n\n"
         "msgctxt \"0001-0002_3_4.dat:4\"\nmsgid \"alpha\"\nmsgstr \"A\"\n\n"
         "msgctxt \"0001-0002_3_4.dat:01\"\nmsgid \"alpha\"\nmsgstr \"A\"\n\n"
         "msgctxt \"0001-0002_3_4.dat:+1\"\nmsgid \"alpha\"\nmsgstr \"A\"\n\n"
         "msgctxt \"0001-0002_3_4.dat\"\nmsgid \"alpha\"\nmsgstr \"A\"\n\n"
         "msgctxt \"0009-0002_3_4.dat:1\"\nmsgid \"alpha\"\nmsgstr \"A\"\n\n"
         "msgctxt \"0001-0002_3_5.dat:1\"\nmsgid \"alpha\"\nmsgstr \"A\"\n\n"
         "msgid \"alpha\"\nmsgstr \"A\"\n",
         same,
         counts("0 written 0 same 0 untranslated 0 fuzzy 0 obsolete 0 mismatched 0 unknown 8 "
                "duplicates 0 withoutOriginal 0 refused 0/0")},
        {"msgctxt given twice",
         "msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"alpha\"\nmsgstr \"A\"\n\n"
         "msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"beta\"\nmsgstr \"B\"\n\n"
         "msgctxt \"0001-0002_3_4.dat:3\"\nmsgid \"gamma\"\nmsgstr \"G\"\n\n"
         "msgctxt \"0001-0002_3_4.dat:3\"\nmsgid \"gamma\"\nmsgstr \"H\"\n",
         same,
         counts("0 written 0 same 0 untranslated 0 fuzzy 0 obsolete 0 mismatched 0 unknown 0 "
                "duplicates 4 withoutOriginal 0 refused 0/0")},
        // The text stays; the entry is marked translated as it is instead.
        {"msgstr equal to msgid",
         "msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"alpha\"\nmsgstr \"alpha\"\n", same,
         counts("0 written 0 same 0 untranslated 0 fuzzy 0 obsolete 0 mismatched 0 unknown 0 "
                "duplicates 0 withoutOriginal 0 refused 0/0")},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from unchanged texts again, since the case that imports a translation
        // rewrites the data file.
        WritePair(same, same);
        WriteFile(kOther, SixByteKeyFile(same));  // present but not listed
        WritePo(c.messages);
        // Taken after the files are set up and before the import, so the comparison below sees
        // only what the import did.
        const QByteArray dataBefore = ReadFile(kData);
        const QByteArray stateBefore = BytesIfAny(StateFilePathOf(kData));
        const PoImportResult r = Import();
        EXPECT_EQ(r.status, PoImportResult::Status::Done);
        EXPECT_EQ(Counts(r), c.counts);
        EXPECT_EQ(TextsOf(kData), c.expected);
        EXPECT_EQ(TextsOf(kOther), same);
        // No error after the question; the summary says whether anything changed.
        EXPECT_EQ(reporter_.Texts().last(), messages::ImportQuestion());
        // The flag covers the state file as well as the data file. An import that only marks an
        // entry as translated changes no text, yet it must not be reported as having changed
        // nothing.
        EXPECT_EQ(r.unchanged, ReadFile(kData) == dataBefore &&
                                   BytesIfAny(StateFilePathOf(kData)) == stateBefore);
    }
}

TEST_F(PoExchangeTest, ImportIntoAFileWithoutOriginalLeavesItAlone) {
    // Without an original there is nothing to compare the msgid with, so the message is left out
    // even though it equals the current text.
    WritePair({"alpha"}, std::nullopt);
    WritePo("msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"alpha\"\nmsgstr \"A\"\n");
    EXPECT_EQ(Counts(Import()),
              "changed 0 written 0 same 0 untranslated 0 fuzzy 0 obsolete 0 mismatched 0 "
              "unknown 0 duplicates 0 withoutOriginal 1 refused 0/0");
    EXPECT_EQ(TextsOf(kData), QStringList{"alpha"});
}

// A file that cannot take its new texts is left whole, with the text-file
// import's message; the other files are written. A text the layout cannot
// hold leaves out its own message only (see the next test).
TEST_F(PoExchangeTest, FileThatCannotStoreItsTextsIsLeftUnchanged) {
    const QByteArray tagged =
        QByteArray::fromHex("36010000 42010000010203040506 4800 4301 0000010203040506 4900");
    // Word-keyed, first entry without key words: a one-unit first text would
    // make the file open as name-keyed.
    const QByteArray wordKeyed =
        QByteArray::fromHex("07000000 02000000 61006200 02000000 02000000 63006400");
    const QString tagName = "0001-0002_3_6.dat";
    const QString wordName = "0001-0002_3_7.dat";
    WritePair({"alpha"}, QStringList{"alpha"});
    // Each original is a copy of its data file, so the msgids below match and an import can fail
    // only at storing the text.
    for (const auto& [name, bytes] : {std::pair{tagName, tagged}, std::pair{wordName, wordKeyed}}) {
        WriteFile(name, bytes);
        WriteFile(name + ".org", bytes);
    }
    // Confirms that the bytes open with the intended texts before the outcome of the import is
    // judged by them.
    ASSERT_EQ(TextsOf(wordName), (QStringList{"ab", "cd"}));
    // Three outcomes in one import: a text its file cannot hold, a first text that would make its
    // file open in another layout, and a plain translation.
    WritePo(
        "msgctxt \"0001-0002_3_6.dat:2\"\nmsgid \"I\"\nmsgstr \"日本\"\n\n"
        "msgctxt \"0001-0002_3_7.dat:1\"\nmsgid \"ab\"\nmsgstr \"a\"\n\n"
        "msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"alpha\"\nmsgstr \"A\"\n");
    const PoImportResult r = Import({kData, tagName, wordName});
    // Only "A" is written. Refused 1/1 is the second file with its one text; the text left out on
    // its own is counted in unstorable and not here.
    EXPECT_EQ(Counts(r),
              "changed 1 written 1 same 0 untranslated 0 fuzzy 0 obsolete 0 mismatched 0 "
              "unknown 0 duplicates 0 withoutOriginal 0 refused 1/1");
    EXPECT_EQ(r.unstorable, 1);
    EXPECT_EQ(ReadFile(tagName), tagged);
    EXPECT_EQ(ReadFile(wordName), wordKeyed);
    EXPECT_EQ(TextsOf(kData), QStringList{"A"});
    // Just the refused file gets a message of its own. The text left out alone appears in the
    // counts.
    EXPECT_EQ(reporter_.Texts(),
              (QStringList{messages::ImportQuestion(), messages::CannotStoreText(wordName)}));
}

// One message a data file cannot hold stays out under its own reason; the
// other messages of its file are imported.
TEST_F(PoExchangeTest, AMessageTooLongOrUnstorableLeavesOutOnlyItself) {
    const QByteArray tagged =
        QByteArray::fromHex("36010000 42010000010203040506 4800 4301 0000010203040506 4900");
    const QString tagName = "0001-0002_3_6.dat";
    WritePair({"a", "b", "c", "d"}, QStringList{"a", "b", "c", "d"});
    WriteFile(tagName, tagged);
    WriteFile(tagName + ".org", tagged);
    // Both sides of the limit: 1023 characters still go in, 1024 do not.
    const QByteArray longest(1023, 'x');
    const QByteArray tooLong(1024, 'y');
    // In each of the two files the first message is left out while a later one is good, so both
    // files must still be written.
    WritePo("msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"a\"\nmsgstr \"" + tooLong +
            "\"\n\n"
            "msgctxt \"0001-0002_3_4.dat:2\"\nmsgid \"b\"\nmsgstr \"B\"\n\n"
            "msgctxt \"0001-0002_3_4.dat:3\"\nmsgid \"c\"\nmsgstr \"" +
            longest +
            "\"\n\n"
            "msgctxt \"0001-0002_3_6.dat:1\"\nmsgid \"H\"\nmsgstr \"日\"\n\n"
            "msgctxt \"0001-0002_3_6.dat:2\"\nmsgid \"I\"\nmsgstr \"J\"\n");
    const PoImportResult r = Import({kData, tagName});
    // The changed texts are "B", the longest text and "J". No file counts as refused, since the
    // two bad messages were dropped before anything was stored.
    EXPECT_EQ(Counts(r),
              "changed 3 written 2 same 0 untranslated 0 fuzzy 0 obsolete 0 mismatched 0 "
              "unknown 0 duplicates 0 withoutOriginal 0 refused 0/0");
    EXPECT_EQ(r.tooLong, 1);
    EXPECT_EQ(r.unstorable, 1);
    EXPECT_EQ(TextsOf(kData), (QStringList{"a", "B", QString::fromLatin1(longest), "d"}));
    EXPECT_EQ(TextsOf(tagName), (QStringList{"H", "J"}));
    EXPECT_EQ(reporter_.Texts(), QStringList{messages::ImportQuestion()});
    const QString summary = PoImportSummary(r);
    EXPECT_TRUE(summary.contains(QStringLiteral("・長すぎる（1023文字を超える）ため除外: 1件")))
        << summary.toStdString();
    EXPECT_TRUE(
        summary.contains(QStringLiteral("・このファイルに保存できない文字を含むため除外: 1件")));
    // The total of two left out is the sum of the reasons in the brackets.
    EXPECT_EQ(
        PoImportStatusLine(r),
        QStringLiteral(
            "POインポート: 3件変更、2ファイル保存、除外2件（長すぎる1件、保存できない文字1件）"));
}

// Tools write charset=ASCII for files they think hold nothing else; the
// strings are read as UTF-8 all the same.
TEST_F(PoExchangeTest, AnAsciiCharsetIsReadAsUtf8) {
    // The name is accepted in its short and long form and in either case.
    for (const char* charset : {"ASCII", "US-ASCII", "us-ascii"}) {
        SCOPED_TRACE(charset);
        WritePair({"alpha"}, QStringList{"alpha"});
        // Written with its own header, because WritePo puts one in front that names UTF-8.
        WriteFile(kPo,
                  "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=" + QByteArray(charset) +
                      "\\n\"\n\n"
                      "msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"alpha\"\nmsgstr \"" +
                      QStringLiteral("アルファ").toUtf8() + "\"\n");
        const PoImportResult r = Import();
        EXPECT_EQ(r.status, PoImportResult::Status::Done) << r.error.toStdString();
        EXPECT_EQ(TextsOf(kData), QStringList{QStringLiteral("アルファ")});
    }
}

struct BadFileCase {
    const char* name;
    std::optional<QByteArray> po;  // none: no PO file
    bool answer;
    PoImportResult::Status status;
    // How many messages the user sees. A missing file is noticed before the question, so it gives
    // none; an unreadable one is found only after the answer.
    int questions;
};

TEST_F(PoExchangeTest, ImportThatDoesNotRunChangesNothing) {
    const QByteArray good = "msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"alpha\"\nmsgstr \"A\"\n";
    // Several cases put the good message beside the broken part. Nothing may come of it: a file
    // that fails to read is given up whole, even when the fault stands after a valid message.
    const BadFileCase cases[] = {
        {"no PO file", std::nullopt, true, PoImportResult::Status::MissingFile, 0},
        {"answered No", kPoHeader + good, false, PoImportResult::Status::NotConfirmed, 1},
        {"string without its end", kPoHeader + good + "\nmsgid \"b\nmsgstr \"x\"\n", true,
         PoImportResult::Status::Unreadable, 1},
        {"unknown keyword", kPoHeader + good + "\nmsgtext \"b\"\n", true,
         PoImportResult::Status::Unreadable, 1},
        {"msgstr not UTF-8",
         kPoHeader + "msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"alpha\"\nmsgstr \"A\xff\"\n", true,
         PoImportResult::Status::Unreadable, 1},
        {"U+0004 in a string",
         kPoHeader + "msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"alpha\"\nmsgstr \"A\x04\"\n", true,
         PoImportResult::Status::Unreadable, 1},
        {"another charset",
         "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n" + good, true,
         PoImportResult::Status::Unreadable, 1},
        // gettext's reader aborts the program on this converter's letters
        // (0xE9 is one): the file must not reach it, however it spells the
        // charset.
        {"a charset the library aborts on",
         "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CP1255\\n\"\n\n"
         "msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"alpha\"\nmsgstr \"\xe9\"\n",
         true, PoImportResult::Status::Unreadable, 1},
        {"that charset in split strings and escapes",
         "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; ch\\x61rset=CP\"\n\"1255\\n\"\n\n"
         "msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"alpha\"\nmsgstr \"\xe9\"\n",
         true, PoImportResult::Status::Unreadable, 1},
        // The library reads the whole header, however long: so must the check.
        {"that charset after a long header field",
         "msgid \"\"\nmsgstr \"X-Notes: " + QByteArray(50000, 'a') +
             "\\n\"\n\"Content-Type: text/plain; charset=CP1255\\n\"\n\n"
             "msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"alpha\"\nmsgstr \"\xe9\"\n",
         true, PoImportResult::Status::Unreadable, 1},
        // The library skips a stray byte and reads the keyword after it.
        {"that charset in a header after a stray byte",
         "\xf3msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CP1255\\n\"\n\n"
         "msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"alpha\"\nmsgstr \"\xe9\"\n",
         true, PoImportResult::Status::Unreadable, 1},
        {"that charset named by a later header",
         kPoHeader + good +
             "\nmsgid \"\"\nmsgstr \"charset=cp1255\\n\"\n\n"
             "msgctxt \"0001-0002_3_4.dat:2\"\nmsgid \"beta\"\nmsgstr \"\xe9\"\n",
         true, PoImportResult::Status::Unreadable, 1},
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        reporter_.messages.clear();
        // Removed so that a case without a PO file does not find that of an earlier one.
        QFile::remove(kPo);
        WritePair({"alpha"}, QStringList{"alpha"});
        if (c.po) {
            WriteFile(kPo, *c.po);
        }
        // Assigned, not queued as Import does, so that a case can answer No and no unused answer
        // is left over from the case before.
        reporter_.answers = {c.answer};
        const PoImportResult r = ImportPo(&reporter_, QStringLiteral("."), {kData}, kPo);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(reporter_.messages.size(), c.questions);
        // Holds for each way of stopping: the good message would have turned "alpha" into "A".
        EXPECT_EQ(TextsOf(kData), QStringList{"alpha"});
        EXPECT_EQ(r.changedTexts, 0);
        if (c.status == PoImportResult::Status::Unreadable) {
            // The error begins with the name of the PO file, so the user can tell which file is
            // meant.
            EXPECT_TRUE(r.error.startsWith(QStringLiteral("texts.po: "))) << r.error.toStdString();
        }
    }
}

// gettext's reader hands strings back cut at a U+0000, whether the file
// escapes it or holds the byte itself: such a message is left out whole,
// under its reason, and the file's other messages go in.
TEST_F(PoExchangeTest, AMessageSpellingZeroIsLeftOutNotCut) {
    struct Case {
        const char* name;
        QByteArray message;  // for entry 1, "alpha"
        // Messages left out for a zero. The field below counts those that fail to match instead;
        // each case expects exactly one of the two.
        int zeroUnits;
        int mismatched;
    };
    const QByteArray alpha = "msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"alpha\"\n";
    // Kept as an array because the zero inside would end a C string early. The length is taken
    // from sizeof, less the closing zero.
    constexpr char kRawZero[] = "msgstr \"abc\0def\"\n";
    // Escapes are cut to one byte: octal 400 and hex 100 are both 256, whose low byte is 0, so
    // they spell a zero without showing one. The zero counts in msgctxt and msgid as well as in
    // msgstr.
    const Case cases[] = {
        {"\\0 in msgstr", alpha + "msgstr \"abc\\0def\"\n", 1, 0},
        {"\\000 in msgstr", alpha + "msgstr \"abc\\000def\"\n", 1, 0},
        {"\\x0 in a second line of msgstr", alpha + "msgstr \"abc\"\n\"\\x0\"\n\"def\"\n", 1, 0},
        {"octal cut to a byte", alpha + "msgstr \"abc\\400def\"\n", 1, 0},
        {"hex cut to a byte", alpha + "msgstr \"abc\\x100\"\n", 1, 0},
        {"a raw zero byte", alpha + QByteArray(kRawZero, sizeof(kRawZero) - 1), 1, 0},
        {"msgstr that is only \\0", alpha + "msgstr \"\\0\"\n", 1, 0},
        // Cut short, these would name entry 1 and its original.
        {"\\0 in msgctxt", "msgctxt \"0001-0002_3_4.dat:1\\0:9\"\nmsgid \"alpha\"\nmsgstr \"A\"\n",
         1, 0},
        {"\\0 in msgid", "msgctxt \"0001-0002_3_4.dat:1\"\nmsgid \"alpha\\0beta\"\nmsgstr \"A\"\n",
         1, 0},
        // Every hex digit belongs to \x: this is one byte, 0xEF, and no
        // UTF-8.
        {"\\x00 before hex digits", alpha + "msgstr \"abc\\x00def\"\n", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter_.messages.clear();
        WritePair({"alpha", "beta"}, QStringList{"alpha", "beta"});
        // The added message for entry 2 is sound and must go in each time, which shows that only
        // the message with the zero is dropped.
        WritePo(c.message + "\nmsgctxt \"0001-0002_3_4.dat:2\"\nmsgid \"beta\"\nmsgstr \"B\"\n");
        const PoImportResult r = Import();
        ASSERT_EQ(r.status, PoImportResult::Status::Done) << r.error.toStdString();
        EXPECT_EQ(r.zeroUnits, c.zeroUnits);
        EXPECT_EQ(r.mismatched, c.mismatched);
        // This one change is "beta" becoming "B"; entry 1 keeps its text in full instead of taking
        // a shortened "abc".
        EXPECT_EQ(r.changedTexts, 1);
        EXPECT_EQ(TextsOf(kData), (QStringList{"alpha", "B"}));
        if (c.zeroUnits > 0) {
            EXPECT_TRUE(
                PoImportSummary(r).contains(QStringLiteral("・U+0000 を含むため除外: 1件")));
            EXPECT_TRUE(
                PoImportStatusLine(r).endsWith(QStringLiteral("除外1件（U+0000 を含む1件）")))
                << PoImportStatusLine(r).toStdString();
        }
    }
}

// Fills the results by hand, so the wording is checked without files. Counts left at zero must not
// appear in the text.
TEST(PoSummary, NamesEveryCountThatIsNotZero) {
    PoImportResult r;
    r.changedTexts = 3;
    r.writtenFiles = 2;
    r.mismatched = 4;
    r.duplicates = 2;
    EXPECT_EQ(PoImportSummary(r),
              QStringLiteral("3件のテキストを変更し、2個のファイルに書き込みました。\n"
                             "・原文が一致しないため除外: 4件\n"
                             "・msgctxt が重複しているため除外: 2件"));
    // Six left out are the 4 mismatched and the 2 duplicates.
    EXPECT_EQ(PoImportStatusLine(r),
              QStringLiteral("POインポート: 3件変更、2ファイル保存、除外6件（原文不一致4件、"
                             "msgctxt重複2件）"));
    r.unknown = 1;
    r.withoutOriginal = 2;
    r.obsolete = 3;
    r.refusedFiles = 1;
    r.refusedTexts = 5;
    // Twelve left out are 4 + 1 + 2 + 2 + 3. The five texts of the refused file are named beside
    // that file and are not part of this sum.
    EXPECT_EQ(PoImportStatusLine(r),
              QStringLiteral("POインポート: 3件変更、2ファイル保存、1ファイル保存できず（5件）、"
                             "除外12件（原文不一致4件、該当なし1件、msgctxt重複2件、"
                             "オリジナルなし2件、廃止（#~）3件）"));
    PoExportResult e;
    e.written = true;
    e.messages = 10;
    e.translated = 1;
    e.loneSurrogates = 1;
    e.review = 2;
    // Texts to review stand in the first line beside the translated ones, since they were written.
    // The lines after it are for what did not go out.
    EXPECT_EQ(PoExportSummary(e),
              QStringLiteral(
                  "10件のテキストをPOファイルに書き出しました（うち翻訳済み1件、要確認2件）。\n"
                  "・UTF-8で表せない文字を含むため書き出さなかったテキスト: 1件"));
}

}  // namespace
