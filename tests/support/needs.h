#pragma once
// A test that needs what a machine may lack (root, a mount, another user):
// skipped with the reason on a developer's machine, failed under CI (CI set),
// where root is given and nothing may go untested.
#include <gtest/gtest.h>

#include <cstdlib>

#define MAPEDIT_NEED(condition, reason)                                   \
    do {                                                                  \
        if (!(condition)) {                                               \
            if (std::getenv("CI") != nullptr) FAIL() << "CI: " << reason; \
            GTEST_SKIP() << reason;                                       \
        }                                                                 \
    } while (false)
