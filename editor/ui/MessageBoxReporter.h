#pragma once

#include "Reporter.h"

#include <QPointer>
#include <QWidget>

// The editor's messages as modal message boxes owned by the reporting dialog.
class MessageBoxReporter : public Reporter {
  public:
    explicit MessageBoxReporter(QWidget* owner) : owner_(owner) {}
    bool Report(const Message& message) override;

  private:
    QPointer<QWidget> owner_;
};
