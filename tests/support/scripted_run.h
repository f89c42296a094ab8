#pragma once
// A headless editor run driven by keys on its standard input, for the tests
// that follow it with an action script (MAPEDIT_ACTIONS) and read the title
// it writes (MAPEDIT_TITLE).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "support/program_run.h"
#include "support/temp_folder.h"

namespace testing_support {

// Types `keys` and waits until the run waits for more.
inline void TypeAndWait(const RunningProgram& run, const std::string& keys) {
    Type(run, keys);
    ASSERT_TRUE(WaitUntilIdle(run)) << "the run never waited for a key";
    ASSERT_EQ(waitpid(run.Pid, nullptr, WNOHANG), 0) << "the run ended";
}

// The title the window would show now, from the file the run writes it to,
// without its line end.
inline std::string TitleFromFile(const std::filesystem::path& file) {
    std::string text = FileText(file);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace testing_support
