// The console on piped input and output: plain lines ended by LF, CR or
// CR LF, a key as one byte with its line end, the end of input, and output
// that cannot be written.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_child.h"
#include "platform/console/console.h"
#include "support/needs.h"
#include "support/temp_folder.h"

namespace {

using console_test::Ended;

// Reads in the order given ('K' a key, 'L' a line, 'W' the wait for Enter)
// and prints each result as [..].
std::function<int()> Reads(std::string order) {
    return [order] {
        for (const char read : order) {
            switch (read) {
            case 'K':
                console_test::Print("[" + std::to_string(platform::ReadKeyNoEcho()) + "]");
                break;
            case 'L': console_test::Print("[" + platform::ReadLine() + "]"); break;
            case 'W':
                platform::WaitForEnter();
                console_test::Print("[waited]");
                break;
            }
        }
        return 0;
    };
}

struct PipeCase {
    const char* Name;
    std::string Order;
    std::string Input;
    std::string Output;
    int ExitCode;
};

TEST(ConsolePipe, LinesKeysAndTheEndOfInput) {
    const std::string a126(126, 'a');
    const std::vector<PipeCase> cases = {
        {"LF, CR LF and CR each end a line", "LLLL", "abc\ndef\r\nghi\rjkl\n",
         "[abc][def][ghi][jkl]", 0},
        {"empty lines of each kind", "LLLL", "\n\r\n\r\rx\n", "[][][][]", 0},
        {"a last line without a line end counts", "L", "abc", "[abc]", 0},
        {"a line is cut at 126 characters, the rest dropped", "LL", std::string(130, 'a') + "\nb\n",
         "[" + a126 + "][b]", 0},
        {"the bytes of a line are kept as they are", "L", "a\x7f\x1b[Db\t\n", "[a\x7f\x1b[Db\t]",
         0},
        {"a key's line end goes with it", "KL", "n\nNAME\n", "[110][NAME]", 0},
        {"a key's CR LF goes with it", "KL", "n\r\nNAME\r\n", "[110][NAME]", 0},
        {"a key's CR goes with it", "KL", "N\rNAME\r", "[78][NAME]", 0},
        {"a key without a line end", "KL", "nNAME\n", "[110][NAME]", 0},
        {"Enter as the key", "KL", "\nNAME\n", "[10][NAME]", 0},
        {"CR LF as the key", "KL", "\r\nNAME\n", "[13][NAME]", 0},
        {"only one line end goes with a key", "KL", "n\n\nNAME\n", "[110][]", 0},
        {"the end of input at a line ends as the break key does", "LL", "abc\n", "[abc]^C\n", 255},
        {"the end of input at a key ends as the break key does", "K", "", "^C\n", 255},
        {"the end of input right after a key's line end", "KL", "n\r\n", "[110]^C\n", 255},
        {"the end of input at the wait for Enter counts as Enter", "LW", "abc\n", "[abc][waited]",
         0},
        {"the wait for Enter takes one line", "WL", "x\ny\n", "[waited][y]", 0},
    };
    for (const PipeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const Ended ended = console_test::RunPiped(Reads(c.Order), c.Input);
        EXPECT_EQ(ended.Output, c.Output);
        EXPECT_EQ(ended.ExitCode, c.ExitCode);
    }
}

// A CR that ends a line may come before its LF does; the LF still belongs to it.
TEST(ConsolePipe, TheLfOfACrLfMayArriveLater) {
    console_test::Child child = console_test::StartPiped(Reads("LL"));
    console_test::Type(child, "abc\r");
    ASSERT_TRUE(console_test::WaitForOutput(child, "[abc]"));
    console_test::Type(child, "\ndef\n");
    console_test::CloseInput(child);
    const Ended ended = console_test::Finish(child);
    EXPECT_EQ(ended.Output, "[abc][def]");
}

TEST(ConsolePipe, TextIsWrittenWithoutScreenControls) {
    const Ended ended = console_test::RunPiped(
        [] {
            platform::ClearScreen();
            platform::Write("MAKE NEW MAP Y/N");
            platform::WriteLine();
            platform::WriteLine("ENTER MAP NAME:");
            return 0;
        },
        "");
    EXPECT_EQ(ended.Output, "MAKE NEW MAP Y/N\nENTER MAP NAME:\n");
    EXPECT_EQ(ended.ExitCode, 0);
}

TEST(ConsolePipe, OutputThatCannotBeWrittenIsDiskFull) {
    // The kernel's "full" device, as a node in the test's own folder.
    testing_support::TempFolder folder;
    const std::string node = folder / "full";
    MAPEDIT_NEED(::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0,
                 "make a device node for the full disk (mknod needs root)");
    const Ended ended = console_test::RunPiped(
        [&node] {
            const int full = open(node.c_str(), O_WRONLY);
            if (full < 0 || dup2(full, 1) != 1) return 1;
            platform::Write("MAKE NEW MAP Y/N");
            return 0;
        },
        "");
    EXPECT_EQ(ended.ExitCode, 101);
}

}  // namespace
