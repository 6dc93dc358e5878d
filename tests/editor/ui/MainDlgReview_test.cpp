// The main dialog's review buttons: a thin check that they reach the review
// page and its import through the scope question, the file chooser and the
// reporter.
#include "DialogTestSupport.h"
#include "MainDlg.h"
#include "WorkFolderFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kData = QStringLiteral("Ashen Crown/0001-0002_3_4.dat");

// Each test starts from one data file and its .org original, two texts each, of which only the
// second differs ("zwei" against "two").
class MainDlgReviewTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The packer and the settings file must exist before the dialog is built. Otherwise the
        // missing-packer notice would add to the message counts, or the first-run set-up offer
        // could get in the way.
        InstallPacker();
        WriteSettingsFile();
        WriteFile(kData, fixture::SixByteKeyFile({"one", "zwei"}));
        WriteFile(kData + ".org", fixture::SixByteKeyFile({"one", "two"}));
        dialog_ = std::make_unique<CMainDlg>(&reporter_, &chooser_);
    }
    // A failed ASSERT here leaves only Click, not the calling test.
    void Click(const char* name) {
        QPushButton* button = dialog_->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Answers the scope question with `choice` once it is open.
    void AnswerScope(const QString& choice) {
        // Must be called before the click: the click blocks inside the question's own event loop,
        // and that loop is what fires this timer.
        QTimer::singleShot(0, [choice] {
            auto* question = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(question, nullptr);
            question->setTextValue(choice);
            question->accept();
        });
    }

    std::unique_ptr<CMainDlg> dialog_;
};

TEST_F(MainDlgReviewTest, ExportsTheChosenTextsAndImportsAResult) {
    chooser_.paths.push_back(PathOf(QStringLiteral("page.html")));
    // This choice takes every text, so the page counts 2 although only one differs from its
    // original.
    AnswerScope(QStringLiteral("すべてのテキスト"));
    Click("buttonReviewExport");
    EXPECT_EQ(chooser_.askedDialogs, QStringList({"save"}));
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_EQ(reporter_.messages[0].text,
              QStringLiteral("2件のテキスト（1ファイル）をレビュー用に書き出しました。"));
    EXPECT_TRUE(ReadFile(QStringLiteral("page.html")).contains("zwei"));
    EXPECT_TRUE(dialog_->StatusText().contains(QStringLiteral("2件のテキスト")));

    // A result without entries still imports and is reported, with all three counts at 0.
    WriteFile(QStringLiteral("result.json"),
              "{\"version\": 1, \"reviewer\": \"r\", \"page\": "
              "\"p\", \"entries\": []}");
    chooser_.paths.push_back(PathOf(QStringLiteral("result.json")));
    Click("buttonReviewImport");
    EXPECT_EQ(chooser_.askedDialogs, QStringList({"save", "open"}));
    ASSERT_EQ(reporter_.messages.size(), 2);
    EXPECT_EQ(reporter_.messages[1].text,
              QStringLiteral("OK 0件、コメント 0件、修正案 0件を取り込みました。"));
}

TEST_F(MainDlgReviewTest, CancelledScopeQuestionOpensNoFileDialog) {
    // Rejecting the question has to end the export before the file chooser or the reporter is
    // reached.
    QTimer::singleShot(0, [] {
        auto* question = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(question, nullptr);
        question->reject();
    });
    Click("buttonReviewExport");
    EXPECT_TRUE(chooser_.askedDialogs.isEmpty());
    EXPECT_TRUE(reporter_.messages.isEmpty());
}

}  // namespace
