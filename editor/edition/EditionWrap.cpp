#include "EditionWrap.h"

#include "BoxWrap.h"
#include "BulkHistory.h"
#include "EntryBoxes.h"
#include "LineBreakForms.h"
#include "WorkFolder.h"

#include <QHash>

#include <optional>

namespace {

// The measurers of one pass, each box's made once; a box whose font does not
// read is named once in the plan.
class PassMeasurers {
  public:
    PassMeasurers(const EntryBoxes& boxes, WrapPlan& plan) : boxes_(boxes), plan_(plan) {}

    const BoxMeasurer* Of(const BoxProfile& box) {
        auto found = made_.find(&box);
        if (found == made_.end()) {
            QString error;
            found = made_.insert(&box, boxes_.MeasurerOf(box, error));
            if (!*found) {
                plan_.boxErrors.append(error);
            }
        }
        return *found ? &**found : nullptr;
    }

  private:
    const EntryBoxes& boxes_;
    WrapPlan& plan_;
    QHash<const BoxProfile*, std::optional<BoxMeasurer>> made_;
};

// Whether entry `i` holds the translator's work.
bool IsWork(const TablePair& pair, int i) {
    return !pair.hasOriginal || pair.IsChanged(i);
}

// Wraps the work of one file in `table`; whether any text changed.
bool PlanFile(const TablePair& pair, const EntryBoxes& boxes, PassMeasurers& measurers,
              TextTable& table, WrapPlan& plan) {
    const QString fileBreak = MostCommonBreak(pair.current);
    bool changed = false;
    for (int i = 0; i < table.Count(); ++i) {
        const BoxProfile* box = IsWork(pair, i) ? boxes.BoxOf(pair.name, i + 1) : nullptr;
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

}  // namespace

WrapPlan PlanWrap(const QString& folder, const EntryBoxes& boxes, const QStringList& files) {
    WrapPlan plan;
    if (boxes.IsEmpty()) {
        return plan;
    }
    PassMeasurers measurers(boxes, plan);
    for (const QString& name : files.isEmpty() ? ListDataFiles(folder) : files) {
        TablePair pair = LoadTablePair(folder, name);
        if (!pair.readable) {
            plan.unreadable.append(name);
            continue;
        }
        TextTable table = pair.current;
        if (PlanFile(pair, boxes, measurers, table, plan)) {
            plan.files.append(name);
            plan.tables.append(std::move(table));
        }
    }
    return plan;
}

ReplaceOutcome ApplyWrap(const QString& folder, const WrapPlan& plan, Reporter* reporter) {
    return WriteTablesAsOperation(folder, QLatin1String(bulkop::kWrap), plan.files, plan.tables,
                                  reporter);
}
