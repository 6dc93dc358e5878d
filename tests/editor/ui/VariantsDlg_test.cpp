// The notation report from the main dialog's "表記ゆれ...": the groups with
// their spellings, counts and places, 統一... with the selected spelling or one
// asked for, the status line after, the history's record, and the glossary's
// forbidden spelling refused.
#include "BulkHistory.h"
#include "DialogTestSupport.h"
#include "EditorState.h"
#include "Glossary.h"
#include "MainDlg.h"

#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A six-byte-key data file of `texts`, built byte by byte.
QByteArray DataFile(const QStringList& texts) {
    // The explicit length is needed because the literal holds NUL bytes; without it QByteArray
    // would stop at the first one.
    QByteArray bytes("\x01\x00\x00\x00", 4);
    for (int i = 0; i < texts.size(); ++i) {
        // The index goes in as one byte, so the six-byte keys differ for up to 256 texts.
        bytes.append(static_cast<char>(i)).append(QByteArray("\x00\x00\x00\x03\x00", 5));
        // Counts UTF-16 units, not bytes: コンピューター has length 7 and takes 14 bytes.
        const auto length = static_cast<uint32_t>(texts[i].size());
        // Low byte first, so a length of 7 is written as 07 00 00 00.
        for (int b = 0; b < 4; ++b) {
            bytes.append(static_cast<char>((length >> (8 * b)) & 0xFF));
        }
        // Each unit also goes low byte first: …, U+2026, becomes 26 20. No terminator follows, so
        // the length alone marks where the next entry starts.
        for (const QChar c : texts[i]) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF))
                .append(static_cast<char>(c.unicode() >> 8));
        }
    }
    return bytes;
}

const QString kEdition = QStringLiteral("Ashen Crown");
const QString kData = QStringLiteral("Ashen Crown/0001-0002_3_4.dat");

// The rows of the list: a group as "text|count", its spellings indented as
// "  text|count|places".
QStringList Rows(const QTreeWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* group = list->topLevelItem(i);
        rows.append(group->text(0) + u'|' + group->text(1));
        for (int c = 0; c < group->childCount(); ++c) {
            const QTreeWidgetItem* s = group->child(c);
            rows.append(QStringLiteral("  ") + s->text(0) + u'|' + s->text(1) + u'|' + s->text(2));
        }
    }
    return rows;
}

class VariantsDlgTest : public ProgramFolderTest {
  protected:
    // The data file must be on disk and the editor state reset before the main dialog is built, so
    // that the dialog starts from this test's folder and not from what an earlier test left in the
    // shared state.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        WriteSettingsFile();
        InstallPacker();
        TheEditorState() = EditorState();
        // Two groups in four texts: コンピュータ with and without its final ー, and the ellipsis as ……
        // and as ・・・. The bytes are kept so that a test can show the file untouched or restored
        // exactly.
        before_ = DataFile(
            {u"コンピュータを起動"_qs, u"コンピューター"_qs, u"待って……"_qs, u"待って・・・"_qs});
        WriteFile(kData, before_);
        main_ = std::make_unique<CMainDlg>(&reporter_, &chooser_);
        main_->show();
    }
    void TearDown() override {
        // Runs SetUp backwards: the dialog goes first, while the state and the folder it works
        // with still exist.
        main_.reset();
        TheEditorState() = EditorState();
        ProgramFolderTest::TearDown();
    }
    // Opens 表記ゆれ..., runs `inside` on the dialog's list, then closes it.
    void InVariants(const std::function<void(QDialog*, QTreeWidget*)>& inside) {
        // Set up before the click, which returns only once the modal dialog has closed. `inside`
        // runs while it is open, and the Close click after it lets the test go on.
        auto poll = WhenModalDialogShows([&inside](QDialog* dialog) {
            inside(dialog, dialog->findChild<QTreeWidget*>("listGroups"));
            QTest::mouseClick(dialog->findChild<QPushButton*>("buttonClose"), Qt::LeftButton);
        });
        QPushButton* button = main_->findChild<QPushButton*>("buttonVariants");
        // A failed ASSERT leaves only this helper; the test that called it carries on with its own
        // checks.
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        // Without this, a dialog that never opened would skip the checks in `inside` unnoticed.
        EXPECT_TRUE(poll->answered);
    }
    static void ClickUnify(QDialog* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>("buttonUnify"), Qt::LeftButton);
    }
    QByteArray before_;
    std::unique_ptr<CMainDlg> main_;
};

TEST_F(VariantsDlgTest, ListsTheGroupsAndUnifiesToTheSelectedSpelling) {
    InVariants([this](QDialog* dialog, QTreeWidget* list) {
        EXPECT_EQ(dialog->windowTitle(), u"表記ゆれ"_qs);
        // A group's count is the sum of its spellings' counts, here 1 + 1. The place is given as
        // the file's name and the entry's number from 1.
        EXPECT_EQ(Rows(list),
                  QStringList({u"語尾の長音符|2"_qs, u"  コンピュータ|1|0001-0002_3_4.dat No.1"_qs,
                               u"  コンピューター|1|0001-0002_3_4.dat No.2"_qs,
                               u"三点リーダー|2"_qs, u"  ……|1|0001-0002_3_4.dat No.3"_qs,
                               u"  ・・・|1|0001-0002_3_4.dat No.4"_qs}));
        // Selects コンピューター itself, and the selected spelling is the one the others are changed to,
        // so no spelling is asked for.
        list->setCurrentItem(list->topLevelItem(0)->child(1));
        // The Yes has to be queued before the click, because the question comes up while
        // ClickUnify is still running.
        reporter_.answers.push_back(true);
        ClickUnify(dialog);
        // The unified group is gone from the list at once.
        EXPECT_EQ(list->topLevelItemCount(), 1);
        EXPECT_TRUE(dialog->findChild<QLabel*>("labelSummary")->text().startsWith(u"1組"_qs));
    });
    const QStringList texts = reporter_.Texts();
    ASSERT_GE(texts.size(), 2);
    // The last two messages are the question and then the report; the size check above keeps the
    // index size() - 2 valid.
    EXPECT_TRUE(texts[texts.size() - 2].startsWith(
        u"「コンピュータ」を「コンピューター」に統一します: 1件のテキスト（1ファイル）。"_qs))
        << texts[texts.size() - 2].toStdString();
    EXPECT_EQ(texts.last(), u"1件のテキスト（1ファイル）を「コンピューター」に統一しました。"_qs);
    EXPECT_TRUE(main_->StatusText().contains(u"表記を「コンピューター」に統一しました（1件）"_qs))
        << main_->StatusText().toStdString();
    // Only the first text gains a ー. The second already holds the long form, which contains
    // コンピュータ, and must not grow to コンピューターー; this is also why the count is 1 text and not 2.
    EXPECT_EQ(ReadFile(kData), DataFile({u"コンピューターを起動"_qs, u"コンピューター"_qs,
                                         u"待って……"_qs, u"待って・・・"_qs}));

    // The change leaves one record in the edition's history, and restoring it must give back the
    // file byte for byte.
    const QList<BulkOperation> history = ListBulkOperations(PathOf(kEdition));
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].operation, QStringLiteral("unify"));
    ASSERT_EQ(RestoreBulkOperation(PathOf(kEdition), history[0].id), RestoreResult::Restored);
    EXPECT_EQ(ReadFile(kData), before_);
}

TEST_F(VariantsDlgTest, AGroupRowAsksWhichSpellingAndNoChangesNothing) {
    QStringList offered;
    InVariants([&](QDialog* dialog, QTreeWidget* list) {
        // A group row names no single spelling, so 統一... has to ask for one first.
        list->setCurrentItem(list->topLevelItem(1));
        // A second poll inside the first: the input dialog opens on top of the report while
        // ClickUnify runs, so its answer must be in place before that click.
        auto inner = WhenModalDialogShows([&offered](QDialog* asked) {
            auto* input = qobject_cast<QInputDialog*>(asked);
            ASSERT_NE(input, nullptr);
            // Copied out because the input dialog is gone by the time the offered spellings are
            // checked.
            offered = input->comboBoxItems();
            input->setTextValue(u"……"_qs);
            input->accept();
        });
        ClickUnify(dialog);  // the question after it is answered No
        EXPECT_TRUE(inner->answered);
        EXPECT_EQ(list->topLevelItemCount(), 2);
    });
    EXPECT_EQ(offered, QStringList({u"……"_qs, u"・・・"_qs}));
    ASSERT_FALSE(reporter_.messages.isEmpty());
    // The question names the other spelling as the one to replace, so it follows the choice made
    // in the input dialog.
    EXPECT_TRUE(reporter_.messages.last().text.startsWith(u"「・・・」を「……」に統一します"_qs))
        << reporter_.messages.last().text.toStdString();
    // After No, the file, the history and the status line must all be as if 統一... had not been
    // pressed.
    EXPECT_EQ(ReadFile(kData), before_);
    EXPECT_TRUE(ListBulkOperations(PathOf(kEdition)).isEmpty());
    EXPECT_FALSE(main_->StatusText().contains(u"統一しました"_qs));
}

TEST_F(VariantsDlgTest, TheGlossarysForbiddenSpellingIsRefused) {
    Glossary glossary;
    // Forbids the same spelling that the first test unifies to, so the glossary is what makes the
    // outcome differ.
    glossary.Put({"computer", {u"コンピューター"_qs}, {}, TermStatus::Forbidden});
    QString error;
    // Saved in the edition's folder before the report opens, so that the glossary is there when
    // the unification is tried.
    ASSERT_TRUE(SaveGlossary(PathOf(kEdition), glossary, &error)) << error.toStdString();
    InVariants([this](QDialog* dialog, QTreeWidget* list) {
        list->setCurrentItem(list->topLevelItem(0)->child(1));
        // A Yes lies ready, so a question would be accepted and the file changed. That it is still
        // queued at the end shows that the refusal came before any question.
        reporter_.answers.push_back(true);
        ClickUnify(dialog);
        // A refused unification leaves both groups listed, where a successful one removes its
        // group at once.
        EXPECT_EQ(list->topLevelItemCount(), 2);
    });
    ASSERT_FALSE(reporter_.messages.isEmpty());
    EXPECT_EQ(reporter_.messages.last().icon, MessageIcon::Error);
    EXPECT_TRUE(reporter_.messages.last().text.contains(u"用語集で使わない訳語"_qs));
    EXPECT_EQ(reporter_.answers.size(), 1u) << "nothing was asked";
    EXPECT_EQ(ReadFile(kData), before_);
}

}  // namespace
