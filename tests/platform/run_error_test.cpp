// The ways a run ends: the run-time error report, the break key, a fatal
// message. Each runs in a child, whose output and exit code are compared.
#include "platform/run_error.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "support/child_run.h"

namespace {

using testing_support::ChildResult;
using testing_support::RunInChild;

void WriteAtExit() {
    static const char text[] = "atexit ran";
    (void)!::write(1, text, sizeof text - 1);
}

TEST(RunError, ReportsNumberAndPlaceAndExitsWithTheNumber) {
    struct Case {
        int number;
        platform::ErrorSite site;
        std::string report;
    };
    const std::vector<Case> cases = {
        {2, {1, 3}, "Runtime error 002 at 0001:0003.\r\n"},
        {106, {0x0002, 0x0010}, "Runtime error 106 at 0002:0010.\r\n"},
        {162, {0xABCD, 0x00EF}, "Runtime error 162 at ABCD:00EF.\r\n"},
        {5, {0xFFFF, 0}, "Runtime error 005 at FFFF:0000.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        const ChildResult child = RunInChild([&] { platform::RunError(c.number, c.site); });
        EXPECT_TRUE(child.Exited);
        EXPECT_EQ(child.ExitCode, c.number);
        EXPECT_EQ(child.Out, c.report);
        EXPECT_EQ(child.Err, "");
    }
}

TEST(RunError, EarlierTextComesFirstAndNoExitHandlerRuns) {
    const ChildResult child = RunInChild([] {
        std::atexit(WriteAtExit);
        std::cout << "ENTER MAP NAME:";
        std::printf("x.map\n");
        platform::RunError(2, {1, 1});
    });
    EXPECT_EQ(child.ExitCode, 2);
    EXPECT_EQ(child.Out, "ENTER MAP NAME:x.map\nRuntime error 002 at 0001:0001.\r\n");
}

TEST(Break, ShowsCaretCAndExitsWith255) {
    const ChildResult child = RunInChild([] {
        std::atexit(WriteAtExit);
        std::printf("MAKE NEW MAP Y/N");
        platform::Break();
    });
    EXPECT_TRUE(child.Exited);
    EXPECT_EQ(child.ExitCode, 255);
    EXPECT_EQ(child.Out, "MAKE NEW MAP Y/N^C\n");
    EXPECT_EQ(child.Err, "");
}

TEST(TellAndEnd, WritesOneLineInTheProgramsNameToStandardError) {
    const ChildResult child = RunInChild([] {
        std::printf("pending");
        platform::TellAndEnd("cannot open the display", 1);
    });
    EXPECT_EQ(child.ExitCode, 1);
    EXPECT_EQ(child.Err, std::string(platform::ProgramName()) + ": cannot open the display\n");
    EXPECT_EQ(child.Out, "pending");
}

// A control character in a message (a file's name holding a line end) is
// shown as \xNN, so that the line stays one line; bytes of UTF-8 pass.
TEST(Tell, EscapesControlCharactersAndWritesTheLineAtOnce) {
    const ChildResult child = RunInChild([] {
        platform::Tell("cannot read A\nB\t\x1B[31m\x7F caf\xC3\xA9.MAP\\x0A");
        std::_Exit(0);
    });
    EXPECT_EQ(child.Err, std::string(platform::ProgramName()) +
                             ": cannot read A\\x0AB\\x09\\x1B[31m\\x7F caf\xC3\xA9.MAP\\x0A\n");
}

TEST(Terminate, FlushesAndExitsWithTheCode) {
    for (const int code : {0, 1, 7}) {
        SCOPED_TRACE(code);
        const ChildResult child = RunInChild([&] {
            std::atexit(WriteAtExit);
            std::cout << "saved";
            platform::Terminate(code);
        });
        EXPECT_EQ(child.ExitCode, code);
        EXPECT_EQ(child.Out, "saved");
    }
}

// The address-space limit below cannot work beside the sanitizers' shadow memory.
#if defined(__SANITIZE_ADDRESS__)
#define RUN_ERROR_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUN_ERROR_TEST_ASAN 1
#endif
#endif
#ifndef RUN_ERROR_TEST_ASAN
// Memory that cannot be had ends the run with the report of error 203, never
// an uncaught exception.
TEST(RunError, MemoryThatCannotBeHadIsError203) {
    const ChildResult child = RunInChild([] {
        // Room for what runs now and a little more, not for 256 MiB.
        rlimit limit{};
        if (getrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(testing_support::SetupFailed);
        long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        if (pages == 0) std::_Exit(testing_support::SetupFailed);
        limit.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + 64 * 1024 * 1024;
        if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(testing_support::SetupFailed);
        std::vector<char> big(256 * 1024 * 1024, 'x');
        std::_Exit(big[12345] == 'x' ? 0 : 1);
    });
    ASSERT_NE(child.ExitCode, testing_support::SetupFailed);
    EXPECT_EQ(child.ExitCode, 203);
    EXPECT_EQ(child.Out, "Runtime error 203 at 0005:0201.\r\n");
    EXPECT_EQ(child.Err, "platform_files_linux_test: there is not enough memory to go on\n");
}
#endif

}  // namespace
