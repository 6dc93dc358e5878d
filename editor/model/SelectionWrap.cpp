/*
 * Wraps the chosen entries in their text boxes and sets the results in the selection as one edit.
 * WrapSelectionEntries collects the wrapped texts first and calls SetTexts only after the last
 * one, so a problem on the way leaves the selection unchanged. SelectionWrapMessage turns the same
 * result into the words to show.
 */
#include "SelectionWrap.h"

#include "BoxProfileFile.h"
#include "BoxWrap.h"
#include "EditionReplace.h"
#include "EntryBoxes.h"
#include "LineBreakForms.h"
#include "WrapActions.h"

#include <QStringList>

#include <algorithm>

namespace {

QString NumbersText(const QList<int>& numbers) {
    QStringList parts;
    for (const int number : numbers) {
        parts.append(QStringLiteral("No.%1").arg(number));
    }
    return parts.join(QStringLiteral(", "));
}

// The wrapped text of entry `position`; nullopt, with the reason in
// `wrap.problem`, when its box's font does not read.
std::optional<WrapResult> WrapOne(const TextSelection& selection, int position,
                                  const BoxProfile& box, const EntryBoxes& boxes,
                                  const QString& fileBreak, SelectionWrap& wrap) {
    QString error;
    // Asked for each entry, since the measurer depends on the entry's own box.
    const std::optional<BoxMeasurer> measurer = boxes.MeasurerOf(box, error);
    if (!measurer) {
        wrap.problem = error;
        return std::nullopt;
    }
    const QString& text = selection.CurrentText(position);
    return WrapText(text, box, *measurer,
                    TypedBreak(selection.OriginalText(position), text, fileBreak));
}

}  // namespace

SelectionWrap WrapSelectionEntries(TextSelection& selection, const QList<int>& numbers,
                                   const EntryBoxes& boxes) {
    SelectionWrap wrap;
    wrap.problem = WrapBoxesProblem(boxes);
    if (!wrap.problem.isEmpty()) {
        return wrap;
    }
    QList<int> sorted = numbers;
    // std::unique drops only neighbouring repeats, so the sort has to come first: {5, 2, 5}
    // becomes {2, 5}. Each entry is then wrapped and counted once, and the messages list numbers
    // in ascending order.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const QString fileBreak = MostCommonBreak(selection.CurrentTable());
    QList<QPair<int, QString>> texts;
    for (const int number : sorted) {
        // The range is tested before the box is looked up, so a number outside the table is passed
        // over like an entry without a box.
        const BoxProfile* box = number >= 1 && number <= selection.Count()
                                    ? boxes.BoxOf(selection.FileName(), number)
                                    : nullptr;
        if (box == nullptr) {
            continue;
        }
        ++wrap.boxed;
        const auto wrapped = WrapOne(selection, number - 1, *box, boxes, fileBreak, wrap);
        if (!wrapped) {
            // Texts wrapped so far are thrown away with the local list; `boxed` may already be
            // above 0, which is why the message looks at `problem` first.
            return wrap;
        }
        // A text that does not fit is reported but still goes on to be stored with its new breaks,
        // so a number can end up in both lists.
        if (!wrapped->fits) {
            wrap.unfit.append(number);
        }
        // A refused text is left out of the step and the entry keeps its present wording, while
        // the others are still changed.
        if (TextRefusal(selection.Kind(), wrapped->text)) {
            wrap.unstorable.append(number);
            continue;
        }
        texts.append(qMakePair(number - 1, wrapped->text));
    }
    wrap.edit = selection.SetTexts(texts);
    return wrap;
}

QString SelectionWrapMessage(const SelectionWrap& wrap) {
    if (!wrap.problem.isEmpty()) {
        return wrap.problem;
    }
    // Tested before the lists, which are both empty here and would otherwise give the empty
    // message that means all is well.
    if (wrap.boxed == 0) {
        return QStringLiteral("選択したテキストにはボックスがありません。");
    }
    QStringList lines;
    if (!wrap.unfit.isEmpty()) {
        lines.append(
            QStringLiteral("ボックスに収まらないテキスト: %1").arg(NumbersText(wrap.unfit)));
    }
    if (!wrap.unstorable.isEmpty()) {
        lines.append(QStringLiteral("ファイルに保存できないため変えなかったテキスト: %1")
                         .arg(NumbersText(wrap.unstorable)));
    }
    return lines.join(u'\n');
}
