// The safe writer never writes through a symbolic link: a data file that is a
// link to a file outside the work folder would otherwise have the outside
// file replaced by every save, import and replace.
#include "RecordingReporter.h"
#include "SafeFile.h"
#include "TableFixtures.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kDataName = QStringLiteral("0001-0002_3_4.dat");

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class SafeFileLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "symbolic links need privileges on Windows";
#endif
        ASSERT_TRUE(work_.isValid() && outside_.isValid());
        outsideFile_ = outside_.filePath(QStringLiteral("keep.dat"));
        Write(outsideFile_, outsideBytes_);
        link_ = work_.filePath(kDataName);
        ASSERT_TRUE(QFile::link(outsideFile_, link_));
    }
    void ExpectUntouched() {
        EXPECT_EQ(Read(outsideFile_), outsideBytes_);
        EXPECT_EQ(
            QDir(outside_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QStringLiteral("keep.dat")});
        EXPECT_TRUE(QFileInfo(link_).isSymLink());
        EXPECT_EQ(QFileInfo(link_).symLinkTarget(), QFileInfo(outsideFile_).absoluteFilePath());
    }

    QTemporaryDir work_;
    QTemporaryDir outside_;
    QString outsideFile_;
    QString link_;
    const QByteArray outsideBytes_ = QByteArray("outside, not ours\n");
};

TEST_F(SafeFileLinkTest, RefusesToWriteThroughALink) {
    EXPECT_FALSE(SaveFileSafely(link_, "new bytes"));
    ExpectUntouched();
    // A broken link is no file to replace either.
    const QString dangling = work_.filePath(QStringLiteral("dangling.dat"));
    ASSERT_TRUE(QFile::link(outside_.filePath(QStringLiteral("gone.dat")), dangling));
    EXPECT_FALSE(SaveFileSafely(dangling, "new bytes"));
    EXPECT_FALSE(QFileInfo::exists(outside_.filePath(QStringLiteral("gone.dat"))));
    // Nor is a link copied through.
    EXPECT_FALSE(CopyFileSynced(link_, work_.filePath(QStringLiteral("copy.dat"))));
    EXPECT_FALSE(QFileInfo::exists(work_.filePath(QStringLiteral("copy.dat"))));
    ExpectUntouched();
}

// Import through the writer: the failure is reported and the file not
// counted as read.
TEST_F(SafeFileLinkTest, ImportReportsTheRefusedWrite) {
    ASSERT_TRUE(QFile::remove(link_));
    const QByteArray table = Bytes().U32(0x11).Raw({1, 2, 3, 4, 3, 0}).LengthAndText("one");
    Write(outsideFile_, table);
    ASSERT_TRUE(QFile::link(outsideFile_, link_));
    QByteArray text("\xff\xfe", 2);
    for (QChar c : QStringLiteral("uno\r\n")) {
        text.append(static_cast<char>(c.unicode())).append('\0');
    }
    Write(work_.filePath(kDataName + QStringLiteral(".txt")), text);
    RecordingReporter reporter;
    reporter.answers.push_back(true);
    EXPECT_EQ(ImportAllTexts(&reporter, work_.path(), {kDataName}), 0);
    EXPECT_EQ(Read(outsideFile_), table);
    EXPECT_TRUE(QFileInfo(link_).isSymLink());
    EXPECT_TRUE(reporter.Texts().join(QLatin1Char('\n')).contains(kDataName))
        << reporter.Texts().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
