#include "EditTextDlg.h"

#include "DialogUnits.h"
#include "EditorState.h"
#include "StorableText.h"
#include "TextChecks.h"
#include "ui_EditTextDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace {

const QString kNoOriginalText = QStringLiteral("原文ファイルが作成されていません");

// The edit box keeps paragraphs: its raw text has this between them.
constexpr QChar kParagraphSeparator(0x2029);
// Pixels between the text box and the problem line below it.
constexpr int kProblemGap = 4;

// The raw document text keeps every character as typed (a plain-text read-back
// would also turn no-break spaces into spaces).
QString RawText(const QPlainTextEdit& edit) {
    return edit.document()->toRawText();
}

}  // namespace

QString CEditTextDlg::LimitText(const QString& text) {
    if (text.size() <= kMaxTextLength) {
        return text;
    }
    const QChar last = text[kMaxTextLength - 1];
    const bool splitsPair =
        last.isHighSurrogate() || (last == u'\r' && text[kMaxTextLength] == u'\n');
    return text.left(splitsPair ? kMaxTextLength - 1 : kMaxTextLength);
}

CEditTextDlg::CEditTextDlg(EditTextRequest& request, QWidget* parent, Reporter* reporter)
    : QDialog(parent),
      ui_(std::make_unique<Ui::EditTextDlg>()),
      services_(this, reporter, nullptr),
      request_(request),
      shown_(ToEditableText(request.CurrentText)) {
    ui_->setupUi(this);
    ApplyDialogUnits(this);
    connect(ui_->okButton, &QPushButton::clicked, this, &CEditTextDlg::accept);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &CEditTextDlg::reject);

    const bool hasOriginal = request_.HasOriginalFile;
    ui_->originalEdit->setPlainText(hasOriginal ? request_.OriginalText : kNoOriginalText);
    ui_->replaceAllCheck->setEnabled(hasOriginal);
    ui_->currentEdit->setPlainText(shown_.text);
    shownCurrent_ = RawText(*ui_->currentEdit);
    // Shown also while greyed: OK hands the remembered state back unchanged.
    ui_->replaceAllCheck->setChecked(TheEditorState().ReplaceAllSameOriginal);
    setWindowTitle(QStringLiteral("テキストを編集 No.%1").arg(request_.NumberText));

    ui_->currentEdit->installEventFilter(this);
    ui_->currentEdit->setFocus();
}

CEditTextDlg::CEditTextDlg(EditTextRequest& request, DataFileKind kind, QWidget* parent,
                           Reporter* reporter)
    : CEditTextDlg(request, parent, reporter) {
    kind_ = kind;
    AddProblemLine();
    connect(ui_->currentEdit, &QPlainTextEdit::textChanged, this, &CEditTextDlg::ShowProblems);
    ShowProblems();
}

CEditTextDlg::~CEditTextDlg() = default;

void CEditTextDlg::AddProblemLine() {
    // One line below the text boxes; the check box and the buttons move down.
    problems_ = new QLabel(this);
    problems_->setObjectName(QStringLiteral("problemLabel"));
    problems_->setWordWrap(true);
    const int lineHeight = 2 * fontMetrics().height();
    const QRect box = ui_->currentEdit->geometry();
    problems_->setGeometry(box.x(), box.bottom() + 1 + kProblemGap, box.width(), lineHeight);
    for (QWidget* below :
         {static_cast<QWidget*>(ui_->replaceAllCheck), static_cast<QWidget*>(ui_->okButton),
          static_cast<QWidget*>(ui_->cancelButton)}) {
        below->move(below->x(), below->y() + lineHeight + kProblemGap);
    }
    setFixedSize(width(), height() + lineHeight + kProblemGap);
}

void CEditTextDlg::ShowProblems() {
    const QStringList texts = CheckKindTexts(CheckText(request_.OriginalText, EditedText(), kind_));
    problems_->setText(
        texts.isEmpty() ? QString() : QStringLiteral("問題: ") + texts.join(QStringLiteral("、")));
}

void CEditTextDlg::accept() {
    const QString text = LimitText(EditedText());
    // The dialog stays open: the user can change what the file cannot store.
    const QString refusal = UnstorableTextNotice(request_.Kind, text);
    if (!refusal.isEmpty()) {
        services_.TheReporter()->Notice(refusal);
        return;
    }
    TheEditorState().ReplaceAllSameOriginal = ui_->replaceAllCheck->isChecked();
    request_.CurrentText = text;
    done(1);
}

bool CEditTextDlg::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the text box is the OK command; Ctrl+Enter and Shift+Enter
    // start a new line, as in the platform's multi-line edit boxes.
    if (watched == ui_->currentEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
                // A paragraph, not the line separator Shift+Enter gives by default.
                ui_->currentEdit->insertPlainText(QStringLiteral("\n"));
            } else {
                accept();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString CEditTextDlg::EditedText() const {
    const QString shown = RawText(*ui_->currentEdit);
    // Untouched, the text goes back exactly as it came, whatever line breaks
    // and characters it held.
    if (shown == shownCurrent_) {
        return request_.CurrentText;
    }
    QString edited = shown;
    edited.replace(kParagraphSeparator, QChar(u'\n'));
    // Breaks the user did not touch keep their own stored form.
    return FromEditableText(shown_, edited);
}
