/*
 * Checks the set-up dialog that unpacks a chosen cff archive into the original files of one
 * edition. The fixture installs the packer and builds the dialog with a scripted reporter and file
 * chooser, so a test queues paths and answers first, then clicks a button and reads back messages
 * and files. The other tests cover the captions and layout, and that closing the dialog in
 * different ways gives the same result.
 */
#include "InitDlg.h"
#include "DemoArchive.h"
#include "DialogTestSupport.h"
#include "DialogUnits.h"
#include "OriginalFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>

namespace {

const QString kOathWarning = QStringLiteral(
    "このバージョンのLorewrightはOath of Embersに正式対応していません。\n"
    "誤動作が起こりうることを覚悟の上でご利用ください。");

class InitDlgTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        InstallPacker();
        // The dialog gets pointers to the reporter and chooser of the base fixture. As a member of
        // the derived class it is destroyed before them.
        dialog_ = std::make_unique<CInitDlg>(&reporter_, &chooser_);
    }
    QPushButton* Button(const char* name) const {
        QPushButton* button = dialog_->findChild<QPushButton*>(QLatin1String(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
    QString Demo() {
        const QString path = PathOf(QStringLiteral("demo.cff"));
        // The archive is written at exactly the size expected for Ashen Crown. The same file
        // therefore passes that edition's size check and fails Frost Gate's.
        EXPECT_TRUE(WriteDemoArchiveFile(path, lwdemo::kAshenCrownSize));
        return path;
    }

    std::unique_ptr<CInitDlg> dialog_;
};

TEST_F(InitDlgTest, CarriesTheTemplatesTexts) {
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("初期設定"));
    const std::pair<const char*, const char*> captions[] = {
        {"buttonClose", "閉じる"},
        {"buttonAshenCrown", "Ashen Crown 用の原文ファイルを作成"},
        {"buttonFrostGate", "Frost Gate 用の原文ファイルを作成"},
        {"buttonOathOfEmbers", "Oath of Embers 用の原文ファイルを作成"}};
    for (const auto& [name, caption] : captions) {
        EXPECT_EQ(Button(name)->text(), QString::fromUtf8(caption)) << name;
    }
    // Being the default button, Close is what Enter presses; the "enter" case below relies on it.
    EXPECT_TRUE(Button("buttonClose")->isDefault());
    QLabel* label = dialog_->findChild<QLabel*>(QStringLiteral("labelExplanation"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(),
              QStringLiteral("このステップは原文を見ながら作業をするために必要です。\n"
                             "改変を行う前のcffファイルを選択してください。"));
    // The template's size; only a font that wraps the explanation into more
    // lines makes the dialog taller, so that the text is read whole.
    const QSize base = DialogBaseUnits(dialog_->font());
    const QSize templateSize = DialogUnitsToPixels(QRect(0, 0, 183, 115), base).size();
    EXPECT_EQ(dialog_->width(), templateSize.width());
    EXPECT_GE(dialog_->height(), templateSize.height());
    // A wrapped label needs more height the narrower it is, so the height is checked against the
    // label's actual width.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_EQ(label->width(), DialogUnitsToPixels(QRect(5, 70, 175, 20), base).width());
}

// Every way out ends the dialog with 0.
struct EndCase {
    const char* how;
};

std::string EndName(const EndCase& c) {
    std::string name = c.how;
    for (char& ch : name) {
        // GoogleTest accepts only letters, digits and underscores in the names of parameterized
        // tests, so "close box" becomes "close_box".
        ch = ch == ' ' ? '_' : ch;
    }
    return name;
}
// GoogleTest finds this by argument-dependent lookup and prints the case's words in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.how;
}

class InitDlgEndTest : public InitDlgTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(InitDlgEndTest, EndsWithZero) {
    const QString how = QLatin1String(GetParam().how);
    // Set up before exec(), which blocks until the dialog ends; the handler runs inside its event
    // loop.
    WhenModalDialogShows([how](QDialog* d) {
        if (how == QLatin1String("enter")) {
            QTest::keyClick(d, Qt::Key_Return);
        } else if (how == QLatin1String("esc")) {
            QTest::keyClick(d, Qt::Key_Escape);
        } else if (how == QLatin1String("close box")) {
            d->close();
        } else {
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("buttonClose")),
                              Qt::LeftButton);
        }
    });
    EXPECT_EQ(dialog_->exec(), 0);
    EXPECT_FALSE(dialog_->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, InitDlgEndTest,
                         ::testing::Values(EndCase{"enter"}, EndCase{"esc"}, EndCase{"close box"},
                                           EndCase{"button"}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             return EndName(info.param);
                         });

TEST_F(InitDlgTest, StaysOpenAfterARun) {
    dialog_->show();
    Click("buttonAshenCrown");
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_TRUE(reporter_.messages.isEmpty());
    // No path was queued, so the chooser is asked once and yields no file. The run ends without a
    // message, and the dialog stays open with the current directory unchanged.
    EXPECT_EQ(chooser_.askedFilters.size(), 1);
    EXPECT_EQ(Current(), Root());
}

TEST_F(InitDlgTest, AshenCrownButtonBuildsItsOriginalFiles) {
    chooser_.paths.push_back(Demo());
    dialog_->show();
    Click("buttonAshenCrown");
    // Two messages in this order: the size matches, then the number of files unpacked. The count
    // on disk must agree with the 21 in the message.
    EXPECT_EQ(reporter_.Texts(),
              (QStringList{QStringLiteral("ファイルサイズの一致が確認されました。"),
                           QStringLiteral("21個のファイルを展開しました。")}));
    EXPECT_EQ(CountOriginalFiles(PathOf(QStringLiteral("Ashen Crown"))), 21);
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_EQ(Current(), Root());
}

TEST_F(InitDlgTest, FrostGateButtonChecksFrostGatesSize) {
    chooser_.paths.push_back(Demo());
    // The demo archive is larger than Frost Gate's expected size, so the dialog asks whether to go
    // on. The answer is No, and no file may be left in the edition's folder.
    reporter_.answers.push_back(false);
    Click("buttonFrostGate");
    EXPECT_EQ(reporter_.Texts(),
              QStringList{QStringLiteral("ファイルサイズが大きいようです。\n続行しますか？")});
    EXPECT_EQ(QDir(PathOf(QStringLiteral("Frost Gate"))).entryList(QDir::Files), QStringList());
}

TEST_F(InitDlgTest, OathOfEmbersWarnsFirstThenAsksForTheArchive) {
    chooser_.paths.push_back(Demo());
    Click("buttonOathOfEmbers");
    ASSERT_EQ(reporter_.messages.size(), 2);
    EXPECT_EQ(reporter_.messages[0].text, kOathWarning);
    EXPECT_EQ(reporter_.messages[0].caption, QString());
    EXPECT_EQ(reporter_.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(reporter_.messages[0].buttons, MessageButtons::Ok);
    // No size is known for this edition: straight to the unpack and the count.
    EXPECT_EQ(reporter_.messages[1].text, QStringLiteral("21個のファイルを展開しました。"));
    EXPECT_EQ(CountOriginalFiles(PathOf(QStringLiteral("Oath of Embers"))), 21);
}

}  // namespace
