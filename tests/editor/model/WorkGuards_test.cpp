#include "WorkGuards.h"
#include "FileDialogFolders.h"

#include "RecordingReporter.h"
#include "SelectionFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

void SetTime(const QString& name, const QDateTime& time) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

class WorkGuardsTest : public SelectionFolderTest {
  protected:
    // A data file and its text file, the text file `textAge` seconds newer.
    void Pair(const QString& name, int textAge) {
        Write(name, SixByteKeyFile({"a"}));
        Write(name + ".txt", "x");
        SetTime(name, base_);
        SetTime(name + ".txt", base_.addSecs(textAge));
    }
    const QDateTime base_ = QDateTime::currentDateTime().addSecs(-3600);
    RecordingReporter reporter_;
};

TEST_F(WorkGuardsTest, NewerTextFilesAreFoundInListOrder) {
    Pair("0001-0001_1_1.dat", 60);
    Pair("0001-0001_1_2.dat", -60);
    Pair("0001-0001_1_3.dat", 0);
    Pair("0001-0001_1_4.dat", 5);
    Write("0001-0001_1_5.dat", SixByteKeyFile({"a"}));  // no text file
    const QStringList names = {"0001-0001_1_4.dat", "0001-0001_1_1.dat", "0001-0001_1_2.dat",
                               "0001-0001_1_3.dat", "0001-0001_1_5.dat"};
    EXPECT_EQ(TextFilesNewerThanData(".", names),
              (QStringList{"0001-0001_1_4.dat.txt", "0001-0001_1_1.dat.txt"}));
}

TEST_F(WorkGuardsTest, ExportAsksDefaultNoNamingCountAndFirst) {
    Pair("0001-0001_1_1.dat", 60);
    Pair("0001-0001_1_2.dat", 60);
    const QStringList names = {"0001-0001_1_1.dat", "0001-0001_1_2.dat"};
    EXPECT_FALSE(ConfirmExport(&reporter_, ".", names));  // no answer: No
    ASSERT_EQ(reporter_.messages.size(), 1);
    const Message& asked = reporter_.messages.first();
    EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
    EXPECT_TRUE(asked.noIsDefault);
    EXPECT_EQ(asked.caption, QStringLiteral("確認"));
    EXPECT_TRUE(asked.text.contains(QStringLiteral("2個")));
    EXPECT_TRUE(asked.text.contains("0001-0001_1_1.dat.txt"));
    reporter_.answers.push_back(true);
    EXPECT_TRUE(ConfirmExport(&reporter_, ".", names));
}

TEST_F(WorkGuardsTest, ExportWithoutNewerTextFilesAsksNothing) {
    Pair("0001-0001_1_1.dat", -60);
    EXPECT_TRUE(ConfirmExport(&reporter_, ".", {"0001-0001_1_1.dat"}));
    EXPECT_TRUE(reporter_.messages.isEmpty());
}

TEST_F(WorkGuardsTest, AnEditionLacksOriginalsOnlyWithDataFilesAndNoOriginal) {
    MakeFolder("e");
    EXPECT_FALSE(LacksOriginalFiles("e"));  // nothing listed
    Write("e/0001-0001_1_1.dat", SixByteKeyFile({"a"}));
    Write("e/0001-0001_1_2.dat", SixByteKeyFile({"a"}));
    EXPECT_TRUE(LacksOriginalFiles("e"));
    Write("e/0001-0001_1_2.dat.org", SixByteKeyFile({"a"}));
    EXPECT_FALSE(LacksOriginalFiles("e"));
    EXPECT_FALSE(LacksOriginalFiles("missing"));
}

TEST(FileDialogFoldersTest, StartWhereTheLastArchiveWas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EditorState state;
    EXPECT_TRUE(CffOpenStart(state).isEmpty());
    EXPECT_TRUE(CffSaveStart(state).isEmpty());
    const QString loaded = QDir(dir.path()).filePath("game.cff");
    RememberLoadedCff(state, loaded);
    EXPECT_EQ(CffOpenStart(state), dir.path());
    EXPECT_EQ(CffSaveStart(state), loaded);
    // A save elsewhere moves the folder; the suggested name stays the loaded one.
    QDir(dir.path()).mkdir("out");
    RememberCffFolder(state, QDir(dir.path()).filePath("out/new.cff"));
    EXPECT_EQ(CffOpenStart(state), dir.path() + "/out");
    EXPECT_EQ(CffSaveStart(state), dir.path() + "/out/game.cff");
    RememberCffFolder(state, QString());  // a cancelled dialog changes nothing
    EXPECT_EQ(CffOpenStart(state), dir.path() + "/out");
}

// The game's untouched archive, read by the set-up and then loaded to work
// on, is never the name Save cff proposes: the file dialog's one Yes would
// replace it.
TEST(FileDialogFoldersTest, SaveNeverProposesAnArchiveTheSetUpRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    const QString game = root.filePath("game/Runeveil2.cff");
    ASSERT_TRUE(root.mkpath("game"));
    fixture::WriteFile(game, "untouched");
    EditorState state;
    RememberSetupArchive(state, root.filePath("game/../game/./Runeveil2.cff"));
    EXPECT_EQ(state.SetupArchives, QStringList{game});
    EXPECT_TRUE(IsSetupArchive(state, game));
    EXPECT_FALSE(IsSetupArchive(state, root.filePath("game/other.cff")));
    EXPECT_FALSE(IsSetupArchive(state, QString()));

    RememberLoadedCff(state, game);
    EXPECT_EQ(CffSaveStart(state), root.filePath("game"));
    // Saved elsewhere once, the loaded name is proposed there.
    RememberCffFolder(state, root.filePath("out/mine.cff"));
    EXPECT_EQ(CffSaveStart(state), root.filePath("out/Runeveil2.cff"));
    // A link to the archive is the archive.
    const QString link = root.filePath("link.cff");
    if (QFile::link(game, link)) {
        EXPECT_TRUE(IsSetupArchive(state, link));
    }
    // Remembered again it moves to the front, once; the list keeps its limit.
    for (int i = 0; i < EditorState::kMaxSetupArchives + 2; ++i) {
        RememberSetupArchive(state, root.filePath(QStringLiteral("a%1.cff").arg(i)));
    }
    RememberSetupArchive(state, game);
    EXPECT_EQ(state.SetupArchives.size(), EditorState::kMaxSetupArchives);
    EXPECT_EQ(state.SetupArchives.front(), game);
    EXPECT_EQ(state.SetupArchives.count(game), 1);
}

}  // namespace
