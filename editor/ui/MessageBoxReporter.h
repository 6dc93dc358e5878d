#pragma once

#include "CheckBoxQuestion.h"
#include "Reporter.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QMessageBox;

// The editor's messages as modal message boxes owned by the reporting dialog.
class MessageBoxReporter : public Reporter, public CheckBoxQuestion {
  public:
    // Runs the box once it is set up and returns the button it ended with;
    // exec() unless a test looks at the box and answers instead.
    using Runner = std::function<int(QMessageBox&)>;

    explicit MessageBoxReporter(QWidget* owner, Runner runner = Runner())
        : owner_(owner), runner_(std::move(runner)) {}
    bool Report(const Message& message) override;
    // The box of Report with a check box (object name "messageCheckBox").
    bool ReportWithCheckBox(const Message& message, const QString& checkBoxText,
                            bool& checked) override;

  private:
    bool Show(const Message& message, const QString* checkBoxText, bool* checked);

    QPointer<QWidget> owner_;
    Runner runner_;
};
