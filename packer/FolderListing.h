#pragma once

#include <string>
#include <vector>

// Names of the data files in the current folder: regular files (a link to one
// counts) whose name ends in ".dat" in any letter case and does not begin
// with "."; sorted by name so that runs are reproducible.
std::vector<std::string> ListDataFiles();

// Byte length of a file given by name, or -1 when it cannot be opened.
long long FileLength(const std::string& fileName);
