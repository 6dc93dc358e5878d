#pragma once

#include "GitSetup.h"

#include <QString>

class Reporter;

// "git 設定..." of the main dialog: the same set-up as `lwtext git-setup`, for
// the edition's work folder, told through a Reporter.

// The programs the set-up needs: git on PATH, and the lwtext the drivers run
// (beside this program first, else on PATH). Empty where none was found.
struct GitPrograms {
    QString git;
    QString lwtext;
};
GitPrograms FindGitPrograms();

// The message for a set-up that stopped, naming `folder` or the file at fault.
QString GitSetupFailureText(const QString& folder, const GitSetupResult& result);
// The status line after a set-up: what was written, or that nothing changed.
QString GitSetupDoneLine(const GitSetupResult& result);

// Sets up `folder` and tells what it did (an information) or why not (an
// error). Returns the status line, empty when the set-up did not happen.
QString SetUpGitForEdition(Reporter* reporter, const QString& folder, const GitPrograms& programs);
