#include "ReleaseGate.h"

#include "OverflowCheck.h"
#include "WorkFolder.h"

#include <QMap>

#include <functional>

namespace {

// The entries of `pair` that the main list counts as to review.
void CollectReview(const TablePair& pair, EditionProblems& result) {
    bool any = false;
    for (int i = 0; i < pair.current.Count(); ++i) {
        if (pair.Status(i) == EntryStatus::Review) {
            result.review.append({pair.name, i + 1, 0});
            any = true;
        }
    }
    result.reviewFiles += any ? 1 : 0;
}

// Up to kListedProblems lines of `entries`, then how many more there are.
void AppendListed(QStringList& lines, const QList<EditionProblem>& entries,
                  const std::function<QString(const EditionProblem&)>& what) {
    const qsizetype listed = qMin<qsizetype>(entries.size(), kListedProblems);
    for (qsizetype i = 0; i < listed; ++i) {
        const EditionProblem& p = entries[i];
        lines.append(QStringLiteral("%1:%2 %3").arg(p.file).arg(p.number).arg(what(p)));
    }
    if (entries.size() > listed) {
        lines.append(QStringLiteral("…ほか%1件").arg(entries.size() - listed));
    }
}

// The problems of one table in entry order: the checks of each text against
// its original, and the texts that run out of their boxes.
QList<EditionProblem> TableProblems(const EntryBoxes& boxes, const TablePair& pair) {
    QMap<int, EditionProblem> found;
    for (const EntryProblem& problem : CheckTables(pair.original, pair.current)) {
        found[problem.position] = {pair.name, problem.position + 1, problem.kinds, QString()};
    }
    for (const EntryOverflow& over : CheckOverflow(boxes, pair.name, pair.original, pair.current)) {
        EditionProblem& problem = found[over.position];
        problem.file = pair.name;
        problem.number = over.position + 1;
        problem.kinds |= KindBit(CheckKind::Overflow);
        problem.overflow = over.detail;
    }
    return found.values();
}

// "kind、kind" as the question lists an entry, the overflow with its extent.
QString ProblemTexts(const EditionProblem& p) {
    QStringList texts = CheckKindTexts(p.kinds & ~KindBit(CheckKind::Overflow));
    if (p.kinds & KindBit(CheckKind::Overflow)) {
        texts.append(OverflowProblemText(p.overflow));
    }
    return texts.join(QStringLiteral("、"));
}

// The question's first line: the counts, then the question itself.
QString GateHead(const EditionProblems& p) {
    if (p.review.isEmpty()) {
        return QStringLiteral(
                   "問題のあるテキストが%1件あります（%2ファイル）。このまま保存しますか？")
            .arg(p.entries.size())
            .arg(p.files);
    }
    if (p.entries.isEmpty()) {
        return QStringLiteral(
                   "要確認のテキストが%1件あります（%2ファイル）。このまま保存しますか？")
            .arg(p.review.size())
            .arg(p.reviewFiles);
    }
    return QStringLiteral(
               "問題のあるテキストが%1件あります（%2ファイル）。要確認のテキストが%3件あります（%4"
               "ファイル）。このまま保存しますか？")
        .arg(p.entries.size())
        .arg(p.files)
        .arg(p.review.size())
        .arg(p.reviewFiles);
}

}  // namespace

EditionProblems CheckEdition(const QString& folder, const QStringList& names) {
    EditionProblems result;
    // One set of boxes for the pass: each font is read once.
    const EntryBoxes boxes = EntryBoxes::Load(folder);
    for (const QString& name : names) {
        const TablePair pair = LoadTablePair(folder, name);
        if (!pair.readable || !pair.hasOriginal) {
            continue;
        }
        const QList<EditionProblem> found = TableProblems(boxes, pair);
        result.entries.append(found);
        result.files += found.isEmpty() ? 0 : 1;
        CollectReview(pair, result);
    }
    return result;
}

QString SaveGateQuestion(const EditionProblems& problems) {
    if (problems.entries.isEmpty() && problems.review.isEmpty()) {
        return QString();
    }
    QStringList lines{GateHead(problems), QString()};
    AppendListed(lines, problems.entries, ProblemTexts);
    AppendListed(lines, problems.review,
                 [](const EditionProblem&) { return QStringLiteral("要確認"); });
    return lines.join(QLatin1Char('\n'));
}

QString SaveGateStoppedText(const EditionProblems& problems) {
    const QString which = problems.entries.isEmpty() ? QStringLiteral("要確認のテキスト")
                          : problems.review.isEmpty()
                              ? QStringLiteral("問題のあるテキスト")
                              : QStringLiteral("問題のあるテキストと要確認のテキスト");
    return which + QStringLiteral("があるため、cffを保存しませんでした");
}
