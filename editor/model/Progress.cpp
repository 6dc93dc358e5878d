#include "Progress.h"

#include "GlossaryCheck.h"
#include "OverflowCheck.h"
#include "StorableText.h"
#include "TextChecks.h"

#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

#include <memory>
#include <mutex>

namespace {
constexpr double kPercent = 100.0;

// Changed entries with a problem: each counts once, whether the checks or
// the glossary flag it, it runs out of its box, or all of these.
int CountProblems(const TablePair& pair, const EntryBoxes& boxes, const GlossaryMatcher* glossary) {
    QSet<int> positions;
    QList<EntryProblem> problems = CheckTables(pair.original, pair.current);
    if (glossary != nullptr) {
        problems += CheckGlossaryTables(*glossary, pair.original, pair.current);
    }
    for (const EntryProblem& problem : problems) {
        positions.insert(problem.position);
    }
    for (const EntryOverflow& over : CheckOverflow(boxes, pair.name, pair.original, pair.current)) {
        positions.insert(over.position);
    }
    return static_cast<int>(positions.size());
}
}  // namespace

FileProgress CountProgress(const TablePair& pair, const EntryBoxes& boxes,
                           const GlossaryMatcher* glossary) {
    FileProgress file;
    file.name = pair.name;
    file.readable = pair.readable;
    file.hasOriginal = pair.hasOriginal;
    file.entries = pair.readable ? pair.current.Count() : 0;
    file.statesUnreadable = pair.stateRead == StateFileRead::Unreadable;
    file.latin1Only = pair.readable && StoresLatin1Only(pair.current.Kind);
    if (pair.hasOriginal) {
        for (int i = 0; i < pair.current.Count(); ++i) {
            file.changed += pair.IsChanged(i) ? 1 : 0;
            switch (pair.Status(i)) {
                case EntryStatus::Translated:
                    ++file.translated;
                    break;
                case EntryStatus::Review:
                    ++file.review;
                    break;
                case EntryStatus::Untranslated:
                    break;
            }
        }
        file.problems = CountProblems(pair, boxes, glossary);
    }
    return file;
}

FileProgress FileProgressOf(const QString& folder, const QString& name) {
    const FolderGlossary glossary = LoadFolderGlossary(folder);
    return CountProgress(LoadTablePair(folder, name), EntryBoxes::Load(folder),
                         glossary.matcher.get());
}

namespace {
// The boxes and glossary of one counting pass, read by whichever of its
// threads comes first (not by the caller, which may be the window's), then
// shared: each font and the glossary are read once per pass.
struct PassChecks {
    std::once_flag once;
    EntryBoxes boxes;
    FolderGlossary glossary;

    const PassChecks& Of(const QString& folder) {
        std::call_once(once, [&] {
            boxes = EntryBoxes::Load(folder);
            glossary = LoadFolderGlossary(folder);
        });
        return *this;
    }
};

// Files are read and counted on every core; the results keep the names' order.
QFuture<FileProgress> CountFiles(QThreadPool* pool, const QString& folder,
                                 const QStringList& names) {
    auto pass = std::make_shared<PassChecks>();
    return QtConcurrent::mapped(pool, names, [folder, pass](const QString& name) {
        const PassChecks& checks = pass->Of(folder);
        return CountProgress(LoadTablePair(folder, name), checks.boxes,
                             checks.glossary.matcher.get());
    });
}
}  // namespace

QList<FileProgress> FolderProgress(const QString& folder) {
    return CountFiles(QThreadPool::globalInstance(), folder, ListDataFiles(folder)).results();
}

ProgressTotal SumProgress(const QList<FileProgress>& files) {
    ProgressTotal total;
    for (const FileProgress& file : files) {
        total.entries += file.entries;
        if (file.hasOriginal) {
            total.changed += file.changed;
            total.counted += file.entries;
            total.translated += file.translated;
            total.review += file.review;
            total.problems += file.problems;
        }
    }
    return total;
}

QString ProgressCellText(const FileProgress& file) {
    if (!file.hasOriginal) {
        return QStringLiteral("-");
    }
    QString text = QStringLiteral("%1 / %2").arg(file.translated).arg(file.entries);
    if (file.review > 0) {
        text += QStringLiteral(" (%1)").arg(file.review);
    }
    return file.problems > 0 ? text + QStringLiteral(" ⚠%1").arg(file.problems) : text;
}

QString ProgressLineText(const ProgressTotal& total) {
    const double percent =
        total.counted > 0 ? kPercent * static_cast<double>(total.translated) / total.counted : 0.0;
    const QString line = QStringLiteral("翻訳済み: %1 / %2 (%3%)  要確認: %4")
                             .arg(total.translated)
                             .arg(total.counted)
                             .arg(percent, 0, 'f', 1)
                             .arg(total.review);
    return total.problems > 0 ? line + QStringLiteral("　⚠問題: %1件").arg(total.problems) : line;
}

ProgressCounter::ProgressCounter(QObject* parent) : QObject(parent) {
    connect(&watcher_, &QFutureWatcherBase::finished, this, &ProgressCounter::Deliver);
}

ProgressCounter::~ProgressCounter() {
    // The worker only reads files; let it end before its watcher goes.
    watcher_.disconnect(this);
    watcher_.waitForFinished();
}

void ProgressCounter::Start(const QString& folder, const QStringList& names) {
    // A count still running is left to end on its own; the watcher forgets it,
    // so its result is dropped.
    watcher_.setFuture(CountFiles(&pool_, folder, names));
    pending_ = true;
}

void ProgressCounter::WaitForFinished() {
    watcher_.waitForFinished();
    Deliver();
}

void ProgressCounter::Deliver() {
    if (!pending_ || !watcher_.isFinished()) {
        return;
    }
    pending_ = false;
    emit Counted(watcher_.future().results());
}
