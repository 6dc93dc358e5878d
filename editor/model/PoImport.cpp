#include "DataFile.h"
#include "HistoryActions.h"
#include "Messages.h"
#include "PoExchange.h"
#include "PoFile.h"
#include "Reporter.h"
#include "TextChecks.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace {

// The strict UTF-8 form of `bytes`; false when they are not valid UTF-8. A
// leading U+FEFF is a character of the text here, not a mark.
bool DecodeUtf8(const QByteArray& bytes, QString& text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                     QStringDecoder::Flag::Stateless);
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

// "<data file>:<entry number from 1>", the number written as the export
// writes it (no sign, no leading zeros). Returns the number, or 0.
int SplitContext(const QByteArray& context, QString& name) {
    const qsizetype colon = context.lastIndexOf(':');
    if (colon < 0) {
        return 0;
    }
    const QByteArray digits = context.mid(colon + 1);
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok || number < 1 || QByteArray::number(number) != digits) {
        return 0;
    }
    name = QString::fromUtf8(context.left(colon));
    return number;
}

// Per listed data file, the messages that name it; everything else counted.
using Buckets = QHash<QString, QList<const PoMessage*>>;

Buckets SortMessages(const PoReadResult& po, const QStringList& names, PoImportResult& r) {
    QHash<QByteArray, int> uses;
    for (const PoMessage& m : po.messages) {
        if (m.hasContext && !m.obsolete) {
            uses[m.context] += 1;
        }
    }
    for (const QByteArray& context : po.droppedDuplicates) {
        uses[context] += 1;
        ++r.duplicates;  // the dropped message itself
    }
    const QSet<QString> listed(names.begin(), names.end());
    Buckets buckets;
    for (const PoMessage& m : po.messages) {
        QString name;
        if (m.obsolete) {
            ++r.obsolete;
        } else if (m.hasContext && uses.value(m.context) > 1) {
            ++r.duplicates;
        } else if (!m.hasContext || m.plural || SplitContext(m.context, name) == 0 ||
                   !listed.contains(name)) {
            ++r.unknown;
        } else {
            buckets[name].append(&m);
        }
    }
    return buckets;
}

// Whether a data file of layout `kind` can hold `text`; counts the reason when not.
bool Storable(const QString& text, DataFileKind kind, PoImportResult& r) {
    if (text.size() > kMaxStoredTextLength) {
        ++r.tooLong;
    } else if (text.contains(QChar(u'\0'))) {
        ++r.zeroUnits;
    } else if (FirstUnstorableUnit(kind, text) >= 0) {
        ++r.unstorable;
    } else {
        return true;
    }
    return false;
}

// Sets the entry's text from `m` when the message is a usable translation of
// it; counts what it did. Returns true when the text changed.
bool Apply(const PoMessage& m, TablePair& pair, PoImportResult& r) {
    QString name;
    const int number = SplitContext(m.context, name);
    if (number > pair.current.Count()) {
        ++r.unknown;
        return false;
    }
    QString id;
    QString str;
    const int i = number - 1;
    // The reader refuses a file that is not valid UTF-8; a string that still
    // does not decode cannot be the original and is no text to store.
    if (!DecodeUtf8(m.id, id) || !DecodeUtf8(m.str, str) || id != pair.original.At(i).Text) {
        ++r.mismatched;
    } else if (m.fuzzy) {
        ++r.fuzzy;
    } else if (m.str.isEmpty()) {
        ++r.untranslated;
    } else if (str == pair.current.At(i).Text) {
        ++r.sameAsCurrent;
    } else if (!Storable(str, pair.current.Kind, r)) {
        return false;  // this message alone stays out; the file takes the rest
    } else {
        pair.current.At(i).Text = str;
        return true;
    }
    return false;
}

// One data file, written whole or not at all through the same checks as the
// text-file import.
void ImportFile(Reporter* owner, const QString& folder, const QString& name,
                const QList<const PoMessage*>& messages, PoImportResult& r) {
    TablePair pair = LoadTablePair(folder, name);
    if (!pair.readable || !pair.hasOriginal) {
        r.withoutOriginal += static_cast<int>(messages.size());
        return;
    }
    int changed = 0;
    for (const PoMessage* m : messages) {
        changed += Apply(*m, pair, r) ? 1 : 0;
    }
    if (changed == 0) {
        return;
    }
    bool saved = false;
    if (!CanWriteTextTable(pair.current) || !TableReadsBack(pair.current)) {
        owner->Error(messages::CannotStoreText(name));
    } else if (!SaveTextTableFile(QDir(folder).filePath(name), pair.current)) {
        owner->Error(messages::CannotWrite(name));
    } else {
        saved = true;
    }
    (saved ? r.changedTexts : r.refusedTexts) += changed;
    (saved ? r.writtenFiles : r.refusedFiles) += 1;
}

}  // namespace

PoImportResult ImportPo(Reporter* owner, const QString& folder, const QStringList& names,
                        const QString& poPath) {
    PoImportResult result;
    if (!QFileInfo(poPath).isFile()) {
        result.status = PoImportResult::Status::MissingFile;
        result.error = QStringLiteral("no such file: %1").arg(poPath);
        return result;
    }
    if (owner == nullptr || !owner->ConfirmDangerous(messages::ImportQuestion())) {
        result.status = PoImportResult::Status::NotConfirmed;
        return result;
    }
    const PoReadResult po = ReadPoFile(poPath);
    if (!po.ok) {
        result.status = PoImportResult::Status::Unreadable;
        result.error = QStringLiteral("%1: %2").arg(poPath, po.error);
        return result;
    }
    const Buckets buckets = SortMessages(po, names, result);
    QStringList touched;
    for (const QString& name : names) {
        if (buckets.contains(name)) {
            touched.append(name);
        }
    }
    if (!RecordBeforeReplacing(owner, folder, bulkop::kPoImport, touched)) {
        result.status = PoImportResult::Status::NoHistory;
        result.error = QStringLiteral("%1: cannot record the files in the history").arg(folder);
        return result;
    }
    for (const QString& name : names) {
        const auto it = buckets.constFind(name);
        if (it != buckets.constEnd()) {
            ImportFile(owner, folder, name, it.value(), result);
        }
    }
    return result;
}
