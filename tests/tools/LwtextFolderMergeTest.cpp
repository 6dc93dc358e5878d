// lwtext merge, run as a process over three scratch work folders.
#include "CarryOverFixture.h"
#include "DataFile.h"
#include "DemoArchive.h"
#include "TableMerge.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using carryfixture::FileSpec;
using carryfixture::Marked;
using carryfixture::WriteFolder;

// As -1 is the start value and -2 stands for a process that did not end normally, a crash cannot
// match an expected exit status.
struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The input is all the program gets before its standard input ends. Calls that pass none therefore
// leave a prompt with no answer instead of a wait.
ProcessRun Lwtext(const QStringList& args, const QByteArray& input = QByteArray()) {
    QProcess process;
    process.start(QStringLiteral(LWTEXT_PATH), args);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// A parse error fails the test here and gives an empty object, which cannot equal any result of
// Counts().
QJsonObject Json(const ProcessRun& run) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    return doc.object();
}

// The tests compare the whole object, so a missing or an additional key in the answer fails as
// well as a wrong number.
QJsonObject Counts(int merged, int conflicts, int files) {
    return {{"merged", merged}, {"conflicts", conflicts}, {"files", files}};
}

// Every file of a folder with its bytes, the history and backups left out.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    // Hidden files are listed too, so a stray dot file left by a merge would show up as a
    // difference.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Names are relative to the folder. The test for .history needs that, as it looks only at
        // the start of the name.
        const QString name = QDir(folder).relativeFilePath(it.next());
        if (name.startsWith(QLatin1String(".history")) || name.endsWith(QLatin1String(".bak"))) {
            continue;
        }
        QFile file(it.filePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        files.insert(name, file.readAll());
    }
    return files;
}

const QString kA = QStringLiteral("0001-0001_0_0.dat");
const QString kB = QStringLiteral("0002-0001_0_0.dat");
const QStringList kOriginals{"one", "two", "three", "four"};

// Takes the list by value, so kOriginals stays as it is and calls can be nested.
// With(With(kOriginals, 0, "ONE"), 2, "mine") gives ONE, two, mine, four. The position must lie
// within the list.
QStringList With(QStringList texts, int position, const QString& text) {
    texts[position] = text;
    return texts;
}

// Ours changed A's first text, theirs A's second and third (the third as
// ours did: a conflict) and B's note.
class LwtextFolderMergeTest : public ::testing::Test {
  protected:
    // For A, ours is ONE, two, mine, four and theirs is one, TWO, yours, four. A merge has to give
    // ONE, TWO, mine, four, with the third text as the one conflict. B differs only in the state
    // of its fourth entry.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        WriteFolder(Base(), {{kA, kOriginals, {}, {}}, {kB, kOriginals, {}, {}}});
        WriteFolder(Ours(), {{kA, kOriginals, With(With(kOriginals, 0, "ONE"), 2, "mine"), {}},
                             {kB, kOriginals, {}, {}}});
        WriteFolder(Theirs(),
                    {{kA, kOriginals, With(With(kOriginals, 1, "TWO"), 2, "yours"), {}},
                     {kB, kOriginals, {}, {{3, Marked("four", EntryMark::Review, "why?")}}}});
    }
    QString Base() const { return dir_.filePath("base"); }
    QString Ours() const { return dir_.filePath("ours"); }
    QString Theirs() const { return dir_.filePath("theirs"); }
    // The order is that of the command line: base, ours, theirs. The merge writes into the second.
    QStringList Folders() const { return {Base(), Ours(), Theirs()}; }

    QTemporaryDir dir_;
};

TEST_F(LwtextFolderMergeTest, ADryRunAndANoWriteNothingAndYesMergesAsOneOperation) {
    const QMap<QString, QByteArray> before = Snapshot(Ours());
    ProcessRun run = Lwtext(QStringList{"merge", "--dry-run"} + Folders());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // One merged text is TWO and the conflict is the third text. The note in B adds nothing to
    // merged, but it makes B the second file.
    EXPECT_EQ(Json(run), Counts(1, 1, 2));
    EXPECT_EQ(Snapshot(Ours()), before);

    run = Lwtext(QStringList{"merge"} + Folders(), "n\n");
    EXPECT_EQ(run.exitCode, 0);
    // The question goes to standard error, so standard output holds nothing but the JSON. It names
    // the same numbers as the dry run.
    EXPECT_TRUE(run.err.contains("1件のテキストを相手から取り込みます（競合 1件、2ファイル）"))
        << run.err.toStdString();
    // After a no the counts are what was done, which is nothing, while the dry run tells what
    // would be done.
    EXPECT_EQ(Json(run), Counts(0, 0, 0));
    EXPECT_EQ(Snapshot(Ours()), before);
    EXPECT_FALSE(QFileInfo::exists(QDir(Ours()).filePath(".history")));

    run = Lwtext(QStringList{"merge", "--yes"} + Folders());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(Json(run), Counts(1, 1, 2));
    EXPECT_TRUE(run.err.contains("0001-0001_0_0.dat.conflicts")) << run.err.toStdString();
    // Read back through lwtext itself. Index 1 was changed by theirs alone and is taken in; index
    // 2 was changed by both and keeps our text.
    const QJsonArray texts = Json(Lwtext({"dump", QDir(Ours()).filePath(kA)}))["entries"].toArray();
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts[1].toObject()["text"].toString(), QStringLiteral("TWO"));
    EXPECT_EQ(texts[2].toObject()["text"].toString(), QStringLiteral("mine"));
    // The text that lost is not dropped: the conflict list still holds it for a later decision.
    const QJsonArray conflicts = Json(Lwtext({"conflicts", Ours()}))["conflicts"].toArray();
    ASSERT_EQ(conflicts.size(), 1);
    EXPECT_EQ(conflicts[0].toObject()["theirs"].toString(), QStringLiteral("yours"));
    // The note lives in the state file, so that file is what the merge writes for B.
    EXPECT_TRUE(QFileInfo::exists(QDir(Ours()).filePath(kB + ".state")));

    // The same merge again has nothing to give.
    run = Lwtext(QStringList{"merge", "--yes"} + Folders());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("変更はありません")) << run.err.toStdString();
    // The third text still reads "mine" against "yours", but a conflict already recorded is not
    // counted a second time.
    EXPECT_EQ(Json(run), Counts(0, 0, 0));

    const QJsonArray operations = Json(Lwtext({"history", Ours()}))["operations"].toArray();
    // The merge with nothing to give left no record, so the only operation is the one to restore.
    ASSERT_EQ(operations.size(), 1);
    EXPECT_EQ(operations[0].toObject()["operation"].toString(), QStringLiteral("merge"));
    run = Lwtext({"restore", "--yes", Ours(), operations[0].toObject()["id"].toString()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Equality with the first snapshot also means that a file added by the merge must be gone
    // again, apart from the conflict file taken out below.
    QMap<QString, QByteArray> restored = Snapshot(Ours());
    // The conflict file is no table: the history does not hold it.
    restored.remove(kA + ".conflicts");
    EXPECT_EQ(restored, before);
}

TEST_F(LwtextFolderMergeTest, AnotherGameVersionIsRefusedWithCarryOverNamedAndNothingWritten) {
    // Only the first original of B differs on their side, "uno" for "one". That is enough to
    // refuse the whole merge: A, whose originals agree, is not merged either.
    fixture::WriteFile(QDir(Theirs()).filePath(kB + ".org"),
                       fixture::SixByteKeyFile(With(kOriginals, 0, "uno")));
    const QMap<QString, QByteArray> before = Snapshot(Ours());
    const ProcessRun run = Lwtext(QStringList{"merge", "--yes"} + Folders());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    // The message names the file and the side it lies on, as the same name exists in all three
    // folders.
    EXPECT_TRUE(run.err.contains("0002-0001_0_0.dat（相手のフォルダ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("「前バージョンから引き継ぐ...」")) << run.err.toStdString();
    EXPECT_EQ(Snapshot(Ours()), before);
    EXPECT_FALSE(QFileInfo::exists(QDir(Ours()).filePath(".history")));
}

TEST_F(LwtextFolderMergeTest, ExitStatuses) {
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
    };
    // Status 2 is for a call that is wrong in itself, status 1 for a correct one whose folder
    // cannot be used. Neither prints an answer on standard output.
    const QList<Case> cases = {
        {"two folders", {"merge", Base(), Ours()}, 2},
        {"an unknown option", QStringList{"merge", "--force"} + Folders(), 2},
        {"no base folder", {"merge", "--yes", dir_.filePath("none"), Ours(), Theirs()}, 1},
    };
    for (const Case& c : cases) {
        const ProcessRun run = Lwtext(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.what;
    }
}

TEST_F(LwtextFolderMergeTest, ADamagedSideIsNamedAndNothingWritten) {
    // A single byte is no readable table. The damage is in the base, which a merge only reads, and
    // ours must still stay untouched.
    fixture::WriteFile(QDir(Base()).filePath(kA), "\x01");
    const QMap<QString, QByteArray> before = Snapshot(Ours());
    const ProcessRun run = Lwtext(QStringList{"merge", "--yes"} + Folders());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("0001-0001_0_0.dat を読めません（元のフォルダ"))
        << run.err.toStdString();
    // The hint to carry over belongs to differing versions; a damaged file must not be mistaken
    // for one.
    EXPECT_FALSE(run.err.contains("引き継ぐ")) << run.err.toStdString();
    EXPECT_EQ(Snapshot(Ours()), before);
    EXPECT_FALSE(QFileInfo::exists(QDir(Ours()).filePath(".history")));
}

// A failed read is reported with the path but still returns the table, so a caller has to check
// the count before it uses an entry.
TextTable ReadTable(const QString& path) {
    QFile file(path);
    TextTable table;
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(ReadTextTable(nullptr, file, table), 1) << path.toStdString();
    return table;
}

// Every layout of the demonstration edition: ours changes each table's first
// text, theirs its last (in a table of one entry, the same one: a conflict).
TEST(LwtextFolderMergeDemoTest, EveryLayoutMergesAndKeepsItsKeys) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList sides{"base", "ours", "theirs"};
    int merged = 0;
    int conflicts = 0;
    QStringList names;
    for (const lwdemo::DemoTable& demo : lwdemo::MakeDemoTables()) {
        const QString name = QString::fromStdString(demo.fileName);
        const QByteArray bytes(reinterpret_cast<const char*>(demo.bytes.data()),
                               static_cast<qsizetype>(demo.bytes.size()));
        // All three sides start from the same bytes, and the originals are never rewritten. The
        // texts set below are thus the only differences a merge can find.
        for (const QString& side : sides) {
            ASSERT_TRUE(QDir().mkpath(dir.filePath(side)));
            fixture::WriteFile(dir.filePath(side + "/" + name), bytes);
            fixture::WriteFile(dir.filePath(side + "/" + name + ".org"), bytes);
        }
        TextTable table = ReadTable(dir.filePath("base/" + name));
        // Needed before the edits below, which take the first and the last entry.
        ASSERT_GT(table.Count(), 0) << name.toStdString();
        TextTable ours = table;
        ours.At(0).Text = QStringLiteral("[o] ") + ours.At(0).Text;
        TextTable theirs = table;
        // In a table of one entry this is the entry ours changed too: "[o] x" against "[t] x" is a
        // conflict. With two or more, the two changes do not meet.
        theirs.At(table.Count() - 1).Text = QStringLiteral("[t] ") + theirs.Entries.last().Text;
        ASSERT_TRUE(SaveTextTableFile(dir.filePath("ours/" + name), ours));
        ASSERT_TRUE(SaveTextTableFile(dir.filePath("theirs/" + name), theirs));
        (table.Count() > 1 ? merged : conflicts) += 1;
        names.append(name);
    }
    const ProcessRun run = Lwtext(
        {"merge", "--yes", dir.filePath("base"), dir.filePath("ours"), dir.filePath("theirs")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Every table brings either one merged text or one conflict, so each of them counts as a file.
    // Our own changes are not counted as merged.
    EXPECT_EQ(Json(run), Counts(merged, conflicts, static_cast<int>(names.size())));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const TextTable base = ReadTable(dir.filePath("base/" + name));
        const TextTable result = ReadTable(dir.filePath("ours/" + name));
        // The texts have changed, but the layout must still match the base.
        EXPECT_TRUE(SameTableShape(base, result));
        ASSERT_EQ(result.Count(), base.Count());
        // This holds for a table of one entry too, because a conflict keeps our text. The check of
        // the last entry below would fail there, so it is limited to longer tables.
        EXPECT_TRUE(result.At(0).Text.startsWith(QStringLiteral("[o] ")));
        if (base.Count() > 1) {
            EXPECT_TRUE(result.Entries.last().Text.startsWith(QStringLiteral("[t] ")));
        }
    }
}

}  // namespace
