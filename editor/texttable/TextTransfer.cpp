#include "DataFile.h"
#include "Messages.h"
#include "Reporter.h"
#include "ScopedCurrentDirectory.h"
#include "TextFile.h"

#include <QFile>
#include <QSaveFile>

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
// file was written.
bool ExportOne(Reporter* owner, const QString& name) {
    QFile data(name);
    if (!data.open(QIODevice::ReadOnly)) {
        return false;  // missing or locked: no text file for it
    }
    // An unreadable, too short or empty data file gives a text file holding only the mark.
    TextTable table;
    ReadTextTable(nullptr, data, table);
    data.close();
    QSaveFile text(TextFileName(name));
    // A failed flush of buffered bytes must not be committed over the old file.
    if (!text.open(QIODevice::WriteOnly) || WriteTextFile(text, table) != 1 || !text.flush() ||
        !text.commit()) {
        text.cancelWriting();
        Report(owner, messages::CannotWrite(TextFileName(name)));
        return false;
    }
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
    int written = 0;
    for (const QString& name : dataFileNames) {
        const ScopedCurrentDirectory inWorkFolder(workFolder);
        if (inWorkFolder.Switched() && ExportOne(owner, name)) {
            ++written;
        }
    }
    return written;
}

int ImportAllTexts(Reporter* owner, const QString& workFolder, const QStringList& dataFileNames) {
    if (owner == nullptr || !owner->ConfirmDangerous(messages::ImportQuestion())) {
        return -1;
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
