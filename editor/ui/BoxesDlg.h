#pragma once

#include "BoxForms.h"
#include "DialogServices.h"
#include "FontCache.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class Reporter;

namespace Ui {
class BoxesDlg;
}

// Edits the boxes file of a work folder: the list of boxes, the fields of the
// selected one and a sample text drawn in it. 保存 writes the file; a file
// that is there but does not read opens with no boxes, read-only, and is
// never replaced.
class CBoxesDlg : public QDialog {
    Q_OBJECT

  public:
    CBoxesDlg(const QString& workFolder, Reporter* reporter = nullptr, QWidget* parent = nullptr);
    ~CBoxesDlg() override;

    bool IsReadOnly() const { return readOnly_; }
    // 閉じる, Esc and the close box: edits not saved are dropped only when the
    // user says so.
    void reject() override;

  private:
    void ConnectFields();
    void ShowList();
    void ShowForm(int row);
    // The selected box from the fields, its list line and the preview.
    void TakeFields();
    void ShowPreview();
    void AddBox();
    void RemoveBox();
    void Save();
    int CurrentRow() const;
    void SetEditable(bool editable);

    std::unique_ptr<Ui::BoxesDlg> ui_;
    DialogServices services_;
    QString workFolder_;
    QList<BoxForm> forms_;
    QList<BoxForm> saved_;  // the forms as the file holds them
    bool readOnly_ = false;
    bool showing_ = false;  // the fields are being filled, not edited
    FontCache fonts_;       // the preview's fonts, read once a path and size
};
