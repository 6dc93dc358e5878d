/*
 * Checks the open table's current texts against the glossary of the data file's folder. Load
 * replaces the matcher and empties the kept results, and KindsOf then checks an entry again only
 * when its text differs from the one kept for it.
 */
#include "SelectionGlossary.h"

#include "GlossaryCheck.h"
#include "Reporter.h"
#include "TextSelection.h"

#include <QFileInfo>

void SelectionGlossary::Load(const TextSelection& selection, Reporter& reporter) {
    // Kept kinds belong to the previous table and glossary, and would be wrong for the same
    // positions now.
    checked_.clear();
    const FolderGlossary folder =
        LoadFolderGlossary(QFileInfo(selection.FileName()).absolutePath());
    matcher_ = folder.matcher;
    if (!folder.unreadable.isEmpty()) {
        reporter.Notice(GlossaryNotCheckedText(folder.unreadable));
    }
}

CheckKinds SelectionGlossary::KindsOf(const TextSelection& selection, int position) const {
    if (matcher_ == nullptr || !selection.HasOriginal() || position < 0 ||
        position >= selection.Count()) {
        return 0;
    }
    const QString& current = selection.CurrentText(position);
    const auto known = checked_.constFind(position);
    // Comparing the kept text makes an edit outdate its own result, so no caller has to report
    // changes.
    if (known != checked_.constEnd() && known->first == current) {
        return known->second;
    }
    const CheckKinds kinds =
        CheckGlossaryText(*matcher_, selection.OriginalTable().At(position).Text, current);
    checked_.insert(position, {current, kinds});
    return kinds;
}
