// The console on a real terminal (a pseudo-terminal): raw mode only while a
// read runs, our own echo and line editing, the break key, and the terminal's
// mode put back on every way out.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "console_child.h"
#include "platform/console/console.h"

namespace {

using console_test::Child;
using console_test::Ended;

// The flags the console changes for a read; all of them are back afterwards.
void ExpectCooked(const termios& mode, const termios& cooked) {
    EXPECT_EQ(mode.c_lflag, cooked.c_lflag);
    EXPECT_EQ(mode.c_iflag, cooked.c_iflag);
    EXPECT_EQ(mode.c_oflag, cooked.c_oflag);
    // Equality alone would also hold if both modes were raw, so these two check that the mode put
    // back really is a line-editing, echoing one.
    EXPECT_NE(mode.c_lflag & ICANON, 0u);
    EXPECT_NE(mode.c_lflag & ECHO, 0u);
}

// The brackets mark where the line returned by the read begins and ends, so a stray blank or an
// empty line shows in the output. They also set the returned text apart from the echo of the
// typing, which comes before it.
int ReadOneLine() {
    const std::string line = platform::ReadLine();
    console_test::Print("[" + line + "]\n");
    return 0;
}

int ReadTwoLines() {
    ReadOneLine();
    return ReadOneLine();
}

// The key is printed as a number, so `x` appears as `[120]` and an extended key as `[0]`. An
// echoed key would stand before the bracket.
int ReadOneKey() {
    const int key = platform::ReadKeyNoEcho();
    console_test::Print("[" + std::to_string(key) + "]\n");
    return 0;
}

TEST(ConsoleTerminal, ReadLineEditsInRawModeWithItsOwnEcho) {
    const termios cooked = console_test::CookedMode();
    Child child = console_test::StartOnTerminal(ReadOneLine, cooked);
    // Bytes typed before the read has switched modes would be echoed and edited by the terminal
    // itself, and the output would no longer show the console's own work.
    ASSERT_TRUE(console_test::WaitForRawMode(child));
    const termios raw = console_test::TerminalMode(child);
    // With ISIG off, Ctrl-C arrives as byte 3 instead of raising a signal, and with ICRNL off,
    // Enter arrives as `\r`. OPOST has to stay on for a printed `\n` to come out as `\r\n`.
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
    EXPECT_NE(raw.c_oflag & OPOST, 0u) << "line ends must still be translated";

    // Typo erased with Backspace (DEL on a terminal), a left arrow ignored.
    console_test::Type(child,
                       "abx\x7f"
                       "c\x1b[D\r");
    const Ended ended = console_test::Finish(child);
    // The echo is `abx`, then `\b \b` to step back, blank out the `x` and step back again, then
    // `c`. The arrow adds nothing to the echo or to the line.
    EXPECT_EQ(ended.Output, "abx\b \bc\r\n[abc]\r\n");
    EXPECT_EQ(ended.ExitCode, 0);
    ExpectCooked(ended.Mode, cooked);
}

TEST(ConsoleTerminal, ALoneEscErasesTheLineAndWhatFollowsIsTyped) {
    Child child = console_test::StartOnTerminal(ReadOneLine, console_test::CookedMode());
    ASSERT_TRUE(console_test::WaitForRawMode(child));
    console_test::Type(child, "ab\x1b");
    // The line is erased only once no sequence has followed the Esc.
    ASSERT_TRUE(console_test::WaitForOutput(child, "ab\b \b\b \b"));
    // These are the same two bytes that end a left arrow, but they are sent after the erase has
    // been seen. They count as plain text now, so the line read is `[D`.
    console_test::Type(child, "[D\r");
    const Ended ended = console_test::Finish(child);
    EXPECT_EQ(ended.Output, "ab\b \b\b \b[D\r\n[[D]\r\n");
}

TEST(ConsoleTerminal, CtrlDAndCtrlFBringBackThePreviousLine) {
    Child child = console_test::StartOnTerminal(ReadTwoLines, console_test::CookedMode());
    ASSERT_TRUE(console_test::WaitForRawMode(child));
    console_test::Type(child, "HELLO\r");
    ASSERT_TRUE(console_test::WaitForOutput(child, "[HELLO]\r\n"));
    // The mode is the terminal's own between the reads. Waiting for the first line's output
    // beforehand makes sure that the raw mode seen here belongs to the second read.
    ASSERT_TRUE(console_test::WaitForRawMode(child));
    // Ctrl-D brings back one character, `H`. The typed `J` takes the place of `E`, and Ctrl-F
    // brings back the rest, `LLO`, which gives `HJLLO`.
    console_test::Type(child, "\x04J\x06\r");
    const Ended ended = console_test::Finish(child);
    EXPECT_EQ(ended.Output, "HELLO\r\n[HELLO]\r\nHJLLO\r\n[HJLLO]\r\n");
}

TEST(ConsoleTerminal, CtrlCInALineEndsWith255AndRestoresTheMode) {
    const termios cooked = console_test::CookedMode();
    Child child = console_test::StartOnTerminal(ReadOneLine, cooked);
    ASSERT_TRUE(console_test::WaitForRawMode(child));
    // The literal is in two pieces because a hex escape takes in all hex digits after it, and `c`
    // and `d` are hex digits. The output must show neither them nor a bracketed line, since the
    // program ends at the break.
    console_test::Type(child,
                       "ab\x03"
                       "cd\r");
    const Ended ended = console_test::Finish(child);
    EXPECT_EQ(ended.Output, "ab^C\r\n");
    EXPECT_EQ(ended.ExitCode, 255);
    ExpectCooked(ended.Mode, cooked);
}

TEST(ConsoleTerminal, ReadKeyNoEchoShowsNothing) {
    const termios cooked = console_test::CookedMode();
    Child child = console_test::StartOnTerminal(ReadOneKey, cooked);
    ASSERT_TRUE(console_test::WaitForRawMode(child));
    console_test::Type(child, "x");
    const Ended ended = console_test::Finish(child);
    EXPECT_EQ(ended.Output, "[120]\r\n");
    ExpectCooked(ended.Mode, cooked);
}

TEST(ConsoleTerminal, AnExtendedKeyIsReadAsOneKeyAndLeavesNothingBehind) {
    Child child = console_test::StartOnTerminal(
        [] {
            ReadOneKey();
            return ReadOneLine();
        },
        console_test::CookedMode());
    ASSERT_TRUE(console_test::WaitForRawMode(child));
    // The bytes go out in one piece during the key read. If that read took only the Esc, `[A`
    // would turn up in the line that follows, and `hi` must still reach the second read.
    console_test::Type(child, "\x1b[Ahi\r");
    const Ended ended = console_test::Finish(child);
    EXPECT_EQ(ended.Output, "[0]\r\nhi\r\n[hi]\r\n");
}

TEST(ConsoleTerminal, CtrlCAtAKeyReadEndsWith255) {
    const termios cooked = console_test::CookedMode();
    Child child = console_test::StartOnTerminal(ReadOneKey, cooked);
    ASSERT_TRUE(console_test::WaitForRawMode(child));
    console_test::Type(child, "\x03");
    const Ended ended = console_test::Finish(child);
    EXPECT_EQ(ended.Output, "^C\r\n");
    EXPECT_EQ(ended.ExitCode, 255);
    ExpectCooked(ended.Mode, cooked);
}

// Between reads the terminal is in its own mode, where Ctrl-C is SIGINT; the
// break key shows "^C" once (the terminal echoes it itself) and ends with 255.
TEST(ConsoleTerminal, SigintBetweenReadsIsTheBreakKey) {
    struct Case {
        const char* Name;
        bool Typed;  // Ctrl-C on the terminal, or SIGINT sent by kill
    };
    for (const Case c : {Case{"Ctrl-C typed", true}, Case{"SIGINT sent", false}}) {
        SCOPED_TRACE(c.Name);
        Child child = console_test::StartOnTerminal(
            [] {
                platform::WriteLine("READY");
                // `pause` returns after a handled signal, so the loop keeps the child waiting. The
                // 255 expected below can therefore come only from the handling of the break.
                for (;;) pause();
                return 0;
            },
            console_test::CookedMode());
        ASSERT_TRUE(console_test::WaitForOutput(child, "READY\r\n"));
        if (c.Typed) {
            console_test::Type(child, "\x03");
        } else {
            // No key is pressed in this case, so the terminal has nothing to echo and the `^C`
            // must come from the program.
            kill(child.Pid, SIGINT);
        }
        const Ended ended = console_test::Finish(child);
        EXPECT_EQ(ended.ExitCode, 255);
        const std::string after = ended.Output.substr(std::string("READY\r\n").size());
        // Equal first and last positions mean at most one `^C`, but they are also equal when there
        // is none, which the next check rules out. A size of 4 then leaves room for just `^C` and
        // `\r\n`.
        EXPECT_EQ(after.find("^C"), after.rfind("^C")) << after;
        EXPECT_NE(after.find("^C"), std::string::npos) << after;
        EXPECT_NE(after.find("\r\n"), std::string::npos) << after;
        EXPECT_EQ(after.size(), 4u) << after;
    }
}

TEST(ConsoleTerminal, SigtermDuringAReadRestoresTheMode) {
    const termios cooked = console_test::CookedMode();
    Child child = console_test::StartOnTerminal(ReadOneLine, cooked);
    ASSERT_TRUE(console_test::WaitForRawMode(child));
    kill(child.Pid, SIGTERM);
    const Ended ended = console_test::Finish(child);
    // The child must still die of the signal itself, not turn it into an exit code, although the
    // mode is put back first.
    EXPECT_EQ(ended.Signal, SIGTERM);
    ExpectCooked(ended.Mode, cooked);
}

TEST(ConsoleTerminal, ClearScreenClearsAndHomesATerminal) {
    Child child = console_test::StartOnTerminal(
        [] {
            platform::ClearScreen();
            platform::Write("X");
            return 0;
        },
        console_test::CookedMode());
    const Ended ended = console_test::Finish(child);
    // The first sequence clears the screen and the second moves the cursor to the top left, so the
    // `X` lands there.
    EXPECT_EQ(ended.Output, "\x1b[2J\x1b[HX");
}

}  // namespace
