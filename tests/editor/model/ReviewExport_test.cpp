#include "ReviewExport.h"

#include "StateFile.h"
#include "WorkFolderFixture.h"

#include <QFile>

namespace {

using fixture::ReadFile;
using fixture::SixByteKeyFile;
using fixture::WriteFile;

const QString kA = QStringLiteral("0001-0001_0_0.dat");
const QString kB = QStringLiteral("0002-0001_0_0.dat");
const QString kNoOriginal = QStringLiteral("0003-0001_0_0.dat");

// A: a changed text with a line break lost, a translated one, one marked for
// review and one untranslated. B: one translated text. The third file has no
// original and never goes on a page.
class ReviewExportTest : public fixture::WorkFolderTest {
  protected:
    void SetUp() override {
        fixture::WorkFolderTest::SetUp();
        WriteFile(kA + ".org", SixByteKeyFile({"Hello\nWorld", "Two", "Three", "Four"}));
        WriteFile(kA, SixByteKeyFile({u"こんにちは世界"_qs, u"二"_qs, u"三"_qs, "Four"}));
        EntryStates states;
        states.SetMark(2, EntryMark::Review, QStringLiteral("Three"));
        states.SetNote(1, QStringLiteral("メモ"), QStringLiteral("Two"));
        ASSERT_TRUE(WriteStateFile(kA + ".state", states));
        WriteFile(kB + ".org", SixByteKeyFile({"Bee"}));
        WriteFile(kB, SixByteKeyFile({u"ビー"_qs}));
        WriteFile(kNoOriginal, SixByteKeyFile({"alone"}));
    }
    static QStringList Places(const ReviewExport& exported) {
        QStringList places;
        for (const ReviewItem& item : exported.items) {
            places.append(QStringLiteral("%1:%2").arg(item.file.left(4)).arg(item.number));
        }
        return places;
    }
};

TEST_F(ReviewExportTest, ChoosesTheTextsOfTheScopeAndTheFiles) {
    struct Case {
        ReviewScope scope;
        QString glob;
        QStringList places;
        int files;
    };
    const Case cases[] = {
        {ReviewScope::All, {}, {"0001:1", "0001:2", "0001:3", "0001:4", "0002:1"}, 2},
        {ReviewScope::Review, {}, {"0001:3"}, 1},
        {ReviewScope::Problems, {}, {"0001:1"}, 1},
        {ReviewScope::All, "0002*", {"0002:1"}, 1},
        {ReviewScope::All, "*-0001_0_0.dat", {"0001:1", "0001:2", "0001:3", "0001:4", "0002:1"}, 2},
        {ReviewScope::All, "0001", {}, 0},
        {ReviewScope::Review, "0002*", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glob.toStdString() + " " + std::to_string(static_cast<int>(c.scope)));
        const ReviewExport exported = CollectReviewItems(".", c.scope, c.glob);
        EXPECT_EQ(Places(exported), c.places);
        EXPECT_EQ(exported.files, c.files);
    }
    EXPECT_EQ(CollectReviewItems(".", ReviewScope::All).skipped, QStringList({kNoOriginal}));
}

TEST_F(ReviewExportTest, GivesEachTextItsStateNoteAndProblems) {
    const ReviewExport exported = CollectReviewItems(".", ReviewScope::All);
    ASSERT_EQ(exported.items.size(), 5);
    const ReviewItem& broken = exported.items[0];
    EXPECT_EQ(broken.original, QStringLiteral("Hello\nWorld"));
    EXPECT_EQ(broken.translation, u"こんにちは世界"_qs);
    EXPECT_EQ(broken.status, EntryStatus::Translated);
    ASSERT_EQ(broken.problems.size(), 1);
    EXPECT_EQ(broken.problems[0].kind, QStringLiteral("line-breaks"));
    EXPECT_FALSE(broken.problems[0].message.isEmpty());
    EXPECT_EQ(exported.items[1].note, QStringLiteral("メモ"));
    EXPECT_EQ(exported.items[2].status, EntryStatus::Review);
    EXPECT_EQ(exported.items[3].status, EntryStatus::Untranslated);
    EXPECT_TRUE(exported.items[3].problems.isEmpty());
}

TEST_F(ReviewExportTest, WritesThePageOrLeavesNothing) {
    const ReviewExport exported = CollectReviewItems(".", ReviewScope::All);
    ASSERT_TRUE(WriteReviewPage(".", exported, "page.html"));
    const QByteArray page = ReadFile("page.html");
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(page.contains("こんにちは世界"));
    EXPECT_FALSE(WriteReviewPage(".", exported, "missing-folder/page.html"));
    EXPECT_FALSE(QFile::exists("missing-folder/page.html"));
}

}  // namespace
