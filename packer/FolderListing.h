#pragma once

#include <string>
#include <vector>

// Names of the data files in the current folder: regular files (a link to one
// counts) whose name ends in ".dat" in any letter case and does not begin
// with "."; on Windows the files that the system matches with "*.dat" and
// that are neither hidden nor system files. Sorted by name so that runs are
// reproducible and both builds order equal sequences alike.
std::vector<std::string> ListDataFiles();

// Byte length of a file given by name, or -1 when it cannot be opened.
long long FileLength(const std::string& fileName);
