#pragma once

#include <cstdio>
#include <string>

// Runs one TARNBOX job from the command line and prints its lines. The exit
// status is always 0: callers judge the outcome by the output and the files.
int RunTarnbox(int argc, char** argv);

// Pack mode on the open archive stream: the archive header, then the data
// files of the current folder. A header that cannot be written gets the pack
// open message with `archivePath`. Returns the run result.
int PackOpenArchive(std::FILE* archive, const std::string& archivePath);
