// The whole road of one piece of work, on the demonstration archive, through
// the real dialogs and the real packer: set-up, Load, a table opened from the
// main dialog, search, edit with replace-all, copy, paste, revert, Save;
// Cancel after changes; Export, an edited text file, Import; Save cff; and a
// fresh unpack of the packed archive that must hold exactly the edits.
#include "DataFile.h"
#include "DemoArchive.h"
#include "DialogTestSupport.h"
#include "InitDlg.h"
#include "MainDlg.h"
#include "SelectTextDlgDriver.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace editing_test;

const QString kEdition = QStringLiteral("Ashen Crown");
constexpr int kPackerWaitMs = 30000;

QString FromU16(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList TextsOf(const lwdemo::DemoTable& table) {
    QStringList texts;
    for (const std::u16string& text : table.texts) {
        texts.append(FromU16(text));
    }
    return texts;
}

QByteArray BytesOf(const lwdemo::DemoTable& table) {
    return QByteArray(reinterpret_cast<const char*>(table.bytes.data()),
                      static_cast<qsizetype>(table.bytes.size()));
}

// Reads data file bytes as the editor does; false when they are no data file.
bool ParseTable(const QByteArray& bytes, TextTable& table) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadTextTable(nullptr, buffer, table) == 1;
}

// A text file: mark FF FE, then UTF-16LE lines each ended by CR LF.
QStringList TextFileLines(const QByteArray& bytes) {
    if (!bytes.startsWith("\xFF\xFE")) {
        ADD_FAILURE() << "text file without its mark";
        return {};
    }
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.isEmpty() || !lines.last().isEmpty()) {
        ADD_FAILURE() << "last line without CR LF";
        return {};
    }
    lines.removeLast();
    return lines;
}

QByteArray TextFileBytes(const QStringList& lines) {
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString& line : lines) {
        const QString withEnd = line + QStringLiteral("\r\n");
        bytes.append(reinterpret_cast<const char*>(withEnd.utf16()), withEnd.size() * 2);
    }
    return bytes;
}

class EndToEndTest : public ProgramFolderTest {
  protected:
    QString InEdition(const QString& name) const { return kEdition + u'/' + name; }

    QPushButton* MainButton(CMainDlg& main, const char* name) {
        return main.findChild<QPushButton*>(QLatin1String(name));
    }

    // Double-clicks the main dialog's row of `name`; `inDialog` runs in the
    // text selection dialog that opens and must end it.
    void OpenTable(CMainDlg& main, const QString& name, std::function<void(QDialog*)> inDialog) {
        QTreeWidget* list = main.FileList();
        const QList<QTreeWidgetItem*> found = list->findItems(name, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        bool ran = false;
        WhenModalDialogShows([&, inDialog](QDialog* dialog) {
            ran = true;
            EXPECT_EQ(dialog->windowTitle(),
                      QStringLiteral("編集するテキストを選択(File:%1)").arg(name));
            // The dialog works in the edition's work folder.
            EXPECT_EQ(Current(), PathOf(kEdition));
            inDialog(dialog);
        });
        const QPoint at = list->visualItemRect(found[0]).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(ran) << "no text selection dialog for " << name.toStdString();
        EXPECT_EQ(Current(), Root());
    }

    // The demonstration tables by data file name.
    std::map<QString, lwdemo::DemoTable> tables_;
};

TEST_F(EndToEndTest, TheWholeRoadOfWorkOnTheDemonstrationArchive) {
    for (lwdemo::DemoTable& table : lwdemo::MakeDemoTables()) {
        tables_[QString::fromStdString(table.fileName)] = table;
    }
    ASSERT_EQ(tables_.size(), 21u);
    InstallPacker();
    WriteSettingsFile();
    const QString archive = PathOf(QStringLiteral("demo.cff"));
    ASSERT_TRUE(WriteDemoArchiveFile(archive, lwdemo::kAshenCrownSize));

    // Set-up: the original files of the edition, from the untouched archive.
    {
        CInitDlg setup(&reporter_, &chooser_);
        setup.show();
        chooser_.paths = {archive};
        QTest::mouseClick(setup.findChild<QPushButton*>("buttonAshenCrown"), Qt::LeftButton);
        EXPECT_EQ(reporter_.Texts(), (QStringList{"ファイルサイズの一致が確認されました。",
                                                  "21個のファイルを展開しました。"}));
        setup.done(0);
    }
    for (const auto& [name, table] : tables_) {
        EXPECT_EQ(ReadFile(InEdition(name + ".org")), BytesOf(table)) << name.toStdString();
        EXPECT_FALSE(Exists(InEdition(name))) << name.toStdString();
    }
    EXPECT_EQ(Current(), Root());

    // Load: the archive unpacked through the packer into the work folder.
    reporter_.messages.clear();
    CMainDlg main(&reporter_, &chooser_);
    main.show();
    ASSERT_TRUE(main.ListedDataFiles().isEmpty());
    chooser_.paths = {archive};
    QTest::mouseClick(MainButton(main, "buttonLoad"), Qt::LeftButton);
    ASSERT_EQ(main.ListedDataFiles().size(), 21) << reporter_.Texts().join('|').toStdString();
    for (const auto& [name, table] : tables_) {
        EXPECT_EQ(ReadFile(InEdition(name)), BytesOf(table)) << name.toStdString();
    }
    EXPECT_TRUE(reporter_.messages.isEmpty());

    // The tables to work on: two that hold Japanese texts, one for the text file.
    std::vector<QString> japaneseTables;
    for (const auto& [name, table] : tables_) {
        if (table.layout != lwdemo::Layout::TaggedRun) {
            japaneseTables.push_back(name);
        }
    }
    ASSERT_GE(japaneseTables.size(), 3u);
    const QString edited = japaneseTables[0];
    const QString canceled = japaneseTables[1];
    const QString imported = japaneseTables[2];
    QStringList editedTexts = TextsOf(tables_[edited]);
    const QStringList untouchedEdited = editedTexts;
    ASSERT_GE(editedTexts.size(), 6);

    // Search, edit with replace-all, copy, paste, revert, then Save.
    const QString keyword = editedTexts[1].left(3);
    const QString newText = QStringLiteral("訳し直した文");
    OpenTable(main, edited, [&](QDialog* dialog) {
        EXPECT_EQ(Column(*dialog, kCurrentColumn), editedTexts);
        EXPECT_EQ(Column(*dialog, kOriginalColumn), untouchedEdited);
        SearchByEnter(*dialog, keyword);
        const QStringList hits = Numbers(*dialog);
        ASSERT_FALSE(hits.isEmpty());
        EXPECT_EQ(hits.first(), "2");
        AnswerEdit(newText, true, true);
        DoubleClickRow(*dialog, 0);
        EXPECT_EQ(Cell(*dialog, 0, kCurrentColumn), newText);
        SearchByEnter(*dialog, QString());
        Choose(*dialog, 3, "コピー(&C)");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), editedTexts[3]);
        Choose(*dialog, 5, "貼り付け(&P)");
        EXPECT_EQ(Cell(*dialog, 5, kCurrentColumn), editedTexts[3]);
        Choose(*dialog, 4, "貼り付け(&P)");
        Choose(*dialog, 4, "原文に戻す(&R)");
        EXPECT_EQ(Cell(*dialog, 4, kCurrentColumn), editedTexts[4]);
        QTest::mouseClick(dialog->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    });
    editedTexts[1] = newText;
    editedTexts[5] = editedTexts[3];
    EXPECT_EQ(ReadFile(InEdition(edited + ".bak")), BytesOf(tables_[edited]));
    TextTable saved;
    ASSERT_TRUE(ParseTable(ReadFile(InEdition(edited)), saved));
    ASSERT_EQ(saved.Count(), editedTexts.size());
    for (int i = 0; i < saved.Count(); ++i) {
        EXPECT_EQ(saved.At(i).Text, editedTexts[i]) << i;
    }
    EXPECT_EQ(TheEditorState().SearchHistory, QStringList{keyword});
    EXPECT_TRUE(TheEditorState().ReplaceAllSameOriginal);

    // Cancel after a change: the canceled file, and the data file as it was.
    OpenTable(main, canceled, [&](QDialog* dialog) {
        QGuiApplication::clipboard()->setText(QStringLiteral("取り消す変更"));
        Choose(*dialog, 0, "貼り付け(&P)");
        QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(ReadFile(InEdition(canceled)), BytesOf(tables_[canceled]));
    TextTable dumped;
    ASSERT_TRUE(ParseTable(ReadFile(InEdition(canceled + ".canceled")), dumped));
    ASSERT_GE(dumped.Count(), 1);
    EXPECT_EQ(dumped.At(0).Text, QStringLiteral("取り消す変更"));
    EXPECT_FALSE(Exists(InEdition(canceled + ".bak")));

    // Export, one text file edited, Import.
    QTest::mouseClick(MainButton(main, "buttonExport"), Qt::LeftButton);
    QStringList lines = TextFileLines(ReadFile(InEdition(imported + ".txt")));
    ASSERT_EQ(lines, TextsOf(tables_[imported]));
    lines[2] = QStringLiteral("取り込んだ行");
    WriteFile(InEdition(imported + ".txt"), TextFileBytes(lines));
    EXPECT_EQ(TextFileLines(ReadFile(InEdition(edited + ".txt"))), editedTexts);
    reporter_.answers = {true};
    QTest::mouseClick(MainButton(main, "buttonImport"), Qt::LeftButton);
    EXPECT_TRUE(reporter_.answers.empty()) << "the import asked nothing";

    // Save cff: the packer packs the work folder into a new archive.
    const QString packed = PathOf(QStringLiteral("packed.cff"));
    chooser_.paths = {packed};
    QTest::mouseClick(MainButton(main, "buttonSave"), Qt::LeftButton);
    ASSERT_TRUE(Exists(QStringLiteral("packed.cff")));
    EXPECT_EQ(Current(), Root());
    const QStringList messages = reporter_.Texts();
    EXPECT_EQ(messages.size(), 1) << messages.join('|').toStdString();  // the import question

    // A fresh unpack elsewhere holds the edits and every other table unchanged.
    ASSERT_TRUE(QDir(Root()).mkdir(QStringLiteral("check")));
    QProcess packer;
    packer.setWorkingDirectory(PathOf(QStringLiteral("check")));
    packer.start(BuiltPackerPath(), {QStringLiteral("u"), packed});
    ASSERT_TRUE(packer.waitForFinished(kPackerWaitMs));
    const QStringList unpacked =
        QDir(PathOf(QStringLiteral("check"))).entryList({QStringLiteral("*.dat")}, QDir::Files);
    EXPECT_EQ(unpacked.size(), 21);
    for (const auto& [name, table] : tables_) {
        const QByteArray bytes = ReadFile(QStringLiteral("check/") + name);
        if (name != edited && name != imported) {
            EXPECT_EQ(bytes, BytesOf(table)) << name.toStdString();
            continue;
        }
        QStringList expected = name == edited ? editedTexts : TextsOf(table);
        if (name == imported) {
            expected[2] = QStringLiteral("取り込んだ行");
        }
        TextTable now;
        TextTable before;
        ASSERT_TRUE(ParseTable(bytes, now)) << name.toStdString();
        ASSERT_TRUE(ParseTable(BytesOf(table), before));
        EXPECT_EQ(now.LeadValue, before.LeadValue) << name.toStdString();
        ASSERT_EQ(now.Count(), expected.size()) << name.toStdString();
        for (int i = 0; i < now.Count(); ++i) {
            EXPECT_EQ(now.At(i).Text, expected[i]) << name.toStdString() << " " << i;
            EXPECT_EQ(now.At(i).KeyLength, before.At(i).KeyLength) << name.toStdString() << i;
            EXPECT_EQ(now.At(i).Key, before.At(i).Key) << name.toStdString() << " " << i;
        }
    }
    main.reject();
}

}  // namespace
