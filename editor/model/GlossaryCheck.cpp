/*
 * Checks translations against the glossary, one text pair at a time or a whole table in parallel.
 * CheckGlossaryText first collects the terms the translation uses, then goes through the terms
 * found in the original and sets a bit for each kind of problem. CheckGlossaryTables maps that
 * check over the entries and keeps those with a problem. LoadFolderGlossary gives a matcher, the
 * reason a file did not read, or neither when the glossary is empty.
 */
#include "GlossaryCheck.h"

#include <QDir>
#include <QtConcurrent/QtConcurrentMap>

#include <numeric>
#include <vector>

namespace {

// What a translation holds of the glossary: the terms whose translation it
// uses (a target of a preferred term, the source of a keep term), and whether
// it uses a forbidden target.
struct TranslationTerms {
    // Indices into the glossary's Terms(); an index appears again for each further match.
    QList<int> used;
    bool forbidden = false;
};

// A forbidden target inside a longer translation the glossary allows (ポーション
// in ハイポーション) is that translation, not the forbidden word.
bool InsideAllowed(const QList<TermMatch>& matches, const QList<GlossaryTerm>& terms,
                   const TermMatch& forbidden) {
    // In ハイポーション the allowed match is at 0 with length 7 and the forbidden ポーション at 2 with length
    // 5: 7 > 5, 0 <= 2 and 7 >= 7, so it is inside. The strict length test means an allowed term
    // on exactly the same span does not excuse the forbidden one.
    for (const TermMatch& m : matches) {
        if (terms[m.term].status != TermStatus::Forbidden && m.length > forbidden.length &&
            m.at <= forbidden.at && m.at + m.length >= forbidden.at + forbidden.length) {
            return true;
        }
    }
    return false;
}

TranslationTerms TermsOfTranslation(const GlossaryMatcher& matcher, QStringView current) {
    TranslationTerms found;
    const QList<GlossaryTerm>& terms = matcher.Terms().Terms();
    const QList<TermMatch> matches = matcher.FindInTranslation(current);
    for (const TermMatch& m : matches) {
        if (terms[m.term].status != TermStatus::Forbidden) {
            found.used.append(m.term);
        } else if (!found.forbidden) {
            // One forbidden word standing on its own is enough, so later matches are not tested
            // once the flag is set.
            found.forbidden = !InsideAllowed(matches, terms, m);
        }
    }
    return found;
}

}  // namespace

CheckKinds CheckGlossaryText(const GlossaryMatcher& matcher, QStringView original,
                             QStringView current) {
    if (original == current || matcher.IsEmpty()) {
        return 0;
    }
    const QList<GlossaryTerm>& terms = matcher.Terms().Terms();
    const TranslationTerms translation = TermsOfTranslation(matcher, current);
    CheckKinds kinds = translation.forbidden ? KindBit(CheckKind::Forbidden) : 0;
    for (const TermMatch& m : matcher.FindInOriginal(original)) {
        const GlossaryTerm& term = terms[m.term];
        // Terms are compared by index and not counted, so one use of a translation covers every
        // place of the term in the original.
        if (translation.used.contains(m.term)) {
            continue;
        }
        // A preferred term without targets raises nothing, as no translation could satisfy it. A
        // forbidden term found in the original sets no bit here either.
        if (term.status == TermStatus::Preferred && !term.targets.isEmpty()) {
            kinds |= KindBit(CheckKind::Term);
        } else if (term.status == TermStatus::Keep) {
            kinds |= KindBit(CheckKind::UntranslatedTerm);
        }
    }
    return kinds;
}

QList<EntryProblem> CheckGlossaryTables(const GlossaryMatcher& matcher, const TextTable& original,
                                        const TextTable& current) {
    QList<EntryProblem> problems;
    // Entries are paired by position, so with different counts unrelated texts would be compared,
    // or a position would be missing in one table.
    if (original.Count() != current.Count() || matcher.IsEmpty()) {
        return problems;
    }
    std::vector<int> positions(static_cast<size_t>(current.Count()));
    std::iota(positions.begin(), positions.end(), 0);
    // The results come back in the order of the positions, so index i below is the entry's
    // position. The call blocks until all are done, which keeps the captured references valid.
    const QList<CheckKinds> kinds =
        QtConcurrent::blockingMapped<QList<CheckKinds>>(positions, [&](int position) {
            return CheckGlossaryText(matcher, original.At(position).Text,
                                     current.At(position).Text);
        });
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        if (kinds[i] != 0) {
            problems.append({static_cast<int>(i), kinds[i]});
        }
    }
    return problems;
}

FolderGlossary LoadFolderGlossary(const QString& workFolder) {
    FolderGlossary folder;
    Glossary glossary;
    const GlossaryRead read = LoadGlossary(workFolder, &glossary);
    if (!read.ok) {
        // With a line number the text reads "PATH:3: reason"; without one it is "PATH: reason".
        const QString where = read.line > 0 ? QStringLiteral(":%1").arg(read.line) : QString();
        folder.unreadable =
            QStringLiteral("%1%2: %3")
                .arg(QDir::toNativeSeparators(GlossaryPath(workFolder)), where, read.reason);
    } else if (!glossary.IsEmpty()) {
        folder.matcher = std::make_shared<const GlossaryMatcher>(glossary);
    }
    return folder;
}

QString GlossaryNotCheckedText(const QString& unreadable) {
    return QStringLiteral("用語集を読めません（用語のチェックはしません）:\n") + unreadable;
}
