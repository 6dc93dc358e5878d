#include "ReleaseGate.h"

#include "WorkFolder.h"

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
    }
    return result;
}

QString SaveGateQuestion(const EditionProblems& problems) {
    if (problems.entries.isEmpty()) {
        return QString();
    }
    QStringList lines{
        QStringLiteral("問題のあるテキストが%1件あります（%2ファイル）。このまま保存しますか？")
            .arg(problems.entries.size())
            .arg(problems.files),
        QString()};
    const qsizetype listed = qMin<qsizetype>(problems.entries.size(), kListedProblems);
    for (qsizetype i = 0; i < listed; ++i) {
        const EditionProblem& p = problems.entries[i];
        lines.append(QStringLiteral("%1:%2 %3")
                         .arg(p.file)
                         .arg(p.number)
                         .arg(CheckKindTexts(p.kinds).join(QStringLiteral("、"))));
    }
    if (problems.entries.size() > listed) {
        lines.append(QStringLiteral("…ほか%1件").arg(problems.entries.size() - listed));
    }
    return lines.join(QLatin1Char('\n'));
}
