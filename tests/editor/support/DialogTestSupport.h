#pragma once

// Shared fixtures of the dialog tests: a scratch program folder made current,
// the built packer copied into it, and a way to act inside a modal dialog.

#include "EditorState.h"
#include "RecordingReporter.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The built TARNBOX and the demonstration archive's generator.
QString BuiltPackerPath();

// Writes the demonstration archive to `path`, padded to `padTo` bytes (0: none).
bool WriteDemoArchiveFile(const QString& path, std::size_t padTo);

// A program folder in a temporary directory with the three edition folders and
// "temp". It is the current directory and StartDirectory for the test, and the
// test's previous directory comes back afterwards.
class ProgramFolderTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    QString Root() const { return root_; }
    QString PathOf(const QString& relative) const;
    // Copies the built packer into the program folder under its file name.
    void InstallPacker();
    // Makes the settings file exist, so no first-run offer comes.
    void WriteSettingsFile();
    void WriteFile(const QString& relative, const QByteArray& bytes);
    QByteArray ReadFile(const QString& relative) const;
    bool Exists(const QString& relative) const;
    // The current directory, to compare with Root() after every handler.
    static QString Current();

    QTemporaryDir dir_;
    QString root_;
    QString previous_;
    RecordingReporter reporter_;
    ScriptedFileChooser chooser_;
};

// The poll that WhenModalDialogShows starts: whether it found its dialog, and
// a switch that stops it when the dialog never came, so that it does not run
// on into later tests.
struct ModalPoll {
    bool answered = false;
    bool stopped = false;
};

// Runs `action` on the next modal dialog as soon as it is up (it must end the
// dialog). Returns at once; the caller then opens the dialog.
std::shared_ptr<ModalPoll> WhenModalDialogShows(std::function<void(QDialog*)> action);
