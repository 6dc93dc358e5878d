/*
 * Runs the creation of original files for the edition whose button is pressed. The three slots
 * pass their edition name and archive size to CreateOriginalFiles, and Remember turns the count
 * into the summary that the caller reads after the dialog closes.
 */
#include "InitDlg.h"

#include "ArchiveSizeCheck.h"
#include "DialogUnits.h"
#include "OriginalFiles.h"
#include "ui_InitDlg.h"

// reporter_ and chooser_ are taken from services_, so services_ must stay declared before them in
// the class.
CInitDlg::CInitDlg(Reporter* reporter, FileChooser* chooser, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::CInitDlg>()),
      services_(this, reporter, chooser),
      reporter_(services_.TheReporter()),
      chooser_(services_.TheChooser()) {
    ui_->setupUi(this);
    ApplyDialogUnits(this);
    FitExplanation();
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui_->buttonClose, &QPushButton::clicked, this, &CInitDlg::accept);
    connect(ui_->buttonAshenCrown, &QPushButton::clicked, this, &CInitDlg::OnAshenCrown);
    connect(ui_->buttonFrostGate, &QPushButton::clicked, this, &CInitDlg::OnFrostGate);
    connect(ui_->buttonOathOfEmbers, &QPushButton::clicked, this, &CInitDlg::OnOathOfEmbers);
}

CInitDlg::~CInitDlg() = default;

// The explanation must be read whole: where the font wraps it into more lines
// than the template's height holds, the label and the dialog grow to fit.
void CInitDlg::FitExplanation() {
    QLabel* label = ui_->labelExplanation;
    // A label 40 high that needs 52 gives 12: the label grows by 12, the close button moves down
    // by 12 and the dialog becomes 12 higher.
    const int extra = label->heightForWidth(label->width()) - label->height();
    if (extra <= 0) {
        return;
    }
    label->resize(label->width(), label->height() + extra);
    ui_->buttonClose->move(ui_->buttonClose->x(), ui_->buttonClose->y() + extra);
    setFixedSize(width(), height() + extra);
}

void CInitDlg::Remember(const QString& edition, int count) {
    // A stopped run leaves the summary of an earlier run in place; a count of 0 is still a result
    // and replaces it.
    if (count != kSetupStopped) {
        summary_ = QStringLiteral("%1: %2個の原文ファイルを作成しました").arg(edition).arg(count);
    }
}

void CInitDlg::OnAshenCrown() {
    const QString edition = QStringLiteral("Ashen Crown");
    Remember(edition, CreateOriginalFiles(reporter_, chooser_, edition, kAshenCrownArchiveSize));
}

void CInitDlg::OnFrostGate() {
    const QString edition = QStringLiteral("Frost Gate");
    Remember(edition, CreateOriginalFiles(reporter_, chooser_, edition, kFrostGateArchiveSize));
}

void CInitDlg::OnOathOfEmbers() {
    reporter_->Information(
        QStringLiteral("このバージョンのLorewrightはOath of Embersに正式対応していません。\n"
                       "誤動作が起こりうることを覚悟の上でご利用ください。"));
    const QString edition = QStringLiteral("Oath of Embers");
    // This edition passes no archive size where the other two pass a constant.
    Remember(edition, CreateOriginalFiles(reporter_, chooser_, edition, std::nullopt));
}
