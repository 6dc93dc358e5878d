#include "EditionWrap.h"

#include "BoxWrap.h"
#include "BulkHistory.h"
#include "EntryBoxes.h"
#include "LineBreakForms.h"
#include "WorkFolder.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

#include <optional>
#include <unordered_map>

namespace {

// The measurers of one pass, each box's made once and shared by the threads
// of the pass; a box whose font does not read is named once in `errors`.
class PassMeasurers {
  public:
    explicit PassMeasurers(const EntryBoxes& boxes) : boxes_(boxes) {}

    const BoxMeasurer* Of(const BoxProfile& box) {
        QMutexLocker lock(&mutex_);
        auto found = made_.find(&box);
        if (found == made_.end()) {
            QString error;
            found = made_.emplace(&box, boxes_.MeasurerOf(box, error)).first;
            if (!found->second) {
                errors_.append(error);
            }
        }
        return found->second ? &*found->second : nullptr;
    }
    // Called once every thread is done.
    const QStringList& Errors() const { return errors_; }

  private:
    const EntryBoxes& boxes_;
    QMutex mutex_;
    // Never removed from, so the measurers handed out stay where they are.
    std::unordered_map<const BoxProfile*, std::optional<BoxMeasurer>> made_;
    QStringList errors_;
};

// The measurers one file's entries ask for, without the pass's lock after
// the first time.
class FileMeasurers {
  public:
    explicit FileMeasurers(PassMeasurers& pass) : pass_(pass) {}
    const BoxMeasurer* Of(const BoxProfile& box) {
        auto found = seen_.constFind(&box);
        if (found == seen_.constEnd()) {
            found = seen_.insert(&box, pass_.Of(box));
        }
        return *found;
    }

  private:
    PassMeasurers& pass_;
    QHash<const BoxProfile*, const BoxMeasurer*> seen_;
};

// Whether entry `i` holds the translator's work.
bool IsWork(const TablePair& pair, int i) {
    return !pair.hasOriginal || pair.IsChanged(i);
}

// Wraps the work of one file in `table`; whether any text changed.
bool PlanFile(const TablePair& pair, const EntryBoxes& boxes, FileMeasurers& measurers,
              TextTable& table, WrapPlan& plan) {
    const QString fileBreak = MostCommonBreak(pair.current);
    const FileBoxes fileBoxes = boxes.OfFile(pair.name);
    bool changed = false;
    for (int i = 0; i < table.Count(); ++i) {
        const BoxProfile* box = IsWork(pair, i) ? fileBoxes.BoxOf(i + 1) : nullptr;
        const BoxMeasurer* measurer = box != nullptr ? measurers.Of(*box) : nullptr;
        if (measurer == nullptr) {
            continue;
        }
        QString& text = table.At(i).Text;
        const QString original = pair.hasOriginal ? pair.original.At(i).Text : QString();
        const WrapResult wrapped =
            WrapText(text, *box, *measurer, TypedBreak(original, text, fileBreak));
        if (!wrapped.fits) {
            plan.unfit.append({pair.name, i + 1});
        }
        if (wrapped.text == text) {
            continue;
        }
        if (const auto reason = TextRefusal(table.Kind, wrapped.text)) {
            plan.skipped.append({pair.name, i + 1, *reason});
            continue;
        }
        plan.changed.append({pair.name, i + 1, text, wrapped.text});
        text = wrapped.text;
        changed = true;
    }
    return changed;
}

// The plan of one file alone: its changes, or the file named unreadable.
WrapPlan PlanOneFile(const QString& folder, const QString& name, const EntryBoxes& boxes,
                     PassMeasurers& measurers) {
    WrapPlan plan;
    const TablePair pair = LoadTablePair(folder, name);
    if (!pair.readable) {
        plan.unreadable.append(name);
        return plan;
    }
    TextTable table = pair.current;
    FileMeasurers fileMeasurers(measurers);
    if (PlanFile(pair, boxes, fileMeasurers, table, plan)) {
        plan.files.append(name);
        plan.tables.append(std::move(table));
    }
    return plan;
}

void Append(WrapPlan& plan, WrapPlan&& part) {
    plan.changed += std::move(part.changed);
    plan.skipped += std::move(part.skipped);
    plan.unfit += std::move(part.unfit);
    plan.files += std::move(part.files);
    plan.tables += std::move(part.tables);
    plan.unreadable += std::move(part.unreadable);
}

}  // namespace

WrapPlan PlanWrap(const QString& folder, const EntryBoxes& boxes, const QStringList& files) {
    WrapPlan plan;
    if (boxes.IsEmpty()) {
        return plan;
    }
    const QStringList names = files.isEmpty() ? ListDataFiles(folder) : files;
    // Files are read and wrapped side by side, then put together in list order.
    QList<WrapPlan> parts(names.size());
    PassMeasurers measurers(boxes);
    // Each thread writes its own slot; the list is never touched as a whole meanwhile.
    WrapPlan* out = parts.data();
    QThreadPool pool;
    for (qsizetype i = 0; i < names.size(); ++i) {
        pool.start([&, out, i] { out[i] = PlanOneFile(folder, names[i], boxes, measurers); });
    }
    pool.waitForDone();
    for (WrapPlan& part : parts) {
        Append(plan, std::move(part));
    }
    plan.boxErrors = measurers.Errors();
    return plan;
}

ReplaceOutcome ApplyWrap(const QString& folder, const WrapPlan& plan, Reporter* reporter) {
    return WriteTablesAsOperation(folder, QLatin1String(bulkop::kWrap), plan.files, plan.tables,
                                  reporter);
}
