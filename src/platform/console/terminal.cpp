// The console on a Linux terminal.
//
// Every read runs in raw mode just for its own length, with our own echo and
// line editing; between reads the terminal keeps the mode it had, and that
// mode is put back on every way out of the program. The break key is Ctrl-C:
// read as byte 3 in raw mode, or as SIGINT from the terminal between reads
// (or from kill). SIGTERM, SIGHUP and SIGQUIT are only noted (end_request.h);
// a read that was waiting acts on them.
//
// Job control: in raw mode the terminal sends no SIGTSTP for Ctrl+Z, so the
// byte 26 typed at a prompt stops the job as the terminal would have; SIGTSTP
// from outside does the same. The terminal's own mode is put back before the
// stop, and on SIGCONT the key mode is taken again and the prompt and the line
// typed so far are drawn anew. Piped input has no job control: byte 26 is a key.
#include "platform/console/terminal.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/console/console.h"
#include "platform/console/end_request.h"
#include "platform/console/input_stream.h"
#include "platform/console/job_signals.h"
#include "platform/console/line_editor.h"
#include "platform/files/file_service.h"
#include "platform/run_error.h"

namespace platform {

namespace {

constexpr int InputFd = 0;
constexpr int OutputFd = 1;
constexpr int KeyBreak = 3;     // Ctrl-C
constexpr int KeySuspend = 26;  // Ctrl-Z: the job is stopped, as the shell's own mode does
constexpr int KeyEsc = 27;
constexpr int KeyExtended = 0;  // what a key read gives for an extended key

// How long after an Esc the rest of an extended key's sequence may take to
// arrive. A terminal sends the sequence in one write; over a slow remote link
// its bytes can still come a few milliseconds apart.
constexpr int EscapeWaitMs = 50;

constexpr ErrorSite ConsoleWriteSite{5, 0x0101};  // text to standard output

constexpr int NoByte = -2;  // nothing held back (-1 is the end of input)

struct TerminalState {
    bool Started = false;
    bool InputIsTerminal = false;
    bool OutputIsTerminal = false;
    bool HaveSavedMode = false;
    termios SavedMode{};                // the terminal's mode when the program started
    volatile sig_atomic_t RawMode = 0;  // raw mode is on now
    int HeldByte = NoByte;              // read ahead after an Esc, for the next read
    LineEditor Editor;                  // keeps the previous line for Ctrl-D and Ctrl-F
    std::string Prompt;                 // the prompt of this read, redrawn after a stop
    bool JobControl = false;            // SIGTSTP and SIGCONT are watched during this raw read
};

TerminalState Terminal;

// Async-signal-safe: only write(2), tcgetattr, tcsetattr and _exit.
void OnInterrupt(int, siginfo_t* info, void*) {
    const auto& t = Terminal;
    // A terminal that made the signal from Ctrl-C in its own echoing mode has
    // already shown "^C"; then only the line end is missing.
    bool shown = false;
    termios now{};
    if (info != nullptr && info->si_code == SI_KERNEL && t.InputIsTerminal &&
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

// Raw mode for one read: bytes as typed, no echo, no signals from the keys,
// no flow control; output processing stays on, so "\n" still ends a line.
void EnterRawMode() {
    auto& t = Terminal;
    if (!t.InputIsTerminal) return;
    termios raw = t.SavedMode;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP | INPCK | PARMRK);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    t.RawMode = 1;
    // TCSANOW: keys typed ahead stay in the queue.
    tcsetattr(InputFd, TCSANOW, &raw);
    t.JobControl = WatchJobControl(true);
}

// The end of a raw read: the terminal's own mode, and job control as it was.
void LeaveRawMode() {
    auto& t = Terminal;
    RestoreTerminal();
    WatchJobControl(false);
    t.JobControl = false;
    t.Prompt.clear();
}

// The prompt a read redraws: the last line of what was written before it
// (the whole last line when the prompt ended with a line end).
std::string PromptToRedraw() {
    const auto& t = Terminal;
    std::string_view text = t.Prompt;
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
    auto& t = Terminal;
    TakeContinued();
    EnterRawMode();
    std::string redraw = t.OutputIsTerminal ? "\r\x1b[K" : "\n";
    redraw += PromptToRedraw();
    if (lineRead) redraw += t.Editor.Line;
    WriteOutput(redraw);
}

// Ctrl+Z typed, or SIGTSTP: the terminal as the shell left it, the job
// stopped until the shell continues it, then the prompt again.
void Suspend(bool typed, bool lineRead) {
    RestoreTerminal();
    WatchJobControl(false);
    StopForJobControl(typed);
    Resume(lineRead);
}

// A signal noted during a read: an ending signal ends the run (no edits are
// open while the console reads); a stop or a continue is job control.
void ActOnSignal(bool lineRead) {
    TakeWake();
    if (EndRequested()) EndAsRequested();
    if (TakeStopRequest()) {
        Suspend(false, lineRead);
    } else if (TakeContinued()) {
        Resume(lineRead);
    }
}

int NextByte() {
    auto& t = Terminal;
    if (t.HeldByte != NoByte) {
        const int byte = t.HeldByte;
        t.HeldByte = NoByte;
        return byte;
    }
    return ReadInputByte();
}

// An extended key: the rest of its sequence, from `stage` on, is dropped. A
// byte that turns out not to belong to it is kept for the next read.
void DropEscapeSequence(EscapeStage stage) {
    auto& t = Terminal;
    while (stage != EscapeStage::None) {
        const int byte = NextByte();
        if (byte == InputSignalled) {
            // Not part of the sequence: act on the signal and end the sequence.
            ActOnSignal(false);
            return;
        }
        if (!StepEscape(stage, byte)) t.HeldByte = byte;
    }
}

}  // namespace

void StartTerminal() {
    auto& t = Terminal;
    if (t.Started) return;
    t.Started = true;
    t.InputIsTerminal = isatty(InputFd) == 1;
    t.OutputIsTerminal = isatty(OutputFd) == 1;
    if (t.InputIsTerminal) t.HaveSavedMode = tcgetattr(InputFd, &t.SavedMode) == 0;
    if (!t.HaveSavedMode) t.InputIsTerminal = false;

    struct sigaction interrupt {};
    interrupt.sa_sigaction = OnInterrupt;
    interrupt.sa_flags = SA_SIGINFO;
    sigemptyset(&interrupt.sa_mask);
    InstallHandler(SIGINT, interrupt);

    // SIGTERM, SIGHUP and SIGQUIT are only noted; a read acts on them.
    WatchEndingSignals();
}

bool InputIsTerminal() {
    StartTerminal();
    return Terminal.InputIsTerminal;
}

bool OutputIsTerminal() { return Terminal.OutputIsTerminal; }

void WriteOutput(std::string_view text) {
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

void ClearTerminalScreen() { WriteOutput("\x1b[2J\x1b[H"); }

bool ReadTerminalLine(std::string& line, std::string_view prompt) {
    auto& t = Terminal;
    t.Prompt = prompt;
    EnterRawMode();
    BeginLine(t.Editor);
    while (!t.Editor.Done) {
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
            if (t.JobControl) Suspend(true, true);
            continue;
        }
        const bool nextWaiting = byte == KeyEsc && InputByteWithin(EscapeWaitMs);
        WriteOutput(EditLine(t.Editor, byte, nextWaiting));
    }
    LeaveRawMode();
    line = t.Editor.Line;
    return true;
}

int ReadTerminalKey(std::string_view prompt) {
    auto& t = Terminal;
    t.Prompt = prompt;
    EnterRawMode();
    int key = NextByte();
    // A signal or Ctrl+Z is no answer: after it the key is waited for again.
    while (key == InputSignalled || (key == KeySuspend && t.JobControl)) {
        if (key == KeySuspend) {
            Suspend(true, false);
        } else {
            ActOnSignal(false);
        }
        key = NextByte();
    }
    if (key < 0) {
        LeaveRawMode();
        return -1;
    }
    if (key == KeyBreak) Break();
    if (key == KeyEsc && InputByteWithin(EscapeWaitMs)) {
        EscapeStage stage = EscapeStage::Esc;
        const int next = NextByte();
        if (StepEscape(stage, next)) {
            DropEscapeSequence(stage);
            key = KeyExtended;
        } else {
            t.HeldByte = next;
        }
    }
    LeaveRawMode();
    return key;
}

void RestoreTerminal() {
    auto& t = Terminal;
    if (t.RawMode == 0) return;
    t.RawMode = 0;
    tcsetattr(InputFd, TCSANOW, &t.SavedMode);
}

}  // namespace platform
