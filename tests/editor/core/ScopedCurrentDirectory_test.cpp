/*
 * Checks that a scope object puts the process's current folder back when it is destroyed. It is
 * tried with an absolute folder, a relative one, a missing one and none at all, nested and with an
 * early return. The fixture notes the folder before each test and compares it again afterwards.
 */
#include "ScopedCurrentDirectory.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ScopedCurrentDirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkdir("work"));
        start_ = QDir::currentPath();
    }
    // The current folder belongs to the whole process, so a leaked switch would reach later tests.
    // Setting it back here also leaves the temporary folder before dir_ deletes it.
    void TearDown() override {
        EXPECT_EQ(QDir::currentPath(), start_);
        QDir::setCurrent(start_);
    }

    // The system may report the current folder with symbolic links resolved, so the expected path
    // is resolved too.
    QString Work() const { return QDir(dir_.path()).canonicalPath() + "/work"; }

    QTemporaryDir dir_;
    QString start_;
};

TEST_F(ScopedCurrentDirectoryTest, SwitchesForTheScope) {
    {
        ScopedCurrentDirectory inside(Work());
        EXPECT_TRUE(inside.Switched());
        EXPECT_EQ(QDir::currentPath(), Work());
    }
    EXPECT_EQ(QDir::currentPath(), start_);
}

TEST_F(ScopedCurrentDirectoryTest, RelativeFolderAndNesting) {
    // This object lives until the test body ends, so its own restore is checked by TearDown.
    ScopedCurrentDirectory outer(dir_.path());
    {
        ScopedCurrentDirectory inner(QStringLiteral("work"));  // relative to the outer folder
        EXPECT_TRUE(inner.Switched());
        EXPECT_EQ(QDir::currentPath(), Work());
    }
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(dir_.path()).canonicalPath());
}

TEST_F(ScopedCurrentDirectoryTest, FailedSwitchStaysAndRestores) {
    {
        ScopedCurrentDirectory missing(dir_.filePath("no such folder"));
        EXPECT_FALSE(missing.Switched());
        EXPECT_EQ(QDir::currentPath(), start_);
        QDir::setCurrent(Work());  // whatever happens meanwhile is undone
    }
    EXPECT_EQ(QDir::currentPath(), start_);
}

TEST_F(ScopedCurrentDirectoryTest, RecordingFormRestoresAfterOthersSwitch) {
    {
        ScopedCurrentDirectory record;
        EXPECT_TRUE(record.Switched());
        EXPECT_EQ(QDir::currentPath(), start_);
        QDir::setCurrent(Work());  // as a file dialog may do
    }
    EXPECT_EQ(QDir::currentPath(), start_);
}

// The object is destroyed after the return value is set, on both returns.
bool LeaveEarly(const QString& folder, bool early) {
    ScopedCurrentDirectory inside(folder);
    if (early) {
        return false;
    }
    return true;
}

TEST_F(ScopedCurrentDirectoryTest, EveryPathOutRestores) {
    EXPECT_FALSE(LeaveEarly(Work(), true));
    EXPECT_EQ(QDir::currentPath(), start_);
    EXPECT_TRUE(LeaveEarly(Work(), false));
    EXPECT_EQ(QDir::currentPath(), start_);
}

}  // namespace
