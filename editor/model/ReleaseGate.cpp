/*
 * Gathers the problems of an edition's texts before a save and words the question about them.
 * CheckEdition loads the boxes and the glossary once, then passes each table pair that can be
 * compared through TableProblems and CollectReview, which fill one EditionProblems.
 * SaveGateQuestion turns that into the question, where an empty string means there is nothing to
 * ask, and SaveGateStoppedText words the refusal from the same data. Checks that could not run are
 * recorded there too, and raise the question by themselves.
 */
#include "ReleaseGate.h"

#include "GlossaryCheck.h"
#include "OverflowCheck.h"
#include "WorkFolder.h"

#include <QMap>

#include <functional>

namespace {

// The entries of `pair` that the main list counts as to review.
void CollectReview(const TablePair& pair, EditionProblems& result) {
    // Makes the file count once in reviewFiles, however many of its entries are to review.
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
    // The limit applies to one call: 13 entries give ten lines and "…ほか3件", exactly ten give no
    // such last line.
    const qsizetype listed = qMin<qsizetype>(entries.size(), kListedProblems);
    for (qsizetype i = 0; i < listed; ++i) {
        const EditionProblem& p = entries[i];
        lines.append(QStringLiteral("%1:%2 %3").arg(p.file).arg(p.number).arg(what(p)));
    }
    if (entries.size() > listed) {
        lines.append(QStringLiteral("…ほか%1件").arg(entries.size() - listed));
    }
}

// What checks an edition's texts besides their originals, read once per pass.
struct EditionChecks {
    EntryBoxes boxes;
    FolderGlossary glossary;
};

// The problems of one table in entry order: the checks of each text against
// its original and the glossary, and the texts that run out of their boxes.
QList<EditionProblem> TableProblems(const EditionChecks& checks, const TablePair& pair,
                                    QStringList& unmeasured) {
    // Keyed by position, so an entry flagged by several checks stays one problem, and the map's
    // sorted keys give the entry order. An entry at position 4 that both a text check and the
    // overflow check flag comes out once, as number 5, with the bits of both.
    QMap<int, EditionProblem> found;
    QList<EntryProblem> problems = CheckTables(pair.original, pair.current);
    // Without a matcher the glossary adds nothing, and the other checks still run.
    if (checks.glossary.matcher != nullptr) {
        problems += CheckGlossaryTables(*checks.glossary.matcher, pair.original, pair.current);
    }
    for (const EntryProblem& problem : problems) {
        // operator[] creates the problem on first sight; later finds at this position only add
        // their kinds.
        EditionProblem& entry = found[problem.position];
        entry.file = pair.name;
        entry.number = problem.position + 1;
        entry.kinds |= problem.kinds;
    }
    for (const EntryOverflow& over :
         CheckOverflow(checks.boxes, pair.name, pair.original, pair.current, &unmeasured)) {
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
    // Overflow is masked out here because its own text below carries the extent; otherwise the
    // entry would name it twice.
    QStringList texts = CheckKindTexts(p.kinds & ~KindBit(CheckKind::Overflow));
    if (p.kinds & KindBit(CheckKind::Overflow)) {
        texts.append(OverflowProblemText(p.overflow));
    }
    return texts.join(QStringLiteral("、"));
}

// The question's first line: the counts, then the question itself.
QString GateHead(const EditionProblems& p) {
    // At least one of the two lists must hold something. With both empty this branch would ask
    // about 0 problems, which is why SaveGateQuestion returns before calling here.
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

// Texts were not measured against their boxes: a release is not clean then.
QStringList UnmeasuredLines(const EditionProblems& p) {
    // The causes are tested independently, so several can appear together, and each unmeasured
    // reason gets its own line.
    QStringList lines;
    if (!p.boxesUnreadable.isEmpty()) {
        lines.append(
            QStringLiteral("テキストボックスの設定を読めません（はみ出しは調べていません）: ") +
            p.boxesUnreadable);
    }
    for (const QString& why : p.boxesUnmeasured) {
        lines.append(
            QStringLiteral("フォントか幅の表を読めません（その箱のはみ出しは調べていません）: ") +
            why);
    }
    if (!p.glossaryUnreadable.isEmpty()) {
        lines.append(QStringLiteral("用語集を読めません（用語はチェックしていません）: ") +
                     p.glossaryUnreadable);
    }
    return lines;
}

}  // namespace

EditionProblems CheckEdition(const QString& folder, const QStringList& names) {
    EditionProblems result;
    // One set of boxes and one glossary for the pass: each font is read once.
    const EditionChecks checks{EntryBoxes::Load(folder), LoadFolderGlossary(folder)};
    if (checks.boxes.Read().status == BoxProfileRead::Status::Unreadable) {
        result.boxesUnreadable = BoxesUnreadableText(folder, checks.boxes.Read());
    }
    result.glossaryUnreadable = checks.glossary.unreadable;
    for (const QString& name : names) {
        const TablePair pair = LoadTablePair(folder, name);
        // Such a file is passed over silently: it adds to neither count and the question does not
        // name it.
        if (!pair.readable || !pair.hasOriginal) {
            continue;
        }
        const QList<EditionProblem> found = TableProblems(checks, pair, result.boxesUnmeasured);
        result.entries.append(found);
        result.files += found.isEmpty() ? 0 : 1;
        CollectReview(pair, result);
    }
    // Several files can report the same font or table, so the reasons are thinned out once after
    // the last file.
    result.boxesUnmeasured.removeDuplicates();
    return result;
}

QString SaveGateQuestion(const EditionProblems& problems) {
    QStringList lines = UnmeasuredLines(problems);
    // Nothing was found in the texts. The question is then asked only if some check could not run,
    // with those lines above it.
    if (problems.entries.isEmpty() && problems.review.isEmpty()) {
        return lines.isEmpty() ? QString()
                               : (lines << QStringLiteral("このまま保存しますか？")).join(u'\n');
    }
    // The empty string leaves a blank line between the question and the list. Each list below has
    // its own limit, so together they take at most 22 lines.
    lines << GateHead(problems) << QString();
    AppendListed(lines, problems.entries, ProblemTexts);
    AppendListed(lines, problems.review,
                 [](const EditionProblem&) { return QStringLiteral("要確認"); });
    return lines.join(QLatin1Char('\n'));
}

QString SaveGateStoppedText(const EditionProblems& problems) {
    // Only one cause is named, in this order: boxes file, font or width table, glossary. The
    // glossary is the remaining case and is not tested, so this expects a result for which
    // SaveGateQuestion returned a text.
    if (problems.entries.isEmpty() && problems.review.isEmpty()) {
        if (!problems.boxesUnreadable.isEmpty()) {
            return QStringLiteral("テキストボックスの設定を読めないため、cffを保存しませんでした");
        }
        return problems.boxesUnmeasured.isEmpty()
                   ? QStringLiteral("用語集を読めないため、cffを保存しませんでした")
                   : QStringLiteral("フォントか幅の表を読めないため、cffを保存しませんでした");
    }
    // One of the lists is filled from here on, so an empty `entries` means that `review` is not.
    const QString which = problems.entries.isEmpty() ? QStringLiteral("要確認のテキスト")
                          : problems.review.isEmpty()
                              ? QStringLiteral("問題のあるテキスト")
                              : QStringLiteral("問題のあるテキストと要確認のテキスト");
    return which + QStringLiteral("があるため、cffを保存しませんでした");
}
