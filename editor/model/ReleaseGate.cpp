#include "ReleaseGate.h"

#include "WorkFolder.h"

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
    for (const QString& name : names) {
        const TablePair pair = LoadTablePair(folder, name);
        if (!pair.readable || !pair.hasOriginal) {
            continue;
        }
        const QList<EntryProblem> found = CheckTables(pair.original, pair.current);
        for (const EntryProblem& problem : found) {
            result.entries.append({name, problem.position + 1, problem.kinds});
        }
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
    AppendListed(lines, problems.entries, [](const EditionProblem& p) {
        return CheckKindTexts(p.kinds).join(QStringLiteral("、"));
    });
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
