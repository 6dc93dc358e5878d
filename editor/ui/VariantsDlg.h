#pragma once

#include "DialogServices.h"
#include "NotationVariants.h"

#include <QDialog>
#include <QString>

#include <memory>

class QTreeWidgetItem;
class Reporter;

namespace Ui {
class CVariantsDlg;
}

// The notation report (表記ゆれ) of one work folder: each group of spellings
// under the rule that tells them apart, each spelling with its count and
// places, and "統一...", which rewrites the group's other spellings to the
// chosen one (the selected spelling, or one asked for) after a confirmation.
// A thin view over NotationVariants.
class CVariantsDlg : public QDialog {
    Q_OBJECT

  public:
    // Messages go to `reporter`, or to message boxes owned by this dialog.
    CVariantsDlg(const QString& workFolder, Reporter* reporter = nullptr,
                 QWidget* parent = nullptr);
    ~CVariantsDlg() override;

    // The line for the main dialog's status line after a unify that wrote;
    // empty when nothing was unified.
    const QString& UnifiedLine() const { return unifiedLine_; }

  private:
    void Fill();
    void Unify();
    void UpdateButtons();
    // The group of the selected row (-1 for none), and the spelling it names
    // when the row is a spelling's.
    int SelectedGroup(QString* spelling) const;
    bool RunUnify(const NotationGroup& group, const QString& target);

    std::unique_ptr<Ui::CVariantsDlg> ui_;
    DialogServices services_;
    QString workFolder_;
    NotationReport report_;
    QString unifiedLine_;
};
