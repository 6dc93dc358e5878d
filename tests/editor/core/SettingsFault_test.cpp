// The settings writer on a failing disk: under a file size limit the new
// content cannot be written whole. SaveSettings reports it, the old file keeps
// its bytes and no half-written file is left beside it.
#include "FaultInjection.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QByteArray kOldFile =
    "; kept\r\n"
    "[Other]\r\n"
    "Key=1\r\n";

EditorState FilledState() {
    EditorState state;
    state.SelectDialogPlacement.length = WindowPlacement::kFilledLength;
    state.SelectDialogPlacement.normalRight = 800;
    state.SelectColumnWidths = {40, 300, 300, 60};
    state.SearchHistory = {QStringLiteral("剣"), QStringLiteral("Frost Gate")};
    return state;
}

class SettingsFaultTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path() const { return dir_.filePath("Lorewright.ini"); }
    void WriteOld() {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(kOldFile), kOldFile.size());
    }
    QByteArray Content() const {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList Names() const {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // The size of what a save without limit writes over the old file.
    qint64 FullSize() {
        WriteOld();
        EXPECT_TRUE(SaveSettings(FilledState(), Path()));
        return Content().size();
    }

    QTemporaryDir dir_;
};

TEST_F(SettingsFaultTest, SaveThatCannotBeWrittenWholeKeepsTheOldFile) {
    const qint64 size = FullSize();
    ASSERT_GT(size, kOldFile.size());
    for (const qint64 limit : {qint64{0}, qint64{1}, kOldFile.size(), size / 2, size - 1}) {
        SCOPED_TRACE(limit);
        WriteOld();
        bool saved = true;
        {
            ScopedFileSizeLimit fileSizeLimit(static_cast<rlim_t>(limit));
            ASSERT_TRUE(fileSizeLimit.Applied());
            saved = SaveSettings(FilledState(), Path());
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(Content(), kOldFile);
        EXPECT_EQ(Names(), QStringList{"Lorewright.ini"});
    }
    // With room for the whole file the same save works and reads back.
    WriteOld();
    ScopedFileSizeLimit fileSizeLimit(static_cast<rlim_t>(size));
    EXPECT_TRUE(SaveSettings(FilledState(), Path()));
    EditorState loaded;
    LoadSettings(loaded, Path());
    EXPECT_EQ(loaded.SelectColumnWidths, FilledState().SelectColumnWidths);
    EXPECT_EQ(loaded.SearchHistory, FilledState().SearchHistory);
}

// A damaged file can hold a lone CR inside a line. The writer cuts a value at
// its first line break, so the reader does too: what loads saves unchanged.
TEST_F(SettingsFaultTest, LoneCrInsideAValueEndsIt) {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Lorewright]\r\nSearchKeyword000=ab\rcd\r\nSearchKeyword001= x \r\n");
    file.close();
    EditorState state;
    LoadSettings(state, Path());
    EXPECT_EQ(state.SearchHistory, (QStringList{"ab", "x"}));
    ASSERT_TRUE(SaveSettings(state, Path()));
    EditorState again;
    LoadSettings(again, Path());
    EXPECT_EQ(again.SearchHistory, state.SearchHistory);
}

}  // namespace
