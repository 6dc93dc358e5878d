/*
 * Hands the command line to RunTarnbox and returns its status.
 */
#include "Driver.h"

int main(int argc, char** argv) {
    return RunTarnbox(argc, argv);
}
