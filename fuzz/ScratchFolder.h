#pragma once

#include <string>

// A private scratch folder for targets that write files: made once per
// process, made current, and emptied after every input so that one input's
// files never meet the next one's.
namespace fuzzsupport {

// Creates the folder under $TMPDIR (or /tmp) and switches into it; also sends
// the code's own stdout lines to /dev/null. Aborts when either fails.
void EnterScratchFolder();
// Removes everything inside the current scratch folder.
void EmptyScratchFolder();
// Writes `size` bytes to `name` in the current folder; aborts on failure.
void WriteScratchFile(const std::string& name, const unsigned char* data, unsigned long size);

}  // namespace fuzzsupport
