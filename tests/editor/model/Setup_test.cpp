/*
 * Checks the setup step that turns a game archive into an edition's original files, from the size
 * verdict to the closing count. The pure functions for sizes and message texts are tested first
 * with tables of cases. The fixture then runs the whole step in a scratch program folder, with
 * queued file choices and answers in place of dialogs, and compares messages, folders and the
 * working directory afterwards. Last, the demonstration tables that feed these runs are read back
 * through the editor's own table reader.
 */
#include "ArchiveBytes.h"
#include "ArchiveSizeCheck.h"
#include "DataFile.h"
#include "DemoArchive.h"
#include "DialogTestSupport.h"
#include "Editions.h"
#include "EditorState.h"
#include "FileDialogFolders.h"
#include "OriginalFiles.h"
#include "PackerBridge.h"

#include "WorkGuards.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>

#include <optional>
#include <set>

namespace {

// The edition names double as folder names: a run for an edition puts its .dat.org files in the
// folder called the same.
const QString kAshen = QStringLiteral("Ashen Crown");
const QString kFrost = QStringLiteral("Frost Gate");
const QString kDemoName = QStringLiteral("demo.cff");

// A size of -1 stands for a file whose size could not be read, and an empty expected value for an
// edition without a known archive size.
struct SizeCase {
    int64_t size;
    std::optional<uint32_t> expected;
    SizeVerdict verdict;
};

// Several rules can fit one size, so their order is part of the contract. For example, 185807
// bytes with 308522 expected is also below the lower threshold of 246817, yet the Frost Gate
// question wins over MuchSmaller.
TEST(ArchiveSizeCheck, FirstRuleThatAppliesDecides) {
    const std::optional<uint32_t> none;
    const SizeCase cases[] = {
        {-1, 308522, SizeVerdict::Unknown},
        {-1, none, SizeVerdict::Unknown},
        {308522, 308522, SizeVerdict::Match},
        // The match comes before the Frost Gate question for Frost Gate itself.
        {185807, 185807, SizeVerdict::Match},
        {185807, 308522, SizeVerdict::MaybeFrostGate},
        {185807, none, SizeVerdict::MaybeFrostGate},
        // One byte below Ashen Crown's size, for every edition.
        {308521, 308522, SizeVerdict::MaybeAshenCrown},
        {308521, 185807, SizeVerdict::MaybeAshenCrown},
        {308521, none, SizeVerdict::MaybeAshenCrown},
        // Ashen Crown's own size chosen for another edition asks no Ashen Crown question.
        {308522, 185807, SizeVerdict::MuchLarger},
        {308522, none, SizeVerdict::NoExpectedSize},
        {0, none, SizeVerdict::NoExpectedSize},
        {0, 308522, SizeVerdict::MuchSmaller},
        {250000, 308522, SizeVerdict::Smaller},
        {246816, 308522, SizeVerdict::MuchSmaller},
        {246817, 308522, SizeVerdict::Smaller},
        {308523, 308522, SizeVerdict::Larger},
        {370226, 308522, SizeVerdict::Larger},
        {370227, 308522, SizeVerdict::MuchLarger},
        {148644, 185807, SizeVerdict::MuchSmaller},
        {148645, 185807, SizeVerdict::Smaller},
        {185806, 185807, SizeVerdict::Smaller},
        {185808, 185807, SizeVerdict::Larger},
        {222968, 185807, SizeVerdict::Larger},
        {222969, 185807, SizeVerdict::MuchLarger},
        // A file of 4 GiB and more is not mistaken for its low 32 bits.
        {(int64_t{1} << 32) + 308522, 308522, SizeVerdict::MuchLarger},
    };
    // The size stays 64 bits wide up to the call; cut to 32 bits, the last case would become
    // 308522 and pass as a match.
    for (const SizeCase& c : cases) {
        EXPECT_EQ(CheckArchiveSize(c.size, c.expected), c.verdict)
            << "size " << c.size << " expected " << (c.expected ? int64_t(*c.expected) : -1);
    }
}

// 80% of 308522 is 246817.6 and 120% is 370226.4, both cut to whole bytes. The threshold itself
// still belongs to the milder verdict: 246817 is Smaller and 246816 MuchSmaller, 370226 is Larger
// and 370227 MuchLarger.
TEST(ArchiveSizeCheck, ThresholdsAreTruncatedEightyAndHundredTwentyPercent) {
    EXPECT_EQ(LowerSizeThreshold(308522), 246817u);
    EXPECT_EQ(UpperSizeThreshold(308522), 370226u);
    EXPECT_EQ(LowerSizeThreshold(185807), 148645u);
    EXPECT_EQ(UpperSizeThreshold(185807), 222968u);
}

// A verdict that asks has a text ending in the question whether to go on, and the other three do
// not ask. NoExpectedSize has an empty text, which the run below shows by reporting nothing about
// the size.
TEST(ArchiveSizeCheck, EachVerdictHasItsTextAndKind) {
    struct Case {
        SizeVerdict verdict;
        const char16_t* text;
        bool asks;
    };
    const Case cases[] = {
        {SizeVerdict::Unknown, u"ファイルサイズを取得できません。", false},
        {SizeVerdict::Match, u"ファイルサイズの一致が確認されました。", false},
        {SizeVerdict::MaybeFrostGate, u"これはFrost Gateのファイルかもしれません。\n続行しますか？",
         true},
        {SizeVerdict::MaybeAshenCrown,
         u"これはAshen Crownのファイルかもしれません。\n続行しますか？", true},
        {SizeVerdict::NoExpectedSize, u"", false},
        {SizeVerdict::MuchSmaller, u"ファイルサイズがかなり小さいようです。\n続行しますか？", true},
        {SizeVerdict::Smaller, u"ファイルサイズが小さいようです。\n続行しますか？", true},
        {SizeVerdict::MuchLarger, u"ファイルサイズが大きいようです。\n続行しますか？", true},
        {SizeVerdict::Larger,
         u"ファイルサイズが大きいようです。\n日本語化済みのファイルかもしれません。\n続行しますか"
         u"？",
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SizeVerdictText(c.verdict), QString::fromUtf16(c.text));
        EXPECT_EQ(SizeVerdictAsks(c.verdict), c.asks);
    }
}

// 21 is the full set. From 1 to 20 the count is followed by a warning, 0 is a failure of its own,
// and a count above 21 gives an empty text.
TEST(OriginalFileCount, MessageByCount) {
    const QString partial = QStringLiteral("\nいくつか展開に失敗したかもしれません。");
    EXPECT_EQ(OriginalFileCountText(21), QStringLiteral("21個のファイルを展開しました。"));
    EXPECT_EQ(OriginalFileCountText(20),
              QStringLiteral("20個のファイルを展開しました。") + partial);
    EXPECT_EQ(OriginalFileCountText(1), QStringLiteral("1個のファイルを展開しました。") + partial);
    EXPECT_EQ(OriginalFileCountText(0), QStringLiteral("展開に失敗しました。"));
    EXPECT_EQ(OriginalFileCountText(22), QString());
}

// Runs setup against a scratch program folder that has the packer installed. A test queues paths
// in the chooser and answers in the reporter before calling Run, then reads back what was asked
// and what lies in the folders.
class SetupTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        InstallPacker();
    }
    // The demonstration archive, padded to Ashen Crown's size unless told otherwise.
    QString Demo(std::size_t padTo = lwdemo::kAshenCrownSize) {
        const QString path = PathOf(kDemoName);
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_TRUE(WriteDemoArchiveFile(path, padTo));
        return path;
    }
    // Gives the number of original files counted at the end, or kSetupStopped when the run ended
    // before unpacking.
    int Run(const QString& edition, std::optional<uint32_t> expected) {
        return CreateOriginalFiles(&reporter_, &chooser_, edition, expected);
    }
    // A folder that does not exist gives an empty list just as an empty one does, so a comparison
    // with an empty list does not prove that the folder is there.
    QStringList Entries(const QString& folder) const {
        return QDir(PathOf(folder)).entryList(QDir::Files, QDir::Name);
    }
};

// The first two names count. The others fail on a five-digit second number, on having no numbers
// at all, and on lacking the .org ending.
TEST_F(SetupTest, CountsOnlyOriginalFilesInTheNamePattern) {
    for (const char* name : {"0001-0002_3_4.dat.org", "0005-1234_2_0.dat.org",
                             "0005-12345_2_0.dat.org", "notes.dat.org", "0006-1234_2_0.dat"}) {
        WriteFile(QStringLiteral("Frost Gate/") + QLatin1String(name), "x");
    }
    EXPECT_EQ(CountOriginalFiles(kFrost), 2);
    EXPECT_EQ(CountOriginalFiles(QStringLiteral("no such folder")), 0);
}

TEST_F(SetupTest, DemoArchiveBecomesTwentyOneOriginalFiles) {
    chooser_.paths.push_back(Demo());
    // A work file without .org in the same folder; the run may add originals beside it but must
    // not touch it.
    WriteFile(QStringLiteral("Ashen Crown/0000-1000_0_0.dat"), "the user's own edits");

    EXPECT_EQ(Run(kAshen, kAshenCrownArchiveSize), 21);

    EXPECT_EQ(reporter_.Texts(),
              (QStringList{QStringLiteral("ファイルサイズの一致が確認されました。"),
                           QStringLiteral("21個のファイルを展開しました。")}));
    for (const Message& m : reporter_.messages) {
        EXPECT_EQ(m.caption, QString());
        EXPECT_EQ(m.icon, MessageIcon::None);
        EXPECT_EQ(m.buttons, MessageButtons::Ok);
    }
    EXPECT_EQ(chooser_.askedDialogs, QStringList{"open"});
    EXPECT_EQ(chooser_.askedFilters.value(0), CffFileFilters());
    EXPECT_EQ(chooser_.askedSuffixes.value(0), QStringLiteral("cff"));
    EXPECT_EQ(CountOriginalFiles(PathOf(kAshen)), 21);
    const std::vector<lwdemo::DemoTable> tables = lwdemo::MakeDemoTables();
    // The whole content is compared with an explicit length, since the tables are binary and may
    // hold zero bytes.
    for (const lwdemo::DemoTable& table : tables) {
        const QString org = kAshen + QLatin1Char('/') + QString::fromStdString(table.fileName) +
                            QStringLiteral(".org");
        const QByteArray bytes = ReadFile(org);
        EXPECT_EQ(bytes, QByteArray(reinterpret_cast<const char*>(table.bytes.data()),
                                    static_cast<int>(table.bytes.size())))
            << org.toStdString();
    }
    EXPECT_EQ(ReadFile(QStringLiteral("Ashen Crown/0000-1000_0_0.dat")), "the user's own edits");
    // Nothing stays behind in the scratch folder, and the working directory is back at the program
    // folder after the run.
    EXPECT_EQ(Entries(QStringLiteral("temp")), QStringList());
    EXPECT_EQ(Current(), Root());
}

// The archive the originals came from is remembered, so that Save cff never
// offers to replace it; one the run stopped at is not.
TEST_F(SetupTest, TheArchiveReadIsRememberedAsTheGames) {
    // The editor state is shared by the whole process, so it is reset here and again at the end to
    // keep remembered archives out of other tests.
    TheEditorState() = EditorState();
    const QString small = PathOf(QStringLiteral("small.cff"));
    ASSERT_TRUE(WriteDemoArchiveFile(small, 0));
    chooser_.paths = {small};
    reporter_.answers.push_back(false);  // the size question
    EXPECT_EQ(Run(kAshen, kAshenCrownArchiveSize), kSetupStopped);
    EXPECT_TRUE(TheEditorState().SetupArchives.isEmpty());

    const QString game = Demo();
    chooser_.paths = {game};
    EXPECT_EQ(Run(kAshen, kAshenCrownArchiveSize), 21);
    EXPECT_EQ(TheEditorState().SetupArchives, QStringList{QFileInfo(game).absoluteFilePath()});
    // Loading the game's archive would make it a natural starting point for saving; the remembered
    // setup path has to rule that out.
    RememberLoadedCff(TheEditorState(), game);
    EXPECT_NE(CffSaveStart(TheEditorState()), QFileInfo(game).absoluteFilePath());
    TheEditorState() = EditorState();
}

// A data file whose name lies outside the listed pattern (a second number of
// five digits) still becomes an original file; it is only not counted.
TEST_F(SetupTest, DataFileOutsideTheNamePatternIsMovedButNotCounted) {
    // The file names are built from the chunk's place in the archive and its three numbers: the
    // second chunk, 12345, 0, 0, becomes 0001-12345_0_0.
    const Chunk inPattern{1234, 2, 0, QByteArray("in the pattern")};
    const Chunk outside{12345, 0, 0, QByteArray("five-digit second number")};
    WriteFile(QStringLiteral("outside.cff"), ArchiveBytes({inPattern, outside}));
    chooser_.paths.push_back(PathOf(QStringLiteral("outside.cff")));
    EXPECT_EQ(Run(QStringLiteral("Oath of Embers"), std::nullopt), 1);
    EXPECT_EQ(ReadFile(QStringLiteral("Oath of Embers/0001-12345_0_0.dat.org")), outside.data);
    EXPECT_EQ(ReadFile(QStringLiteral("Oath of Embers/0000-1234_2_0.dat.org")), inPattern.data);
    // Only the packed copy of the chunk outside the pattern is left in temp; the one inside the
    // pattern has been cleared away.
    EXPECT_EQ(Entries(QStringLiteral("temp")), QStringList{"0001-12345_0_0.zlib"});
    EXPECT_EQ(reporter_.Texts().last(), QStringLiteral("1個のファイルを展開しました。\n"
                                                       "いくつか展開に失敗したかもしれません。"));
}

TEST_F(SetupTest, SecondRunReplacesTheOriginalFiles) {
    chooser_.paths = {Demo(), Demo()};
    WriteFile(QStringLiteral("Ashen Crown/0003-1111_3_0.dat.org"), "stale");
    // Both sizes match and ask nothing, so each answer goes to a replace question: the first run
    // finds the one stale file, the second the 21 files of the first.
    reporter_.answers = {true, true};
    EXPECT_EQ(Run(kAshen, kAshenCrownArchiveSize), 21);
    EXPECT_EQ(Run(kAshen, kAshenCrownArchiveSize), 21);
    EXPECT_NE(ReadFile(QStringLiteral("Ashen Crown/0003-1111_3_0.dat.org")), "stale");
    EXPECT_EQ(reporter_.Texts().last(), QStringLiteral("21個のファイルを展開しました。"));
    EXPECT_TRUE(reporter_.Texts().contains(SetupReplaceQuestion(1)));
    EXPECT_TRUE(reporter_.Texts().contains(SetupReplaceQuestion(21)));
}

TEST_F(SetupTest, ExistingOriginalFilesAreReplacedOnlyAfterAYes) {
    chooser_.paths = {Demo()};
    WriteFile(QStringLiteral("Ashen Crown/0003-1111_3_0.dat.org"), "kept");
    WriteFile(QStringLiteral("Ashen Crown/0003-1111_3_1.dat.org"), "kept");
    // The reporter has no queued answer, which counts as No. The size match is message 0, so the
    // replace question is message 1.
    EXPECT_EQ(Run(kAshen, kAshenCrownArchiveSize), kSetupStopped);  // no answer: No
    ASSERT_EQ(reporter_.messages.size(), 2);
    const Message& asked = reporter_.messages[1];
    EXPECT_EQ(asked.text, SetupReplaceQuestion(2));
    EXPECT_TRUE(asked.text.contains(QStringLiteral("2個")));
    EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
    EXPECT_TRUE(asked.noIsDefault);
    EXPECT_EQ(ReadFile(QStringLiteral("Ashen Crown/0003-1111_3_0.dat.org")), "kept");
    // Still the two files from before: the question comes ahead of the unpacking, so a No adds no
    // originals.
    EXPECT_EQ(CountOriginalFiles(PathOf(kAshen)), 2);
    EXPECT_EQ(Entries(QStringLiteral("temp")), QStringList());
    EXPECT_EQ(Current(), Root());
}

TEST_F(SetupTest, SizeQuestionAnsweredNoLeavesEverythingAsItWas) {
    // Without padding the demonstration archive is under 80% of the expected size, which leads to
    // the MuchSmaller question.
    chooser_.paths.push_back(Demo(0));
    reporter_.answers.push_back(false);

    EXPECT_EQ(Run(kAshen, kAshenCrownArchiveSize), kSetupStopped);

    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].text,
              QStringLiteral("ファイルサイズがかなり小さいようです。\n続行しますか？"));
    EXPECT_EQ(reporter_.messages[0].caption, QStringLiteral("確認"));
    EXPECT_EQ(reporter_.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(reporter_.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(Entries(kAshen), QStringList());
    EXPECT_EQ(Entries(QStringLiteral("temp")), QStringList());
    EXPECT_EQ(Current(), Root());
}

TEST_F(SetupTest, SizeQuestionAnsweredYesGoesOn) {
    // Ashen Crown's size chosen for Frost Gate: well above its upper threshold.
    chooser_.paths.push_back(Demo());
    reporter_.answers.push_back(true);
    // 308522 is above Frost Gate's upper threshold of 222968. Only the size question is asked, as
    // the folder holds no originals to replace.
    EXPECT_EQ(Run(kFrost, kFrostGateArchiveSize), 21);
    EXPECT_EQ(reporter_.Texts(),
              (QStringList{QStringLiteral("ファイルサイズが大きいようです。\n続行しますか？"),
                           QStringLiteral("21個のファイルを展開しました。")}));
    EXPECT_EQ(CountOriginalFiles(PathOf(kFrost)), 21);
    EXPECT_EQ(Entries(kAshen), QStringList());
}

TEST_F(SetupTest, EditionWithoutExpectedSizeAsksNothing) {
    // The same unpadded archive draws a question when a size is expected; with none it goes
    // straight to unpacking.
    chooser_.paths.push_back(Demo(0));
    EXPECT_EQ(Run(QStringLiteral("Oath of Embers"), std::nullopt), 21);
    EXPECT_EQ(reporter_.Texts(), QStringList{QStringLiteral("21個のファイルを展開しました。")});
}

TEST_F(SetupTest, CancelledFileDialogDoesNothing) {
    // No path is queued, so the chooser acts as if canceled. It is asked once, and the run stops
    // without a message.
    EXPECT_EQ(Run(kAshen, kAshenCrownArchiveSize), kSetupStopped);
    EXPECT_TRUE(reporter_.messages.isEmpty());
    EXPECT_EQ(chooser_.askedFilters.size(), 1);
    EXPECT_EQ(Current(), Root());
}

TEST_F(SetupTest, FileThatIsNotAnArchiveIsRefused) {
    WriteFile(QStringLiteral("notes.cff"), "PK\x03\x04 not an archive");
    chooser_.paths.push_back(PathOf(QStringLiteral("notes.cff")));
    EXPECT_EQ(Run(kAshen, kAshenCrownArchiveSize), kSetupStopped);
    // The refusal is the only message, so the content is checked before the size; a file this
    // short would otherwise have raised the size question first.
    EXPECT_EQ(reporter_.Texts(),
              QStringList{QStringLiteral("これは Runeveil 2 の cff ファイルではありません。")});
    EXPECT_EQ(Entries(kAshen), QStringList());
}

TEST_F(SetupTest, MissingFoldersAreCreated) {
    ASSERT_TRUE(QDir(PathOf(QStringLiteral("temp"))).removeRecursively());
    ASSERT_TRUE(QDir(PathOf(kAshen)).removeRecursively());
    chooser_.paths.push_back(Demo());
    EXPECT_EQ(Run(kAshen, kAshenCrownArchiveSize), 21);
    EXPECT_EQ(CountOriginalFiles(PathOf(kAshen)), 21);
    EXPECT_EQ(Current(), Root());
}

TEST_F(SetupTest, LeftoverScratchFilesDoNotBecomeOriginals) {
    // The name has the form of an unpacked data file, so it would be moved along with the real
    // ones if the run took whatever lies in temp.
    WriteFile(QStringLiteral("temp/0099-9999_9_9.dat"), "left by an earlier run");
    chooser_.paths.push_back(Demo());
    EXPECT_EQ(Run(kAshen, kAshenCrownArchiveSize), 21);
    EXPECT_FALSE(Exists(QStringLiteral("Ashen Crown/0099-9999_9_9.dat.org")));
}

TEST_F(SetupTest, UnpackFailureIsReportedThenCounted) {
    // Without the packer no file can be unpacked, but the run still goes on to its count.
    ASSERT_TRUE(QFile::remove(PathOf(QLatin1String(kPackerFileName))));
    WriteFile(QStringLiteral("Ashen Crown/0001-0002_3_4.dat.org"), "from an earlier run");
    chooser_.paths.push_back(Demo());
    reporter_.answers.push_back(true);
    // The 1 is the file from the earlier run, which outlives the failed unpacking even though
    // replacing it was agreed to. The result therefore counts what is in the folder, not what this
    // run produced.
    EXPECT_EQ(Run(kAshen, kAshenCrownArchiveSize), 1);
    EXPECT_EQ(reporter_.Texts(),
              (QStringList{QStringLiteral("ファイルサイズの一致が確認されました。"),
                           SetupReplaceQuestion(1), UnpackFailedMessage(),
                           QStringLiteral("1個のファイルを展開しました。\n"
                                          "いくつか展開に失敗したかもしれません。")}));
    EXPECT_EQ(Current(), Root());
}

TEST_F(SetupTest, NothingToCountSaysTheUnpackFailed) {
    ASSERT_TRUE(QFile::remove(PathOf(QLatin1String(kPackerFileName))));
    chooser_.paths.push_back(Demo());
    // With no older originals to count, the same failure gives 0 and the text for a complete
    // failure.
    EXPECT_EQ(Run(kAshen, kAshenCrownArchiveSize), 0);
    EXPECT_EQ(reporter_.Texts().last(), QStringLiteral("展開に失敗しました。"));
}

TEST_F(SetupTest, DemoTablesCoverEveryLayoutWithJapaneseAndEnglish) {
    const std::vector<lwdemo::DemoTable> tables = lwdemo::MakeDemoTables();
    ASSERT_EQ(tables.size(), 21u);
    std::set<lwdemo::Layout> layouts;
    bool japanese = false;
    bool english = false;
    for (const lwdemo::DemoTable& table : tables) {
        layouts.insert(table.layout);
        for (const std::u16string& text : table.texts) {
            const QString q = QString::fromStdU16String(text);
            // Japanese is recognized by the ideographic full stop or the hiragana "i", English by
            // the letters "the"; one text of each among all tables is enough.
            japanese = japanese || q.contains(QChar(0x3002)) || q.contains(QChar(0x3044));
            english = english || q.contains(QStringLiteral("the"));
        }
    }
    EXPECT_EQ(layouts.size(), 5u);
    EXPECT_TRUE(japanese);
    EXPECT_TRUE(english);
    // Padding must reach the size exactly, because a single byte less would turn the match into
    // the Ashen Crown question.
    EXPECT_EQ(lwdemo::MakeDemoArchive(tables, lwdemo::kAshenCrownSize).size(),
              lwdemo::kAshenCrownSize);
}

}  // namespace

namespace {

// Translates the demo's own layout names into the kinds the reader reports. A layout added without
// a case here falls through to Empty, and the comparison below then fails unless the reader also
// says Empty.
DataFileKind KindOf(lwdemo::Layout layout) {
    switch (layout) {
        case lwdemo::Layout::WordKeyed:
            return WordKeyed;
        case lwdemo::Layout::NameKeyed:
            return NameKeyed;
        case lwdemo::Layout::SixByteKey:
            return SixByteKey;
        case lwdemo::Layout::SevenByteKey:
            return SevenByteKey;
        case lwdemo::Layout::TaggedRun:
            return TaggedRun;
    }
    return Empty;
}

TEST(DemoArchive, EveryTableReadsBackInItsOwnLayout) {
    for (const lwdemo::DemoTable& demo : lwdemo::MakeDemoTables()) {
        QByteArray bytes(reinterpret_cast<const char*>(demo.bytes.data()),
                         static_cast<int>(demo.bytes.size()));
        // The buffer works on the byte array it is given a pointer to, so the array is declared
        // first and outlives it.
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        TextTable table;
        ASSERT_EQ(ReadTextTable(nullptr, buffer, table), 1) << demo.fileName;
        EXPECT_EQ(table.Kind, KindOf(demo.layout)) << demo.fileName;
        // This has to be fatal: the loop below indexes demo.texts by the table's count and would
        // run past its end if the reader found more entries.
        ASSERT_EQ(table.Count(), static_cast<int>(demo.texts.size())) << demo.fileName;
        for (int i = 0; i < table.Count(); ++i) {
            EXPECT_EQ(table.At(i).Text, QString::fromStdU16String(demo.texts[i])) << demo.fileName;
        }
    }
}

}  // namespace
