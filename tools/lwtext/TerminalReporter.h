#pragma once

#include "Reporter.h"

#include <cstdio>

// The reporter of the command line: messages go to stderr, and a Yes/No
// question is answered on stdin, or answered Yes at once when `assumeYes`.
class TerminalReporter : public Reporter {
  public:
    TerminalReporter(bool assumeYes, FILE* in) : assumeYes_(assumeYes), in_(in) {}
    bool Report(const Message& message) override;

  private:
    bool assumeYes_;
    FILE* in_;
};
