#pragma once

#include "TextChecks.h"
#include "TextSelection.h"

#include <QList>
#include <QString>

class SelectionGlossary;
class SelectionOverflow;

// The state of each entry of an open text selection, and the choice beside the
// search box that shows only some of the rows. An entry is changed when its
// current text differs from its original wording; it is untranslated,
// translated or in review as TextSelection::Status tells. Without an original
// file no entry is changed, unchanged or in any of those states, and none is
// checked.

// Conflicts: the entries a merge left in the conflict file beside the data
// file, with or without an original file.
enum class RowFilter { All, Untranslated, Translated, Review, Problems, Notes, Conflicts };

// "すべて", "未翻訳", "翻訳済み", "要確認", "問題あり", "メモあり", "競合あり":
// the choices in RowFilter order.
QStringList RowFilterTexts();

enum class EntryChange { NoOriginal, Unchanged, Changed };

EntryChange ChangeOf(const TextSelection& selection, int position);
// The problems of entry `position` against its original; 0 without one.
CheckKinds ProblemsOf(const TextSelection& selection, int position);
// With `overflow`, a text that runs out of its box has a problem too; with
// `glossary`, a text the glossary's checks flag.
bool PassesFilter(const TextSelection& selection, int position, RowFilter filter,
                  const SelectionOverflow* overflow = nullptr,
                  const SelectionGlossary* glossary = nullptr);

// The rows for `keyword` (as BuildRows takes it) that also pass `filter`.
QList<SelectionRow> BuildFilteredRows(const TextSelection& selection, const QString& keyword,
                                      RowFilter filter, const SelectionOverflow* overflow = nullptr,
                                      const SelectionGlossary* glossary = nullptr);

// Number of changed entries in the whole table.
int CountChanged(const TextSelection& selection);

// The index in `rows` of the first row after `after` (-1: from the top) whose
// entry is untranslated or in review, or -1 when there is none.
int NextOpenRow(const TextSelection& selection, const QList<SelectionRow>& rows, int after);

// What the status line adds after the row count: "  変更済み: %d".
QString ChangedStatusText(int changed);
