/*
 * Shows the glossary terms found in an original text, and adds a new term from a pair of
 * selections. Matches are grouped into one row per term, and the rows then supply the spans, the
 * list line and the text to insert. Adding a term loads the glossary from the work folder, merges
 * the pair into it and saves it again, so it builds on what the file holds at that moment. Every
 * way out of the addition sets a message.
 */
#include "EditTerms.h"

#include "CaseFolding.h"

#include <QDir>
#include <QHash>

namespace {

const QString kUnreadable =
    QStringLiteral("%1 を読めません（%2行目）: %3\nこのファイルは書き換えません。");
const QString kUnreadableNoLine =
    QStringLiteral("%1 を読めません: %2\nこのファイルは書き換えません。");
const QString kNoSource = QStringLiteral("用語を原文で選択してください");
const QString kNoTarget = QStringLiteral("訳語を訳文で選択してください");
const QString kMultiLine = QStringLiteral("用語と訳語は1行で選択してください");
const QString kAdded = QStringLiteral("用語集に追加しました: %1 → %2");
const QString kTargetAdded = QStringLiteral("用語集の訳語に加えました: %1 → %2");
const QString kKnown = QStringLiteral("用語集にあります: %1 → %2");
const QString kSaveFailed = QStringLiteral("用語集を保存できません: %1");
const QString kForbiddenMark = QStringLiteral("使用禁止");
const QString kKeepMark = QStringLiteral("訳さない");
const QString kTargetSeparator = QStringLiteral(" / ");

// A selection's text: QTextCursor gives U+2029 between paragraphs and U+2028
// for a line separator.
bool SpansLines(const QString& text) {
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator ||
            c == QChar::LineSeparator) {
            return true;
        }
    }
    return false;
}

// The preferred term the selection names: the same source, or one the same
// but for case (the matcher folds case, so both would stand for one term).
int PreferredTermOf(const Glossary& glossary, const QString& source) {
    // An exact match wins over one that differs in case, wherever the two stand in the list.
    const int exact = glossary.Find(source, TermStatus::Preferred);
    if (exact >= 0) {
        return exact;
    }
    const QString folded = LowerCase(source);
    const QList<GlossaryTerm>& terms = glossary.Terms();
    for (int i = 0; i < terms.size(); ++i) {
        if (terms[i].status == TermStatus::Preferred && LowerCase(terms[i].source) == folded) {
            return i;
        }
    }
    return -1;
}

}  // namespace

QList<ShownTerm> TermsFor(const GlossaryMatcher& matcher, QStringView original) {
    QList<ShownTerm> rows;
    // Maps a term's index to its row. A term matched at 0 and again at 12 gives one row with two
    // spans, and rows stand in the order in which their terms first matched.
    QHash<int, qsizetype> rowOfTerm;
    const QList<GlossaryTerm>& terms = matcher.Terms().Terms();
    for (const TermMatch& match : matcher.FindInOriginal(original)) {
        // Skips an index outside the term list, which would otherwise be read out of bounds below.
        if (match.term < 0 || match.term >= terms.size()) {
            continue;
        }
        auto found = rowOfTerm.constFind(match.term);
        if (found == rowOfTerm.constEnd()) {
            // The row number is taken before the append, so it is the index the new row is about
            // to get.
            found = rowOfTerm.insert(match.term, rows.size());
            rows.append({match.term, terms[match.term], {}});
        }
        rows[*found].spans.append({match.at, match.length});
    }
    return rows;
}

QList<TermSpan> TermSpans(const QList<ShownTerm>& rows) {
    // Spans come out row by row, so they are not sorted by position when terms alternate in the
    // text.
    QList<TermSpan> spans;
    for (const ShownTerm& row : rows) {
        spans.append(row.spans);
    }
    return spans;
}

QString TermLine(int index, const ShownTerm& row) {
    const GlossaryTerm& term = row.entry;
    // `index` counts from 0 and is shown from 1.
    QString line = QStringLiteral("%1  %2").arg(index + 1).arg(term.source);
    switch (term.status) {
        case TermStatus::Preferred:
            line += QStringLiteral(" → ") + term.targets.join(kTargetSeparator);
            break;
        case TermStatus::Forbidden:
            line +=
                QStringLiteral("  %1: %2").arg(kForbiddenMark, term.targets.join(kTargetSeparator));
            break;
        case TermStatus::Keep:
            line += QStringLiteral("  (%1)").arg(kKeepMark);
            break;
    }
    if (!term.note.isEmpty()) {
        line += QStringLiteral("  [%1]").arg(term.note);
    }
    return line;
}

QString TermInsertion(const ShownTerm& row, QStringView original) {
    switch (row.entry.status) {
        case TermStatus::Preferred:
            // The first target is the one inserted; the others only appear in the term's line.
            return row.entry.targets.isEmpty() ? QString() : row.entry.targets.first();
        case TermStatus::Keep: {
            if (row.spans.isEmpty()) {
                return row.entry.source;
            }
            const TermSpan& first = row.spans.first();
            // The spans may come from a different text than `original`, so one that does not fit
            // falls back to the glossary's spelling.
            if (first.at < 0 || first.length <= 0 || first.at + first.length > original.size()) {
                return row.entry.source;
            }
            // Takes the spelling from the original, which can differ in case from the glossary's.
            return original.mid(first.at, first.length).toString();
        }
        case TermStatus::Forbidden:
            // A forbidden term gives an empty string, so there is nothing to insert.
            break;
    }
    return QString();
}

QString UnreadableGlossaryText(const QString& path, const GlossaryRead& read) {
    const QString shown = QDir::toNativeSeparators(path);
    return read.line > 0 ? kUnreadable.arg(shown).arg(read.line).arg(read.reason)
                         : kUnreadableNoLine.arg(shown, read.reason);
}

TermAddition AddTermFromSelection(const QString& workFolder, const QString& source,
                                  const QString& target) {
    TermAddition result;
    const QString term = source.trimmed();
    const QString translation = target.trimmed();
    if (term.isEmpty()) {
        result.message = kNoSource;
        return result;
    }
    if (translation.isEmpty()) {
        result.message = kNoTarget;
        return result;
    }
    // Checked after trimming, so a paragraph separator at the end of a selection does no harm;
    // only a break inside it is refused.
    if (SpansLines(term) || SpansLines(translation)) {
        result.message = kMultiLine;
        return result;
    }
    const GlossaryRead read = LoadGlossary(workFolder, &result.glossary);
    if (!read.ok) {
        // Drops whatever a failed load may have left, so the caller never receives a partly read
        // glossary.
        result.glossary = Glossary();
        result.fileFault = true;
        result.message = UnreadableGlossaryText(GlossaryPath(workFolder), read);
        return result;
    }
    const int known = PreferredTermOf(result.glossary, term);
    GlossaryTerm entry{term, {translation}, QString(), TermStatus::Preferred};
    if (known >= 0) {
        // Starts from the stored entry, so its spelling, note and earlier targets are kept. With
        // "Sword" → "剣" known, selecting "sword" and "ブレード" gives "Sword" → "剣 / ブレード".
        entry = result.glossary.Terms()[known];
        if (!entry.targets.contains(translation)) {
            entry.targets.append(translation);
        }
    }
    const TermPut put = result.glossary.Put(entry);
    // The glossary already holds this pair, so the file is not written, yet the result counts as
    // saved.
    if (put == TermPut::Same) {
        result.saved = true;
        result.message = kKnown.arg(entry.source, translation);
        return result;
    }
    QString error;
    if (!SaveGlossary(workFolder, result.glossary, &error)) {
        result.fileFault = true;
        result.message = kSaveFailed.arg(error);
        return result;
    }
    result.saved = true;
    // The message names the stored source, which may differ in case from the selection.
    result.message = (put == TermPut::New ? kAdded : kTargetAdded).arg(entry.source, translation);
    return result;
}
