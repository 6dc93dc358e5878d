#include "CheckBoxQuestion.h"
#include "DataFile.h"
#include "EntryStateTexts.h"
#include "HistoryActions.h"
#include "Messages.h"
#include "PoExchange.h"
#include "PoFile.h"
#include "Reporter.h"
#include "StorableText.h"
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
        } else if (m.holdsZero) {
            ++r.zeroUnits;  // cut short by the reader; a data file cannot hold it either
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

// The translator comment of `m` as the note of entry `i`. A message without
// one leaves the note alone: no note is lost to a tool that drops comments.
void TakeNote(const PoMessage& m, TablePair& pair, int i, PoImportResult& r) {
    QString note;
    if (m.translatorComment.isEmpty() || !DecodeUtf8(m.translatorComment, note) ||
        note == pair.states.Note(i)) {
        return;
    }
    pair.states.SetNote(i, note, pair.original.At(i).Text);
    ++r.notes;
}

// The mark entry `i` takes from a message with translation `str`: review for a
// fuzzy one, translated for the original itself; any other translation ends a
// review and leaves a translated mark.
EntryMark MarkFrom(const PoMessage& m, const QString& str, const TablePair& pair, int i) {
    if (m.fuzzy) {
        return EntryMark::Review;
    }
    if (str == pair.original.At(i).Text) {
        return EntryMark::Translated;
    }
    const StateRecord* record = pair.states.Find(i);
    return record != nullptr && record->mark == EntryMark::Translated ? EntryMark::Translated
                                                                      : EntryMark::None;
}

// Sets the entry's text, mark and note from `m` when the message is a usable
// translation of it; counts what it did. Returns true when the text changed.
bool Apply(const PoMessage& m, TablePair& pair, const PoImportOptions& options, PoImportResult& r) {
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
        return false;
    }
    TakeNote(m, pair, i, r);
    if (m.fuzzy && !options.takeFuzzy) {
        ++r.fuzzy;
        return false;
    }
    if (m.str.isEmpty()) {
        ++r.untranslated;
        return false;
    }
    if (str != pair.current.At(i).Text && !Storable(str, pair.current.Kind, r)) {
        return false;  // this message alone stays out; the file takes the rest
    }
    const EntryMark mark = MarkFrom(m, str, pair, i);
    const StateRecord* record = pair.states.Find(i);
    const bool marks = record != nullptr ? record->mark != mark || pair.states.IsStale(i, id)
                                         : mark != EntryMark::None;
    if (marks) {
        pair.states.SetMark(i, mark, id);
        r.markedTranslated += mark == EntryMark::Translated ? 1 : 0;
        r.markedReview += mark == EntryMark::Review ? 1 : 0;
    }
    if (str == pair.current.At(i).Text) {
        r.sameAsCurrent += marks ? 0 : 1;
        return false;
    }
    pair.current.At(i).Text = str;
    return true;
}

// Writes the records the messages gave the file, unless its state file could
// not be read: that one is never written over.
void WriteStates(Reporter* owner, const QString& folder, const TablePair& pair,
                 const EntryStates& before, PoImportResult& r) {
    if (pair.states == before) {
        return;
    }
    const QString path = StateFilePathOf(QDir(folder).filePath(pair.name));
    if (pair.stateRead == StateFileRead::Unreadable) {
        owner->Error(StateLockedText(path));
        ++r.refusedStates;
    } else if (!WriteStateFile(path, pair.states)) {
        owner->Error(StateWriteFailedText(path));
        ++r.refusedStates;
    }
}

// The refusal of a file whose layout cannot store a new text: the message
// ("file:No.") and its characters, when one of the texts is the cause.
QString CannotStoreMessage(const QString& name, const TablePair& pair, const QList<int>& changed) {
    for (const int i : changed) {
        const QString& text = pair.current.At(i).Text;
        const QStringList characters = UnstorableCharacters(pair.current.Kind, text);
        if (!characters.isEmpty()) {
            return messages::CannotStoreText(name) +
                   QStringLiteral("\n%1:%2: ").arg(name).arg(i + 1) +
                   characters.mid(0, kListedUnstorable).join(QStringLiteral("、"));
        }
    }
    return messages::CannotStoreText(name);
}

// One data file, written whole or not at all through the same checks as the
// text-file import; its state file after it.
void ImportFile(Reporter* owner, const QString& folder, const QString& name,
                const QList<const PoMessage*>& messages, const PoImportOptions& options,
                PoImportResult& r) {
    TablePair pair = LoadTablePair(folder, name);
    if (!pair.readable || !pair.hasOriginal) {
        r.withoutOriginal += static_cast<int>(messages.size());
        return;
    }
    const EntryStates before = pair.states;
    QList<int> changedPositions;
    for (const PoMessage* m : messages) {
        if (Apply(*m, pair, options, r)) {
            QString ignored;
            changedPositions.append(SplitContext(m->context, ignored) - 1);
        }
    }
    const int changed = static_cast<int>(changedPositions.size());
    if (changed == 0) {
        WriteStates(owner, folder, pair, before, r);
        return;
    }
    bool saved = false;
    if (!CanWriteTextTable(pair.current) || !TableReadsBack(pair.current)) {
        owner->Error(CannotStoreMessage(name, pair, changedPositions));
    } else if (!SaveTextTableFile(QDir(folder).filePath(name), pair.current)) {
        owner->Error(messages::CannotWrite(name));
    } else {
        saved = true;
    }
    (saved ? r.changedTexts : r.refusedTexts) += changed;
    (saved ? r.writtenFiles : r.refusedFiles) += 1;
    if (saved) {
        WriteStates(owner, folder, pair, before, r);
    }
}

}  // namespace

QString PoFuzzyCheckBoxText() {
    return QStringLiteral("fuzzy も取り込む（要確認にする）");
}

PoImportResult ImportPo(Reporter* owner, const QString& folder, const QStringList& names,
                        const QString& poPath, const PoImportOptions& options) {
    PoImportResult result;
    if (!QFileInfo(poPath).isFile()) {
        result.status = PoImportResult::Status::MissingFile;
        result.error = QStringLiteral("no such file: %1").arg(poPath);
        return result;
    }
    PoImportOptions chosen = options;
    const bool confirmed =
        owner != nullptr &&
        (options.offerFuzzy ? ConfirmDangerousWithCheckBox(*owner, messages::ImportQuestion(),
                                                           PoFuzzyCheckBoxText(), chosen.takeFuzzy)
                            : owner->ConfirmDangerous(messages::ImportQuestion()));
    if (!confirmed) {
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
    BulkRecord record(owner, folder, bulkop::kPoImport);
    if (!record.Take(touched)) {
        result.status = PoImportResult::Status::NoHistory;
        result.error = QStringLiteral("%1: cannot record the files in the history").arg(folder);
        return result;
    }
    for (const QString& name : names) {
        const auto it = buckets.constFind(name);
        if (it != buckets.constEnd()) {
            ImportFile(owner, folder, name, it.value(), chosen, result);
        }
    }
    // The summary says "変更はありません" itself: one box tells the whole import.
    result.unchanged = !record.Finish();
    return result;
}
