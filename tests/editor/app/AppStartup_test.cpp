#include "ProgramFolder.h"
#include "SingleInstance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

TEST(ExtendedSearchPath, AppendsTheFolderWithTheListSeparator) {
    struct Case {
        QByteArray old;
        bool wasSet;
        QString expected;
    };
    const QString folder = QStringLiteral("/opt/Lorewright");
    const Case cases[] = {
        {"/usr/bin:/bin", true, QStringLiteral("/usr/bin:/bin:/opt/Lorewright")},
        {"", true, QStringLiteral(":/opt/Lorewright")},
        {"", false, QStringLiteral(":/opt/Lorewright")},
        {"/usr/bin:", true, QStringLiteral("/usr/bin::/opt/Lorewright")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtendedSearchPath(c.old, c.wasSet, folder), c.expected) << c.old.constData();
    }
}

// The lock lives in the user's runtime folder; each test gets its own.
class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        saved_ = qgetenv("XDG_RUNTIME_DIR");
        hadSaved_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
    }
    void TearDown() override {
        if (hadSaved_) {
            qputenv("XDG_RUNTIME_DIR", saved_);
        } else {
            qunsetenv("XDG_RUNTIME_DIR");
        }
    }

    QTemporaryDir dir_;
    QByteArray saved_;
    bool hadSaved_ = false;
};

TEST_F(SingleInstanceTest, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    auto first = std::make_unique<SingleInstanceLock>(QStringLiteral("Lorewright"));
    ASSERT_TRUE(first->TryLock());
    EXPECT_EQ(QFileInfo(first->FilePath()).absolutePath(), QDir(dir_.path()).absolutePath());
    SingleInstanceLock second(QStringLiteral("Lorewright"));
    EXPECT_FALSE(second.TryLock());
    first.reset();
    EXPECT_TRUE(second.TryLock());
}

// A copy killed without removing its lock, whose process id the next start
// gets again (the first program of a Wine session always has the same one):
// its lock names a running process of the same name, this one, and must still
// be taken over; while it is held, a second copy is refused as ever.
TEST_F(SingleInstanceTest, ALockLeftUnderThisProcessIdIsTakenOver) {
    QByteArray left;
    QString path;
    {
        SingleInstanceLock killed(QStringLiteral("Lorewright"));
        ASSERT_TRUE(killed.TryLock());
        path = killed.FilePath();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        left = file.readAll();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(left), left.size());
    file.close();

    SingleInstanceLock next(QStringLiteral("Lorewright"));
    EXPECT_TRUE(next.TryLock());
    SingleInstanceLock second(QStringLiteral("Lorewright"));
    EXPECT_FALSE(second.TryLock());
}

TEST_F(SingleInstanceTest, OtherNamesDoNotInterfere) {
    SingleInstanceLock editor(QStringLiteral("Lorewright"));
    SingleInstanceLock other(QStringLiteral("Other"));
    EXPECT_TRUE(editor.TryLock());
    EXPECT_TRUE(other.TryLock());
}

}  // namespace
