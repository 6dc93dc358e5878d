/*
 * Gathers the entries of a work folder's data files for a review page, then renders the page and
 * saves it. CollectReviewItems narrows the file names first, has the problems of just those files
 * found in one call, and joins them to the entries through a key of file name and 1-based number.
 * WriteReviewPage and ReviewExportSummary take the collected result as it is, so collecting comes
 * first, and the writer needs the same folder because its name becomes the title.
 */
#include "ReviewExport.h"

#include "OverflowCheck.h"
#include "ReleaseGate.h"
#include "SafeFile.h"
#include "TextChecks.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {

struct ScopeName {
    ReviewScope scope;
    const char* name;
    const char* text;
};

// The rows stand in ReviewScope order, and ReviewScopeTexts hands them out in that order; a new
// scope needs its row at the matching place.
constexpr ScopeName kScopes[] = {
    {ReviewScope::Review, "review", "要確認のテキスト"},
    {ReviewScope::All, "all", "すべてのテキスト"},
    {ReviewScope::Problems, "problems", "問題のあるテキスト"},
};

QStringList MatchingFiles(const QString& folder, const QString& fileGlob) {
    QStringList names = ListDataFiles(folder);
    if (fileGlob.isEmpty()) {
        return names;
    }
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(
        fileGlob, QRegularExpression::UnanchoredWildcardConversion));
    // The converted wildcard carries no anchors of its own, so it is anchored here to cover the
    // whole name. Without this, "item" would also let "items.dat" through.
    const QRegularExpression anchored(QRegularExpression::anchoredPattern(pattern.pattern()));
    names.removeIf([&anchored](const QString& name) { return !anchored.match(name).hasMatch(); });
    return names;
}

QList<ReviewProblem> ProblemsOf(const EditionProblem& found) {
    QList<ReviewProblem> problems;
    for (int k = 0; k < static_cast<int>(CheckKind::Count); ++k) {
        const CheckKind kind = static_cast<CheckKind>(k);
        // The bit set is taken apart in CheckKind order, so an entry with several kinds lists them
        // in the same order on every export.
        if ((found.kinds & KindBit(kind)) == 0) {
            continue;
        }
        const QString text = CheckKindText(kind);
        // Overflow alone has a measured detail to show as its message; the other kinds repeat
        // their general text.
        problems.append({CheckKindName(kind), text,
                         kind == CheckKind::Overflow ? OverflowProblemText(found.overflow) : text});
    }
    return problems;
}

// The problems found by entry, keyed "file\nnumber".
QHash<QString, EditionProblem> ProblemsByEntry(const QString& folder, const QStringList& names) {
    QHash<QString, EditionProblem> byEntry;
    for (const EditionProblem& problem : CheckEdition(folder, names).entries) {
        byEntry.insert(problem.file + QLatin1Char('\n') + QString::number(problem.number), problem);
    }
    return byEntry;
}

// Review looks only at the status and Problems only at the list, so an entry can be picked by one
// and not by the other. All falls out of the switch to the final return.
bool Chosen(ReviewScope scope, EntryStatus status, const QList<ReviewProblem>& problems) {
    switch (scope) {
        case ReviewScope::Review:
            return status == EntryStatus::Review;
        case ReviewScope::Problems:
            return !problems.isEmpty();
        case ReviewScope::All:
            break;
    }
    return true;
}

}  // namespace

bool ParseReviewScope(const QString& name, ReviewScope& scope) {
    for (const ScopeName& row : kScopes) {
        if (name == QLatin1String(row.name)) {
            // `scope` is written only on a match, so a caller's default survives an unknown name.
            scope = row.scope;
            return true;
        }
    }
    return false;
}

QStringList ReviewScopeTexts() {
    QStringList texts;
    for (const ScopeName& row : kScopes) {
        texts.append(QString::fromUtf8(row.text));
    }
    return texts;
}

ReviewExport CollectReviewItems(const QString& folder, ReviewScope scope, const QString& fileGlob) {
    ReviewExport exported;
    const QStringList names = MatchingFiles(folder, fileGlob);
    const QHash<QString, EditionProblem> problems = ProblemsByEntry(folder, names);
    for (const QString& name : names) {
        const TablePair pair = LoadTablePair(folder, name);
        if (!pair.readable || !pair.hasOriginal) {
            exported.skipped.append(name);
            continue;
        }
        const qsizetype before = exported.items.size();
        for (int i = 0; i < pair.current.Count(); ++i) {
            // The checker numbers entries from 1 while the loop counts from 0: entry 0 of a.dat is
            // looked up as "a.dat\n1".
            const auto found =
                problems.constFind(name + QLatin1Char('\n') + QString::number(i + 1));
            // The item is built before the choice because Chosen needs its status and problems.
            // The original is read at the same index as the current text, which relies on
            // hasOriginal meaning a table of matching length.
            ReviewItem item{name,
                            i + 1,
                            pair.original.At(i).Text,
                            pair.current.At(i).Text,
                            pair.Status(i),
                            pair.states.Note(i),
                            found == problems.cend() ? QList<ReviewProblem>() : ProblemsOf(*found)};
            if (Chosen(scope, item.status, item.problems)) {
                exported.items.append(std::move(item));
            }
        }
        // A file counts only if it added an item; one that reads well but has nothing in the scope
        // is neither counted nor listed as skipped.
        exported.files += exported.items.size() > before ? 1 : 0;
    }
    return exported;
}

bool WriteReviewPage(const QString& folder, const ReviewExport& exported, const QString& outPath) {
    // cleanPath takes off a trailing slash, since QFileInfo gives an empty file name for a path
    // such as "work/ed/".
    const QString title =
        QStringLiteral("レビュー: %1").arg(QFileInfo(QDir::cleanPath(folder)).fileName());
    const QByteArray html = ReviewPageHtml(exported.items, NewReviewPageId(), title);
    // An empty page counts as a failure and is not saved, so an existing file at `outPath` is not
    // replaced by nothing.
    return !html.isEmpty() && SaveFileSafely(outPath, html);
}

QString ReviewExportSummary(const ReviewExport& exported) {
    return QStringLiteral("%1件のテキスト（%2ファイル）をレビュー用に書き出しました。")
        .arg(exported.items.size())
        .arg(exported.files);
}
