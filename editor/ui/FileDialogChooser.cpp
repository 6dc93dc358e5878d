#include "FileDialogChooser.h"

#include "ScopedCurrentDirectory.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {
// A folder to start in, or a folder and the file name to suggest.
void StartAt(QFileDialog& dialog, const QString& startPath) {
    if (startPath.isEmpty()) {
        return;
    }
    const QFileInfo start(startPath);
    if (start.isDir()) {
        dialog.setDirectory(start.absoluteFilePath());
        return;
    }
    dialog.setDirectory(start.absolutePath());
    if (dialog.acceptMode() == QFileDialog::AcceptSave) {
        dialog.selectFile(start.fileName());
    }
}

QString Choose(QWidget* owner, QFileDialog::AcceptMode mode, const QStringList& filters,
               const QString& suffix, const QString& startPath = QString()) {
    // The dialog may wander through folders; the editor's folder stays put.
    ScopedCurrentDirectory keep;
    QWidget* parent =
        QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : owner;
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(suffix);
    StartAt(dialog, startPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
}
}  // namespace

QString FileDialogChooser::ChooseOpenFile(const QStringList& filters, const QString& suffix) {
    return Choose(owner_.data(), QFileDialog::AcceptOpen, filters, suffix);
}

QString FileDialogChooser::ChooseSaveFile(const QStringList& filters, const QString& suffix) {
    return Choose(owner_.data(), QFileDialog::AcceptSave, filters, suffix);
}

QString FileDialogChooser::ChooseOpenFileIn(const QStringList& filters, const QString& suffix,
                                            const QString& startPath) {
    return Choose(owner_.data(), QFileDialog::AcceptOpen, filters, suffix, startPath);
}

QString FileDialogChooser::ChooseSaveFileIn(const QStringList& filters, const QString& suffix,
                                            const QString& startPath) {
    return Choose(owner_.data(), QFileDialog::AcceptSave, filters, suffix, startPath);
}
