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

TEST_F(SingleInstanceTest, OtherNamesDoNotInterfere) {
    SingleInstanceLock editor(QStringLiteral("Lorewright"));
    SingleInstanceLock other(QStringLiteral("Other"));
    EXPECT_TRUE(editor.TryLock());
    EXPECT_TRUE(other.TryLock());
}

}  // namespace
