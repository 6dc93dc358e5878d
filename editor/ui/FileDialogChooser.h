#pragma once

#include "Reporter.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QFileDialog;

// The archive file dialogs: open takes existing files only, save asks before it
// overwrites. Both are owned by the active window and return full paths.
class FileDialogChooser : public FileChooser {
  public:
    // Runs the dialog once it is set up and returns its result; exec() unless
    // a test looks at the dialog and answers instead.
    using Runner = std::function<int(QFileDialog&)>;

    explicit FileDialogChooser(QWidget* owner, Runner runner = Runner())
        : owner_(owner), runner_(std::move(runner)) {}
    QString ChooseOpenFile(const QStringList& filters, const QString& defaultSuffix) override;
    QString ChooseSaveFile(const QStringList& filters, const QString& defaultSuffix) override;
    QString ChooseOpenFileIn(const QStringList& filters, const QString& defaultSuffix,
                             const QString& startPath) override;
    QString ChooseSaveFileIn(const QStringList& filters, const QString& defaultSuffix,
                             const QString& startPath) override;
    QString ChooseFolderIn(const QString& startPath) override;
    QString ChooseFolderTitled(const QString& title, const QString& startPath) override;

  private:
    QString Choose(bool save, const QStringList& filters, const QString& suffix,
                   const QString& startPath = QString());

    QPointer<QWidget> owner_;
    Runner runner_;
};
