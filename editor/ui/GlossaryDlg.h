#pragma once

#include "DialogServices.h"
#include "Glossary.h"

#include <QDialog>
#include <QString>

#include <memory>

class GlossaryTableModel;

namespace Ui {
class GlossaryDlg;
}

// The edition's glossary: the list of terms with a filter; add, edit, remove
// and import save the glossary at once, export writes a TBX or CSV file by its
// extension. A glossary file that does not read is named with its line and the
// dialog changes nothing, so the file is never overwritten.
class CGlossaryDlg : public QDialog {
    Q_OBJECT

  public:
    CGlossaryDlg(const QString& workFolder, Reporter* reporter = nullptr,
                 FileChooser* chooser = nullptr, QWidget* parent = nullptr);
    ~CGlossaryDlg() override;

    bool IsReadOnly() const { return readOnly_; }

  private:
    void ShowTerms();
    int SelectedTerm() const;
    void SelectTerm(int term);
    void UpdateButtons();
    void AddTerm();
    void EditTerm();
    void RemoveTerm();
    void ImportFile();
    void ExportFile();
    // Saves the glossary; false (reported) when it could not be written.
    bool Save();

    std::unique_ptr<Ui::GlossaryDlg> ui_;
    DialogServices services_;
    QString workFolder_;
    Glossary glossary_;
    GlossaryTableModel* model_ = nullptr;
    bool readOnly_ = false;
};
