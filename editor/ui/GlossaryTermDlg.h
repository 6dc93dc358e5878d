#pragma once

#include "DialogServices.h"
#include "Glossary.h"

#include <QDialog>

#include <memory>

namespace Ui {
class GlossaryTermDlg;
}

// One term's fields: source, translations (separated by ';'), note and
// status. OK refuses fields that make no term and hands the term back.
class CGlossaryTermDlg : public QDialog {
    Q_OBJECT

  public:
    CGlossaryTermDlg(const GlossaryTerm& term, Reporter* reporter = nullptr,
                     QWidget* parent = nullptr);
    ~CGlossaryTermDlg() override;

    const GlossaryTerm& Term() const { return term_; }
    void accept() override;

  private:
    GlossaryTerm FieldsTerm() const;

    std::unique_ptr<Ui::GlossaryTermDlg> ui_;
    DialogServices services_;
    GlossaryTerm term_;
};
