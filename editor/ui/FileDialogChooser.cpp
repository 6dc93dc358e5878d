#include "FileDialogChooser.h"

#include "ScopedCurrentDirectory.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {
QString Choose(QWidget* owner, QFileDialog::AcceptMode mode, const QStringList& filters,
               const QString& suffix) {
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
