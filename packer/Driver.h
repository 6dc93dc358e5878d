#pragma once

// Runs one TARNBOX job from the command line and prints its lines. The exit
// status is always 0: callers judge the outcome by the output and the files.
int RunTarnbox(int argc, char** argv);
