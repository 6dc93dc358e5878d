#pragma once

#include "Reporter.h"

#include <QPointer>
#include <QWidget>

// The archive file dialogs: open takes existing files only, save asks before it
// overwrites. Both are owned by the active window and return full paths.
class FileDialogChooser : public FileChooser {
  public:
    explicit FileDialogChooser(QWidget* owner) : owner_(owner) {}
    QString ChooseOpenFile(const QStringList& filters, const QString& defaultSuffix) override;
    QString ChooseSaveFile(const QStringList& filters, const QString& defaultSuffix) override;
    QString ChooseOpenFileIn(const QStringList& filters, const QString& defaultSuffix,
                             const QString& startPath) override;
    QString ChooseSaveFileIn(const QStringList& filters, const QString& defaultSuffix,
                             const QString& startPath) override;

  private:
    QPointer<QWidget> owner_;
};
