/*
 * Fills the About box from its form, removes the title bar's help button, and shows the
 * application icon at 32 by 32 pixels.
 */
#include "AboutDlg.h"

#include "DialogUnits.h"
#include "ui_AboutDlg.h"

#include <QIcon>

namespace {
constexpr int kIconPixels = 32;
}

QIcon ApplicationIcon() {
    return QIcon(QStringLiteral(":/lorewright/Lorewright.png"));
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::CAboutDlg>()) {
    ui_->setupUi(this);
    ApplyDialogUnits(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui_->labelIcon->setPixmap(ApplicationIcon().pixmap(kIconPixels, kIconPixels));
    connect(ui_->buttonOk, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because unique_ptr needs the complete Ui::CAboutDlg to delete it.
CAboutDlg::~CAboutDlg() = default;
