/*
 * Filters, edits and words the terms of a glossary for a dialog, keeping no state of its own. A
 * term is identified by its source together with its status, and AddTerm and ChangeTerm report a
 * clash when another term already holds that pair. They do not check the fields themselves:
 * TermFormRefusal is a separate step for the caller to run before them.
 */
#include "GlossaryRows.h"

namespace {

constexpr QChar kTargetSeparator(u';');
const QString kJoinedSeparator = QStringLiteral("; ");
const QString kImportSummary = QStringLiteral("用語集に読み込みました: 新規 %1、変更 %2、同じ %3");

const QString kNoSource = QStringLiteral("用語を入力してください");
const QString kNoTarget = QStringLiteral("訳語を入力してください");
const QString kClash = QStringLiteral("同じ用語と種類の項目がすでにあります: %1 (%2)");

struct StatusText {
    TermStatus status;
    const char16_t* text;
};

// The order here is the order TermStatuses returns. A status without a row would get an empty name
// from TermStatusText.
constexpr StatusText kStatusTexts[] = {
    {TermStatus::Preferred, u"推奨"},
    {TermStatus::Forbidden, u"使用禁止"},
    {TermStatus::Keep, u"訳さない"},
};

bool Holds(const GlossaryTerm& term, const QString& filter) {
    if (term.source.contains(filter, Qt::CaseInsensitive) ||
        term.note.contains(filter, Qt::CaseInsensitive)) {
        return true;
    }
    for (const QString& target : term.targets) {
        if (target.contains(filter, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

}  // namespace

QList<int> FilterTerms(const Glossary& glossary, const QString& filter) {
    QList<int> kept;
    // Trimming makes a filter of blanks act like an empty one, which keeps every term.
    const QString wanted = filter.trimmed();
    const QList<GlossaryTerm>& terms = glossary.Terms();
    for (int i = 0; i < terms.size(); ++i) {
        if (wanted.isEmpty() || Holds(terms[i], wanted)) {
            kept.append(i);
        }
    }
    return kept;
}

QStringList SplitTargets(const QString& field) {
    QStringList targets;
    // "A; ;B " splits into "A", " " and "B ", and gives the two targets "A" and "B".
    for (const QString& part : field.split(kTargetSeparator)) {
        const QString target = part.trimmed();
        if (!target.isEmpty()) {
            targets.append(target);
        }
    }
    return targets;
}

// SplitTargets gives the same list back as long as the targets are trimmed, not empty and hold no
// ';'.
QString JoinTargets(const QStringList& targets) {
    return targets.join(kJoinedSeparator);
}

QString TermStatusText(TermStatus status) {
    for (const StatusText& s : kStatusTexts) {
        if (s.status == status) {
            return QString::fromUtf16(s.text);
        }
    }
    return QString();
}

QList<TermStatus> TermStatuses() {
    QList<TermStatus> statuses;
    for (const StatusText& s : kStatusTexts) {
        statuses.append(s.status);
    }
    return statuses;
}

QString ImportSummaryText(const GlossaryImport& counts) {
    return kImportSummary.arg(counts.added).arg(counts.changed).arg(counts.same);
}

QString TermFormRefusal(const GlossaryTerm& term) {
    if (term.source.trimmed().isEmpty()) {
        return kNoSource;
    }
    // A keep term stands in the translation as the original spells it, so it alone may come
    // without targets.
    if (term.status != TermStatus::Keep && term.targets.isEmpty()) {
        return kNoTarget;
    }
    return QString();
}

TermEdit AddTerm(Glossary* glossary, const GlossaryTerm& term) {
    if (glossary->Find(term.source, term.status) >= 0) {
        return TermEdit::Clash;
    }
    glossary->Put(term);
    return TermEdit::Done;
}

TermEdit ChangeTerm(Glossary* glossary, int index, const GlossaryTerm& term) {
    // An index outside the list, such as -1, names no term to replace, so the term is added under
    // the same clash rule.
    if (index < 0 || index >= glossary->Terms().size()) {
        return AddTerm(glossary, term);
    }
    const GlossaryTerm& old = glossary->Terms()[index];
    // With the pair unchanged, a search for a clash would find the term itself, so it is put back
    // directly.
    if (old.source == term.source && old.status == term.status) {
        glossary->Put(term);
        return TermEdit::Done;
    }
    // The clash test comes before the removal, so a refused change leaves the glossary untouched.
    // The reference `old` must not be used once RemoveAt has run.
    if (glossary->Find(term.source, term.status) >= 0) {
        return TermEdit::Clash;
    }
    glossary->RemoveAt(index);
    glossary->Put(term);
    return TermEdit::Done;
}

QString TermClashText(const GlossaryTerm& term) {
    return kClash.arg(term.source, TermStatusText(term.status));
}
