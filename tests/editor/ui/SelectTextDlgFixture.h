#pragma once

#include "RecordingReporter.h"
#include "WorkFolderFixture.h"

namespace editing_test {

using fixture::ReadFile;
using fixture::SixByteKeyFile;
using fixture::WriteFile;

// The dialog tests' scratch work folder, with a scripted reporter.
class WorkFolderTest : public fixture::WorkFolderTest {
  protected:
    RecordingReporter reporter_;
};

}  // namespace editing_test
