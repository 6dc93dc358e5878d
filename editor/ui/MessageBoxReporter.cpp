/*
 * Turns a Message into a QMessageBox and the answer into a bool. Both public methods end in Show,
 * which picks the icon and buttons, runs the box through runner_ or exec() and reads the result.
 * The state of the optional check box travels in and out through the caller's bool.
 */
#include "MessageBoxReporter.h"

#include "EmptyWindowTitle.h"

#include <QCheckBox>
#include <QMessageBox>

namespace {
QMessageBox::Icon ToBoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

bool MessageBoxReporter::Report(const Message& message) {
    return Show(message, nullptr, nullptr);
}

bool MessageBoxReporter::ReportWithCheckBox(const Message& message, const QString& checkBoxText,
                                            bool& checked) {
    return Show(message, &checkBoxText, &checked);
}

// True for Yes, and for a box with only OK however it was closed, so the result matters only for a
// question. owner_ reads as null once the owner has been deleted, which leaves the box without a
// parent.
bool MessageBoxReporter::Show(const Message& message, const QString* checkBoxText, bool* checked) {
    const bool question = message.buttons == MessageButtons::YesNo;
    const QMessageBox::StandardButtons buttons =
        question ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok;
    QMessageBox box(ToBoxIcon(message.icon), message.caption, message.text, buttons, owner_.data());
    if (question) {
        // Closing the box without an answer counts as No.
        box.setEscapeButton(QMessageBox::No);
        if (message.noIsDefault) {
            box.setDefaultButton(QMessageBox::No);
        }
    }
    if (message.caption.isEmpty()) {
        ShowEmptyTitle(box);
    }
    QCheckBox* option = nullptr;
    if (checkBoxText != nullptr && checked != nullptr) {
        option = new QCheckBox(*checkBoxText, &box);
        option->setObjectName(QStringLiteral("messageCheckBox"));
        option->setChecked(*checked);
        box.setCheckBox(option);
    }
    const int answer = runner_ ? runner_(box) : box.exec();
    // Written back whatever the button was, so even a No can change the caller's value.
    if (option != nullptr) {
        *checked = option->isChecked();
    }
    return !question || answer == QMessageBox::Yes;
}
