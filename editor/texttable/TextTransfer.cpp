#include "DataFile.h"
#include "ExportRecord.h"
#include "Messages.h"
#include "Reporter.h"
#include "ScopedCurrentDirectory.h"
#include "TextFile.h"

#include "SafeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString TextFileName(const QString& dataFileName) {
    return dataFileName + QStringLiteral(".txt");
}

void Report(Reporter* owner, const QString& text) {
    if (owner != nullptr) {
        owner->Error(text);
    }
}

// One data file of the export; runs in the work folder. True when its text
// file was written; `written` then tells what it holds.
bool ExportOne(Reporter* owner, const QString& name, ExportedText& written) {
    QFile data(name);
    if (!data.open(QIODevice::ReadOnly)) {
        return false;  // missing or locked: no text file for it
    }
    // An unreadable, too short or empty data file gives a text file holding only the mark.
    TextTable table;
    ReadTextTable(nullptr, data, table);
    data.close();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (WriteTextFile(buffer, table) != 1 || !SaveFileSafely(TextFileName(name), bytes)) {
        Report(owner, messages::CannotWrite(TextFileName(name)));
        return false;
    }
    written = ExportedTextOf(bytes);
    return true;
}

// The first text the layout of `table` cannot store, as a message naming the
// text file's line and the character; empty when every text can be stored.
QString UnstorableText(const QString& name, const TextTable& table) {
    for (int i = 0; i < table.Count(); ++i) {
        const QString& text = table.At(i).Text;
        const qsizetype at = FirstUnstorableUnit(table.Kind, text);
        if (at < 0) {
            continue;
        }
        char32_t character = text[at].unicode();
        if (QChar::isHighSurrogate(character) && at + 1 < text.size() &&
            text[at + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[at], text[at + 1]);
        }
        return messages::CannotStoreCharacter(TextFileName(name), i + 1, character);
    }
    return QString();
}

// One data file of the import; runs in the work folder. The data file is
// replaced only when its whole new content was written. True when it was.
bool ImportOne(Reporter* owner, const QString& name) {
    QFile textFile(TextFileName(name));
    if (!textFile.open(QIODevice::ReadOnly)) {
        return false;  // no text file: the data file stays as it is
    }
    QStringList lines;
    ReadTextFileLines(owner, textFile, lines);
    textFile.close();
    QFile data(name);
    if (!data.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        return false;  // missing or locked
    }
    TextTable table;
    const int read = ReadTextTable(nullptr, data, table);
    data.close();
    if (read == 0) {
        return false;
    }
    if (lines.size() < table.Count()) {
        if (owner != nullptr) {
            owner->Notice(messages::TooFewLines(name));
        }
        return false;
    }
    for (int i = 0; i < table.Count(); ++i) {
        table.At(i).Text = lines.at(i);
    }
    // A text its layout cannot hold, or one that would make the file read as
    // another table, is not stored.
    const QString unstorable = UnstorableText(name, table);
    if (!unstorable.isEmpty()) {
        Report(owner, unstorable);
        return false;
    }
    if (!CanWriteTextTable(table) || !TableReadsBack(table)) {
        Report(owner, messages::CannotStoreText(name));
        return false;
    }
    if (!SaveTextTableFile(name, table)) {
        Report(owner, messages::CannotWrite(name));
        return false;
    }
    return true;
}
}  // namespace

int ExportAllTexts(Reporter* owner, const QString& workFolder, const QStringList& dataFileNames) {
    ExportRecord record;
    for (const QString& name : dataFileNames) {
        const ScopedCurrentDirectory inWorkFolder(workFolder);
        ExportedText written;
        if (inWorkFolder.Switched() && ExportOne(owner, name, written)) {
            record.insert(TextFileName(name), written);
        }
    }
    // Without the record the next Export asks again; nothing else is lost.
    if (!record.isEmpty()) {
        UpdateExportRecord(workFolder, record);
    }
    return static_cast<int>(record.size());
}

int ImportAllTexts(Reporter* owner, const QString& workFolder, const QStringList& dataFileNames) {
    return ImportAllTexts(owner, workFolder, dataFileNames, BeforeImportWrites());
}

int ImportAllTexts(Reporter* owner, const QString& workFolder, const QStringList& dataFileNames,
                   const BeforeImportWrites& beforeWriting) {
    if (owner == nullptr || !owner->ConfirmDangerous(messages::ImportQuestion())) {
        return -1;
    }
    if (beforeWriting) {
        QStringList withText;
        const QDir folder(workFolder);
        for (const QString& name : dataFileNames) {
            if (QFileInfo::exists(folder.filePath(TextFileName(name)))) {
                withText.append(name);
            }
        }
        if (!beforeWriting(withText)) {
            return -1;
        }
    }
    int read = 0;
    for (const QString& name : dataFileNames) {
        const ScopedCurrentDirectory inWorkFolder(workFolder);
        if (inWorkFolder.Switched() && ImportOne(owner, name)) {
            ++read;
        }
    }
    return read;
}
