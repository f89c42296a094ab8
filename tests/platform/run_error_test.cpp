// The ways a run ends: the run-time error report, the break key, a fatal
// message. Each runs in a child, whose output and exit code are compared.
#include "platform/run_error.h"

#include <gtest/gtest.h>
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

TEST(Fatal, WritesOneLineToStandardError) {
    const ChildResult child = RunInChild([] {
        std::printf("pending");
        platform::Fatal("mapedit: cannot open the display", 1);
    });
    EXPECT_EQ(child.ExitCode, 1);
    EXPECT_EQ(child.Err, "mapedit: cannot open the display\n");
    EXPECT_EQ(child.Out, "pending");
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

}  // namespace
