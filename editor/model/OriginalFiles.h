#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class Reporter;
class FileChooser;

// A complete set of original files for an edition.
inline constexpr int kCompleteOriginalFileCount = 21;
// CreateOriginalFiles' result when the run stopped before the unpack.
inline constexpr int kSetupStopped = -1;

// Builds the original files (data file name + ".org") of one edition from its
// untouched archive: asks for the archive, checks its size, unpacks it into
// "temp" and moves the data files into the edition's work folder. The program
// folder is current on entry and again on return, on every path. Returns the
// number of original files the edition now has, or kSetupStopped.
int CreateOriginalFiles(Reporter* reporter, FileChooser* chooser, const QString& edition,
                        std::optional<uint32_t> expectedSize);

// What the set-up says after it copied an edition with work to `copy`
// before replacing its originals, and when that copy failed.
QString KeptVersionMessage(const QString& copy);
QString KeepVersionFailedMessage();

// The original files in `folder` whose names fit the data file name pattern.
int CountOriginalFiles(const QString& folder);
// The report of a count; empty when nothing is to be shown (above 21).
QString OriginalFileCountText(int count);
