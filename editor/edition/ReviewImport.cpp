/*
 * Takes a reviewer's saved verdicts into a work folder in three stages. ParseReviewResult turns
 * the JSON bytes into checked entries, PlanReviewImport applies them to tables and states held in
 * memory, and ApplyReviewImport writes the changed ones to disk. The plan carries whole edited
 * tables, and the hashes are compared only while planning, so a plan fits the files as they were
 * when it was made. The question and summary texts are built from the counts and lists that
 * planning gathers.
 */
#include "ReviewImport.h"

#include "BulkHistory.h"
#include "DataFile.h"
#include "SafeFile.h"
#include "StateFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>

namespace {

constexpr int kHashDigits = 64;
const QString kBackupSuffix = QStringLiteral(".bak");

// ParseEntry asks for each of these by name before it looks at any value, so a missing field is
// reported as missing and not as having a wrong type.
const QStringList kEntryFields = {"file",    "no",  "original-sha256", "current-sha256", "verdict",
                                  "comment", "text"};

// Upper-case digits are refused because IsStale compares hashes byte for byte: the same hash in
// another letter case would count as a changed text.
bool IsHash(const QJsonValue& value) {
    if (!value.isString()) {
        return false;
    }
    const QString hash = value.toString();
    if (hash.size() != kHashDigits) {
        return false;
    }
    for (const QChar c : hash) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) {
            return false;
        }
    }
    return true;
}

bool ParseVerdict(const QString& name, ReviewVerdict& verdict) {
    if (name == QLatin1String("ok")) {
        verdict = ReviewVerdict::Ok;
    } else if (name == QLatin1String("comment")) {
        verdict = ReviewVerdict::Comment;
    } else if (name == QLatin1String("propose")) {
        verdict = ReviewVerdict::Propose;
    } else {
        return false;
    }
    return true;
}

// One entry of the result, or why not (empty when it read).
QString ParseEntry(const QJsonValue& value, const QStringList& dataFiles,
                   ReviewVerdictEntry& entry) {
    if (!value.isObject()) {
        return QStringLiteral("an entry is not an object");
    }
    const QJsonObject object = value.toObject();
    for (const QString& field : kEntryFields) {
        if (!object.contains(field)) {
            return QStringLiteral("an entry has no \"%1\"").arg(field);
        }
    }
    // Taken by value after the presence check above, and used for the range test as well as for
    // the number that is stored.
    const QJsonValue no = object["no"];
    if (!object["file"].isString() || !dataFiles.contains(object["file"].toString())) {
        return QStringLiteral("not a data file of the folder: %1").arg(object["file"].toString());
    }
    // toInt() gives 0 for a number that is not whole or does not fit an int, so comparing it with
    // the double refuses both: 2.5 and 3000000000 become 0 and differ, while 7 stays 7. The lower
    // bound keeps number - 1 a valid zero-based position later on.
    if (!no.isDouble() || no.toDouble() < 1 || no.toDouble() != no.toInt()) {
        return QStringLiteral("an entry's \"no\" is not a number of 1 or more");
    }
    if (!IsHash(object["original-sha256"]) || !IsHash(object["current-sha256"])) {
        return QStringLiteral("an entry's hash is not 64 lower-case hex digits");
    }
    // The verdict is written straight into the entry here, before the last checks. A later refusal
    // does no harm, as the caller drops the whole entry.
    if (!object["verdict"].isString() ||
        !ParseVerdict(object["verdict"].toString(), entry.verdict)) {
        return QStringLiteral("unknown verdict: %1").arg(object["verdict"].toString());
    }
    if (!object["comment"].isString() || !object["text"].isString()) {
        return QStringLiteral("an entry's \"comment\" or \"text\" is not a string");
    }
    entry.file = object["file"].toString();
    entry.number = no.toInt();
    // IsHash has already limited these to ASCII digits and letters, so the Latin-1 conversion
    // loses nothing.
    entry.originalHash = object["original-sha256"].toString().toLatin1();
    entry.currentHash = object["current-sha256"].toString().toLatin1();
    entry.comment = object["comment"].toString();
    entry.text = object["text"].toString();
    return {};
}

QString ParseHead(const QJsonObject& root, ReviewResult& result) {
    const QJsonValue version = root["version"];
    // The comparison is made on the double, so a version such as 1.5 is refused and not rounded
    // down to a known one.
    if (!version.isDouble() || version.toDouble() != kReviewResultVersion) {
        return QStringLiteral("not a review result of version %1").arg(kReviewResultVersion);
    }
    // A name of nothing but spaces is refused, because it goes into the notes to say who wrote
    // each line. The trimmed form is what gets stored below.
    if (!root["reviewer"].isString() || root["reviewer"].toString().trimmed().isEmpty()) {
        return QStringLiteral("no reviewer");
    }
    if (!root["page"].isString()) {
        return QStringLiteral("no page");
    }
    if (!root["entries"].isArray()) {
        return QStringLiteral("no entries");
    }
    result.reviewer = root["reviewer"].toString().trimmed();
    result.page = root["page"].toString();
    return {};
}

QString CommentLine(const QString& reviewer, const QString& comment) {
    // Both values go through one arg() call, which fills the places in a single pass. With chained
    // calls, a reviewer name holding "%2" would have the comment put inside it.
    return QStringLiteral("レビュー（%1）: %2").arg(reviewer, comment);
}

QString ProposalLine(const QString& reviewer, const QString& old) {
    return QStringLiteral("%1 の修正案で置き換える前の翻訳: %2").arg(reviewer, old);
}

// Adds below what the note already says, so earlier remarks survive. An empty note gets the line
// alone, without a blank line before it.
QString WithLine(const QString& note, const QString& line) {
    return note.isEmpty() ? line : note + QLatin1Char('\n') + line;
}

// The plan's file `name`, loaded once.
struct PlanFiles {
    QString folder;
    QMap<QString, TablePair> pairs;
    // Whether a translation was replaced, by file name. ApplyReviewImport uses it to leave a table
    // alone when only its notes or marks changed.
    QMap<QString, bool> textsChanged;
    // Files with at least one applied verdict. A pair may be loaded and still be missing here,
    // when its entries were all stale or left.
    QSet<QString> touched;

    // Returns a reference into the map, so what Apply edits is kept there and the next entry of
    // the same file builds on it. Loading again for each entry would lose the earlier edits.
    TablePair& Pair(const QString& name) {
        auto it = pairs.find(name);
        if (it == pairs.end()) {
            it = pairs.insert(name, LoadTablePair(folder, name));
        }
        return it.value();
    }
};

// Checks that the pair can be used before comparing texts, so a file that no longer reads, has no
// original or has become shorter counts as stale. The order matters: At() must not be reached with
// a position beyond the current table. For example, number 5 in a table of 4 entries gives
// position 4, which is not below the count.
bool IsStale(const TablePair& pair, const ReviewVerdictEntry& entry) {
    const int position = entry.number - 1;
    if (!pair.readable || !pair.hasOriginal || position >= pair.current.Count()) {
        return true;
    }
    return OriginalTextHash(pair.original.At(position).Text) != entry.originalHash ||
           OriginalTextHash(pair.current.At(position).Text) != entry.currentHash;
}

// Applies one verdict to its pair; why it was left, or an empty string.
QString Apply(TablePair& pair, const ReviewVerdictEntry& entry, const QString& reviewer,
              ReviewImportPlan& plan, bool& textChanged) {
    // Both refusals come before the first change to the pair or the counts, so an entry that is
    // left has altered nothing in the plan.
    if (pair.stateRead == StateFileRead::Unreadable) {
        return QStringLiteral("状態ファイルを読み込めないため取り込みませんでした");
    }
    const int position = entry.number - 1;
    // The state calls below are given the entry's original text along with its position.
    const QString original = pair.original.At(position).Text;
    QString note = pair.states.Note(position);
    if (entry.verdict == ReviewVerdict::Propose) {
        if (const auto refusal = TextRefusal(pair.current.Kind, entry.text)) {
            return QStringLiteral(
                       "修正案をこのファイルに保存できないため取り込みませんでした（%1）")
                .arg(SkipReasonName(*refusal));
        }
        // The old translation has to go into the note before the next line overwrites it, as this
        // is the only place here that still has it.
        note = WithLine(note, ProposalLine(reviewer, pair.current.At(position).Text));
        pair.current.At(position).Text = entry.text;
        textChanged = true;
        ++plan.proposed;
    }
    // A proposal that also has a comment gets two note lines, the replaced text first and the
    // remark after it. A comment sent along with an OK is dropped.
    if (!entry.comment.isEmpty() && entry.verdict != ReviewVerdict::Ok) {
        note = WithLine(note, CommentLine(reviewer, entry.comment));
    }
    // Counted by verdict, so a remark attached to a proposal adds to proposed only, and the three
    // counts never count one entry twice.
    if (entry.verdict == ReviewVerdict::Comment) {
        ++plan.commented;
    }
    pair.states.SetNote(position, note, original);
    if (entry.verdict == ReviewVerdict::Ok) {
        pair.states.SetMark(position, EntryMark::Translated, original);
        ++plan.approved;
    } else {
        pair.states.SetMark(position, EntryMark::Review, original);
    }
    return {};
}

// The current bytes are copied to the backup before the table is saved over them; a file that
// cannot be opened simply gets no backup. The table must then pass TableReadsBack, and if it does
// not, the save is not attempted and the result is false.
bool WriteTable(const QString& path, const TextTable& table) {
    QFile old(path);
    if (old.open(QIODevice::ReadOnly)) {
        SaveFileSafely(path + kBackupSuffix, old.readAll());
    }
    return TableReadsBack(table) && SaveTextTableFile(path, table);
}

}  // namespace

bool ParseReviewResult(const QByteArray& bytes, const QStringList& dataFiles, ReviewResult& result,
                       QString& error) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        error = QStringLiteral("not JSON: %1").arg(parseError.errorString());
        return false;
    }
    // Filled in place of the caller's result, which is assigned only once every entry has passed.
    // A refused file therefore leaves `result` as it was.
    ReviewResult read;
    error = ParseHead(doc.object(), read);
    if (!error.isEmpty()) {
        return false;
    }
    QSet<QString> seen;
    for (const QJsonValue& value : doc.object()["entries"].toArray()) {
        ReviewVerdictEntry entry;
        error = ParseEntry(value, dataFiles, entry);
        if (!error.isEmpty()) {
            return false;
        }
        // The line break keeps name and number apart: without it, "a1" with 2 and "a" with 12
        // would both give "a12".
        const QString key = entry.file + QLatin1Char('\n') + QString::number(entry.number);
        if (seen.contains(key)) {
            error = QStringLiteral("%1 No.%2 is given twice").arg(entry.file).arg(entry.number);
            return false;
        }
        seen.insert(key);
        read.entries.append(entry);
    }
    result = read;
    return true;
}

// Works through the entries in result order and writes nothing to disk. A parsed result names each
// entry once, so a proposal applied here cannot make a later entry of the same file look stale.
ReviewImportPlan PlanReviewImport(const QString& folder, const ReviewResult& result) {
    ReviewImportPlan plan;
    PlanFiles files{folder, {}, {}, {}};
    for (const ReviewVerdictEntry& entry : result.entries) {
        TablePair& pair = files.Pair(entry.file);
        if (IsStale(pair, entry)) {
            plan.stale.append({entry.file, entry.number});
            continue;
        }
        bool textChanged = false;
        const QString why = Apply(pair, entry, result.reviewer, plan, textChanged);
        if (!why.isEmpty()) {
            plan.left.append({entry.file, entry.number, why});
            continue;
        }
        files.touched.insert(entry.file);
        // Once true for a file it stays true, so an OK that follows a proposal does not hide the
        // replaced text. value() gives false for a file not seen before.
        files.textsChanged[entry.file] = files.textsChanged.value(entry.file) || textChanged;
    }
    // Both lists are appended to together, so index i means the same file in each. They come out
    // in the map's order, sorted by file name.
    for (auto it = files.pairs.cbegin(); it != files.pairs.cend(); ++it) {
        if (files.touched.contains(it.key())) {
            plan.files.append(it.value());
            plan.textsChanged.append(files.textsChanged.value(it.key()));
        }
    }
    return plan;
}

ReplaceOutcome ApplyReviewImport(const QString& folder, const ReviewImportPlan& plan,
                                 Reporter* reporter) {
    ReplaceOutcome outcome;
    QStringList names;
    for (const TablePair& pair : plan.files) {
        names.append(pair.name);
    }
    if (names.isEmpty()) {
        return outcome;
    }
    const QDateTime now = QDateTime::currentDateTime();
    // The operation has to be opened before the first write, and without an id nothing is written
    // at all.
    outcome.historyId =
        BeginBulkOperation(folder, QLatin1String(bulkop::kReviewImport), names, now, reporter);
    if (outcome.historyId.isEmpty()) {
        outcome.status = ReplaceStatus::HistoryFailed;
        return outcome;
    }
    const QDir dir(folder);
    for (qsizetype i = 0; i < plan.files.size(); ++i) {
        const QString path = dir.filePath(plan.files[i].name);
        // Files whose texts did not change skip the table write and its backup and count as
        // written, so their states still go in.
        const bool tableWritten =
            !plan.textsChanged.value(i) || WriteTable(path, plan.files[i].current);
        // A table that did not go in keeps its old states too, so no note speaks of a text
        // that is not there.
        if (!tableWritten || !WriteStateFile(StateFilePathOf(path), plan.files[i].states)) {
            outcome.failedFiles.append(plan.files[i].name);
        }
    }
    // Closed even when some writes failed, since other files may already have changed. If nothing
    // changed, the id is cleared and the caller gets no history entry to point to.
    const bool changed = FinishBulkOperation(folder, outcome.historyId, now, reporter);
    if (!changed) {
        outcome.historyId.clear();
    }
    // A failed file outranks the rest: the outcome is WriteFailed even when other files were
    // replaced.
    outcome.status = !outcome.failedFiles.isEmpty() ? ReplaceStatus::WriteFailed
                     : changed                      ? ReplaceStatus::Replaced
                                                    : ReplaceStatus::NothingToReplace;
    return outcome;
}

QString ReviewStaleText() {
    return QStringLiteral("書き出し後に変更されたため取り込みませんでした");
}

QString ReviewImportQuestion(const ReviewImportPlan& plan) {
    return QStringLiteral(
               "レビュー結果を取り込みます（OK %1件、コメント %2件、修正案 %3件）。"
               "よろしいですか？")
        .arg(plan.approved)
        .arg(plan.commented)
        .arg(plan.proposed);
}

// Gives the counts on the first line, then one line for each stale entry, each entry left with its
// reason, and each failed file. With nothing to list, the result is the first line alone.
QString ReviewImportSummary(const ReviewImportPlan& plan, const ReplaceOutcome& outcome) {
    QStringList lines;
    lines.append(QStringLiteral("OK %1件、コメント %2件、修正案 %3件を取り込みました。")
                     .arg(plan.approved)
                     .arg(plan.commented)
                     .arg(plan.proposed));
    for (const EntryRef& stale : plan.stale) {
        lines.append(QStringLiteral("%1 No.%2: %3")
                         .arg(stale.file)
                         .arg(stale.number)
                         .arg(ReviewStaleText()));
    }
    for (const ReviewLeft& left : plan.left) {
        lines.append(QStringLiteral("%1 No.%2: %3").arg(left.file).arg(left.number).arg(left.why));
    }
    for (const QString& file : outcome.failedFiles) {
        lines.append(QStringLiteral("%1: 書き込めませんでした").arg(file));
    }
    return lines.join(QLatin1Char('\n'));
}
