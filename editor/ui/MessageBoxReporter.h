#pragma once

#include "Reporter.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QMessageBox;

// The editor's messages as modal message boxes owned by the reporting dialog.
class MessageBoxReporter : public Reporter {
  public:
    // Runs the box once it is set up and returns the button it ended with;
    // exec() unless a test looks at the box and answers instead.
    using Runner = std::function<int(QMessageBox&)>;

    explicit MessageBoxReporter(QWidget* owner, Runner runner = Runner())
        : owner_(owner), runner_(std::move(runner)) {}
    bool Report(const Message& message) override;

  private:
    QPointer<QWidget> owner_;
    Runner runner_;
};
