#pragma once

#include <cstdio>
#include <cstdlib>

// A broken property of a fuzz target: names the check, then aborts so that
// libFuzzer keeps the input.
#define LW_REQUIRE(condition)                                                            \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (false)
