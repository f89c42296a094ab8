// The text screen and keyboard on a Linux terminal, or on pipes and files.
//
// On a terminal every read runs in raw mode just for its own length, with our
// own echo and line editing; between reads the terminal keeps the mode it had,
// and that mode is put back on every way out of the program. The break key is
// Ctrl-C: read as byte 3 in raw mode, or as SIGINT from the terminal between
// reads (or from kill).
//
// Not on a terminal, a line is the bytes up to LF, CR or CR LF, and a key is
// one byte. A line end right behind a key read that way belongs to the key,
// since a piped answer to "Y/N" stands on a line of its own; and the LF of a
// CR LF may not have arrived yet when its CR ends a line. Both are dropped at
// the start of the console's next read, which has to wait for input anyway:
// an LF after a CR that ended a line, and a line end (LF, CR or CR LF) after
// a key.
//
// Job control: in raw mode the terminal sends no SIGTSTP for Ctrl+Z, so the
// byte 26 typed at a prompt stops the job as the terminal would have; SIGTSTP
// from outside does the same. The terminal's own mode is put back before the
// stop, and on SIGCONT the key mode is taken again and the prompt and the line
// typed so far are drawn anew. Piped input has no job control: byte 26 is a key.
#include "platform/console/console.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/console/end_request.h"
#include "platform/console/input_stream.h"
#include "platform/console/line_editor.h"
#include "platform/files/file_service.h"
#include "platform/run_error.h"

namespace platform {

namespace {

constexpr int InputFd = 0;
constexpr int OutputFd = 1;
constexpr int KeyBreak = 3;  // Ctrl-C
constexpr int KeySuspend =
    26;  // Ctrl-Z: on a terminal the job is stopped, as the shell's own mode does
constexpr int KeyEsc = 27;
constexpr int KeyExtended = 0;  // what a key read gives for an extended key

// How long after an Esc the rest of an extended key's sequence may take to
// arrive. A terminal sends the sequence in one write; over a slow remote link
// its bytes can still come a few milliseconds apart.
constexpr int EscapeWaitMs = 50;

constexpr ErrorSite ConsoleWriteSite{5, 0x0101};  // text to standard output

constexpr int NoByte = -2;  // nothing held back (-1 is the end of input)

// What the next read drops first when it comes (see the top of the file).
enum class PendingLineEnd { None, Lf, Any };

struct ConsoleState {
    bool Started = false;
    bool InputIsTerminal = false;
    bool OutputIsTerminal = false;
    bool HaveSavedMode = false;
    termios SavedMode{};                // the terminal's mode when the program started
    volatile sig_atomic_t RawMode = 0;  // raw mode is on now
    int HeldByte = NoByte;              // read ahead by a key read, for the next read
    PendingLineEnd Pending = PendingLineEnd::None;
    LineEditor Editor;        // keeps the previous line for Ctrl-D and Ctrl-F
    std::string Prompt;       // written since the last read ended: redrawn after a stop
    bool JobControl = false;  // SIGTSTP and SIGCONT are watched during this raw read
};

ConsoleState Console;

void WriteBytes(std::string_view text) {
    while (!text.empty()) {
        const ssize_t put = write(OutputFd, text.data(), text.size());
        if (put > 0) {
            text.remove_prefix(static_cast<std::size_t>(put));
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd fd{OutputFd, POLLOUT, 0};
            if (poll(&fd, 1, -1) >= 0 || errno == EINTR) continue;
        }
        RunError(put < 0 ? DosErrorFromErrno(errno) : DosDiskFull, ConsoleWriteSite);
    }
}

// Async-signal-safe: only write(2), tcgetattr, tcsetattr and _exit.
void OnInterrupt(int, siginfo_t* info, void*) {
    const auto& c = Console;
    // A terminal that made the signal from Ctrl-C in its own echoing mode has
    // already shown "^C"; then only the line end is missing.
    bool shown = false;
    termios now{};
    if (info != nullptr && info->si_code == SI_KERNEL && c.InputIsTerminal &&
        tcgetattr(InputFd, &now) == 0) {
        shown = (now.c_lflag & ECHO) != 0 && (now.c_lflag & ECHOCTL) != 0;
    }
    RestoreTerminal();
    const char* text = shown ? "\n" : "^C\n";
    ssize_t ignored = write(OutputFd, text, shown ? 1 : 3);
    (void)ignored;
    _exit(255);
}

void InstallHandler(int signal, struct sigaction& action) {
    struct sigaction old {};
    // A signal that whoever started us ignores stays ignored (nohup, background jobs).
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    sigaction(signal, &action, nullptr);
}

void Start() {
    auto& c = Console;
    if (c.Started) return;
    c.Started = true;
    c.InputIsTerminal = isatty(InputFd) == 1;
    c.OutputIsTerminal = isatty(OutputFd) == 1;
    if (c.InputIsTerminal) c.HaveSavedMode = tcgetattr(InputFd, &c.SavedMode) == 0;
    if (!c.HaveSavedMode) c.InputIsTerminal = false;

    struct sigaction interrupt {};
    interrupt.sa_sigaction = OnInterrupt;
    interrupt.sa_flags = SA_SIGINFO;
    sigemptyset(&interrupt.sa_mask);
    InstallHandler(SIGINT, interrupt);

    // SIGTERM, SIGHUP and SIGQUIT are only noted; a read acts on them.
    WatchEndingSignals();
}

// Raw mode for one read: bytes as typed, no echo, no signals from the keys,
// no flow control; output processing stays on, so "\n" still ends a line.
void EnterRawMode() {
    auto& c = Console;
    if (!c.InputIsTerminal) return;
    termios raw = c.SavedMode;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP | INPCK | PARMRK);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    c.RawMode = 1;
    // TCSANOW: keys typed ahead stay in the queue.
    tcsetattr(InputFd, TCSANOW, &raw);
    c.JobControl = WatchJobControl(true);
}

// The end of a raw read: the terminal's own mode, and job control as it was.
void LeaveRawMode() {
    auto& c = Console;
    RestoreTerminal();
    WatchJobControl(false);
    c.JobControl = false;
    c.Prompt.clear();
}

// The prompt a read redraws: the last line of what was written before it
// (the whole last line when the prompt ended with a line end).
std::string PromptToRedraw() {
    const auto& c = Console;
    std::string_view text = c.Prompt;
    const bool endsLine = !text.empty() && text.back() == '\n';
    if (endsLine) text.remove_suffix(1);
    const std::size_t lineEnd = text.rfind('\n');
    if (lineEnd != std::string_view::npos) text.remove_prefix(lineEnd + 1);
    std::string prompt(text);
    if (endsLine) prompt += '\n';
    return prompt;
}

// Back from a stop: the key mode again, and the prompt and the line typed so
// far drawn anew on a line of their own.
void Resume(bool lineRead) {
    auto& c = Console;
    TakeContinued();
    EnterRawMode();
    std::string redraw = c.OutputIsTerminal ? "\r\x1b[K" : "\n";
    redraw += PromptToRedraw();
    if (lineRead) redraw += c.Editor.Line;
    WriteBytes(redraw);
}

// Ctrl+Z typed, or SIGTSTP: the terminal as the shell left it, the job
// stopped until the shell continues it, then the prompt again.
void Suspend(bool typed, bool lineRead) {
    auto& c = Console;
    const std::string prompt = c.Prompt;
    RestoreTerminal();
    WatchJobControl(false);
    StopForJobControl(typed);
    c.Prompt = prompt;
    Resume(lineRead);
}

// A signal noted during a read on a terminal: an ending signal ends the run
// (no edits are open while the console reads); a stop or a continue is job
// control.
void ActOnSignal(bool lineRead) {
    TakeWake();
    if (EndRequested()) EndAsRequested();
    if (TakeStopRequest()) {
        Suspend(false, lineRead);
    } else if (TakeContinued()) {
        Resume(lineRead);
    }
}

// The same for piped input: only an ending signal matters.
void ActOnSignalPlain() {
    TakeWake();
    if (EndRequested()) EndAsRequested();
}

int NextByte() {
    auto& c = Console;
    if (c.HeldByte != NoByte) {
        const int byte = c.HeldByte;
        c.HeldByte = NoByte;
        return byte;
    }
    return ReadInputByte();
}

// The next byte of piped input; ending signals are acted on while it waits.
int NextPlainByte() {
    for (;;) {
        const int byte = NextByte();
        if (byte != InputSignalled) return byte;
        ActOnSignalPlain();
    }
}

void DropPendingLineEnd() {
    auto& c = Console;
    while (c.Pending != PendingLineEnd::None) {
        const PendingLineEnd pending = c.Pending;
        c.Pending = PendingLineEnd::None;
        const int byte = NextPlainByte();
        if (byte == '\n') return;
        if (byte == '\r' && pending == PendingLineEnd::Any) {
            c.Pending = PendingLineEnd::Lf;
            continue;
        }
        c.HeldByte = byte;
    }
}

[[noreturn]] void EndOfInput() {
    RestoreTerminal();
    Break();
}

// A typed line on a terminal, in raw mode with echo and line editing.
// Returns false at the end of input.
bool ReadTerminalLine(std::string& line) {
    auto& c = Console;
    EnterRawMode();
    BeginLine(c.Editor);
    while (!c.Editor.Done) {
        const int byte = NextByte();
        if (byte == InputSignalled) {
            ActOnSignal(true);
            continue;
        }
        if (byte < 0) {
            LeaveRawMode();
            return false;
        }
        if (byte == KeyBreak) Break();
        if (byte == KeySuspend) {
            if (c.JobControl) Suspend(true, true);
            continue;
        }
        const bool nextWaiting = byte == KeyEsc && InputByteWithin(EscapeWaitMs);
        WriteBytes(EditLine(c.Editor, byte, nextWaiting));
    }
    LeaveRawMode();
    line = c.Editor.Line;
    return true;
}

// A plain line of piped or redirected input. Past ConsoleLineMax bytes the
// rest of the line is dropped. A last line without a line end still counts;
// false only when the input ended before any byte of the line.
bool ReadPlainLine(std::string& line) {
    auto& c = Console;
    DropPendingLineEnd();
    line.clear();
    bool any = false;
    for (;;) {
        const int byte = NextPlainByte();
        if (byte < 0) return any;
        any = true;
        if (byte == '\n') return true;
        if (byte == '\r') {
            c.Pending = PendingLineEnd::Lf;
            return true;
        }
        if (line.size() < static_cast<std::size_t>(ConsoleLineMax)) line += static_cast<char>(byte);
    }
}

bool ReadAnyLine(std::string& line) {
    Start();
    if (Console.InputIsTerminal) return ReadTerminalLine(line);
    const bool got = ReadPlainLine(line);
    Console.Prompt.clear();
    return got;
}

// An extended key on a terminal: the rest of its sequence, from `stage` on,
// is dropped. A byte that turns out not to belong to it is kept for the next read.
void DropEscapeSequence(EscapeStage stage) {
    auto& c = Console;
    while (stage != EscapeStage::None) {
        const int byte = NextByte();
        if (byte == InputSignalled) {
            // Not part of the sequence: act on the signal and end the sequence.
            ActOnSignal(false);
            return;
        }
        if (!StepEscape(stage, byte)) c.HeldByte = byte;
    }
}

}  // namespace

void ClearScreen() {
    Start();
    if (Console.OutputIsTerminal) WriteBytes("\x1b[2J\x1b[H");
}

void Write(std::string_view text) {
    Start();
    Console.Prompt += text;
    WriteBytes(text);
}

void WriteLine(std::string_view text) {
    Start();
    std::string line(text);
    line += '\n';
    Console.Prompt += line;
    WriteBytes(line);
}

int ReadKeyNoEcho() {
    auto& c = Console;
    Start();
    if (!c.InputIsTerminal) {
        DropPendingLineEnd();
        c.Prompt.clear();
        const int key = NextPlainByte();
        if (key < 0) EndOfInput();
        if (key == '\r') {
            c.Pending = PendingLineEnd::Lf;
        } else if (key != '\n') {
            c.Pending = PendingLineEnd::Any;
        }
        return key;
    }

    EnterRawMode();
    int key = NextByte();
    // A signal or Ctrl+Z is no answer: after it the key is waited for again.
    while (key == InputSignalled || (key == KeySuspend && c.JobControl)) {
        if (key == KeySuspend) {
            Suspend(true, false);
        } else {
            ActOnSignal(false);
        }
        key = NextByte();
    }
    if (key < 0) EndOfInput();
    if (key == KeyBreak) Break();
    if (key == KeyEsc && InputByteWithin(EscapeWaitMs)) {
        EscapeStage stage = EscapeStage::Esc;
        const int next = NextByte();
        if (StepEscape(stage, next)) {
            DropEscapeSequence(stage);
            key = KeyExtended;
        } else {
            c.HeldByte = next;
        }
    }
    LeaveRawMode();
    return key;
}

std::string ReadLine() {
    std::string line;
    if (!ReadAnyLine(line)) EndOfInput();
    return line;
}

void WaitForEnter() {
    std::string line;
    ReadAnyLine(line);
}

bool InputIsTerminal() {
    Start();
    return Console.InputIsTerminal;
}

void RestoreTerminal() {
    auto& c = Console;
    if (c.RawMode == 0) return;
    c.RawMode = 0;
    tcsetattr(InputFd, TCSANOW, &c.SavedMode);
}

}  // namespace platform
