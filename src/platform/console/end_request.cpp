// Ending and job-control signals as notes that the normal flow acts on. The
// handlers touch only sig_atomic_t flags, write(2) to a pipe and alarm(2); the
// one exception is the bound on a run asked to end twice (SIGALRM), which ends
// the program with the async-signal-safe steps of write(2), the terminal's
// restore and raise(3).
#include "platform/console/end_request.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/console/console.h"
#include "platform/console/job_signals.h"
#include "platform/program_name.h"

namespace platform {

namespace {

struct EndRequestState {
    bool Watching = false;
    volatile sig_atomic_t Signal = 0;  // the ending signal noted, or 0
    volatile sig_atomic_t Again = 0;   // a further request came: the bound runs
    std::string BoundText;             // the line the bound ends the run with
    volatile sig_atomic_t Lost = 0;    // the display is gone
    const char* LostWhat = "";         // how, in words
    volatile sig_atomic_t Stop = 0;    // SIGTSTP noted
    volatile sig_atomic_t Continued = 0;
    int WakeRead = -1;
    int WakeWrite = -1;
    bool WatchingJobs = false;
    struct sigaction OldStop {};
    struct sigaction OldContinue {};
};

EndRequestState Ends;

void Wake() {
    const auto& e = Ends;
    if (e.WakeWrite < 0) return;
    const char byte = 1;
    // A full pipe already wakes the reader; nothing more is needed.
    ssize_t ignored = write(e.WakeWrite, &byte, 1);
    (void)ignored;
}

// `handler` for `signal` (SIG_DFL: its default action again); `old` takes
// the one before, when given. Async-signal-safe.
void Install(int signal, void (*handler)(int), struct sigaction* old) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = 0;  // no SA_RESTART: a blocking wait returns and looks at the notes
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, old);
}

// Ends the process by `signal`'s default action (or with 128 + signal when it
// is held). Async-signal-safe.
[[noreturn]] void EndBySignal(int signal) {
    Install(signal, SIG_DFL, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void OnEndingSignal(int signal) {
    auto& e = Ends;
    if (e.Signal == 0) {
        e.Signal = signal;
        Wake();
        return;
    }
    // A closed terminal hangs up more than once (the shell passes its SIGHUP
    // on, the system sends its own when the shell is gone): one request.
    if (signal == SIGHUP && e.Signal == SIGHUP) return;
    // Asked again: the run, which may be keeping its edits right now, gets a
    // bounded time to finish and end by itself.
    if (e.Again != 0) return;
    e.Again = signal;
    alarm(RescueBoundSeconds);
    Wake();
}

// The bound is over and the run has not ended: it ends now, saying so.
void OnBound(int) {
    const auto& e = Ends;
    ssize_t ignored = write(2, e.BoundText.data(), e.BoundText.size());
    (void)ignored;
    RestoreTerminal();
    EndBySignal(e.Signal != 0 ? e.Signal : SIGTERM);
}

void OnStop(int) {
    Ends.Stop = 1;
    Wake();
}

void OnContinue(int) {
    Ends.Continued = 1;
    Wake();
}

}  // namespace

void WatchEndingSignals() {
    auto& e = Ends;
    if (e.Watching) return;
    e.Watching = true;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        e.WakeRead = fds[0];
        e.WakeWrite = fds[1];
    }
    // Made before any signal may need it: a handler allocates nothing.
    e.BoundText = ProgramLine("asked again to end, and the edits were not kept within " +
                              std::to_string(RescueBoundSeconds) +
                              " seconds: the run ends without keeping them");
    Install(SIGALRM, OnBound, nullptr);
    for (const int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction old {};
        // A signal that whoever started us ignores stays ignored (nohup, background jobs).
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        Install(signal, OnEndingSignal, nullptr);
    }
}

bool EndRequested() { return Ends.Signal != 0 || Ends.Lost != 0; }

int EndSignal() { return Ends.Signal; }

void NoteDisplayLost(const char* what) {
    Ends.LostWhat = what;
    Ends.Lost = 1;
    Wake();
}

bool DisplayLost() { return Ends.Lost != 0; }

const char* EndRequestText() {
    switch (Ends.Signal) {
    case SIGTERM: return "the program was asked to end (SIGTERM)";
    case SIGHUP: return "the terminal was closed (SIGHUP)";
    case SIGQUIT: return "the program was asked to quit (SIGQUIT)";
    default: break;
    }
    return Ends.Lost != 0 ? Ends.LostWhat : "nothing asked the run to end";
}

void EndAsRequested() {
    const auto& e = Ends;
    RestoreTerminal();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // Ended by the signal itself, so that whoever sent it sees it did.
    if (e.Signal != 0) EndBySignal(e.Signal);
    std::_Exit(1);
}

void IgnoreClosedPipes() { Install(SIGPIPE, SIG_IGN, nullptr); }

bool NoteInputHungUp() {
    auto& e = Ends;
    // A hung-up terminal answers every request but a few with EIO; a pipe or
    // a file is no terminal at all (ENOTTY).
    termios mode{};
    if (tcgetattr(0, &mode) == 0 || errno != EIO) return false;
    if (e.Signal == 0) e.Signal = SIGHUP;
    return true;
}

int WakeFd() { return Ends.WakeRead; }

void TakeWake() {
    const auto& e = Ends;
    if (e.WakeRead < 0) return;
    char buffer[64];
    while (read(e.WakeRead, buffer, sizeof buffer) > 0) {}
}

bool WatchJobControl(bool watch) {
    auto& e = Ends;
    if (watch == e.WatchingJobs) return watch;
    if (watch) {
        struct sigaction old {};
        if (sigaction(SIGTSTP, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return false;
        Install(SIGTSTP, OnStop, &e.OldStop);
        Install(SIGCONT, OnContinue, &e.OldContinue);
        e.WatchingJobs = true;
        return true;
    }
    sigaction(SIGTSTP, &e.OldStop, nullptr);
    sigaction(SIGCONT, &e.OldContinue, nullptr);
    e.WatchingJobs = false;
    return false;
}

bool TakeStopRequest() {
    auto& e = Ends;
    const bool stop = e.Stop != 0;
    e.Stop = 0;
    return stop;
}

bool TakeContinued() {
    auto& e = Ends;
    const bool continued = e.Continued != 0;
    e.Continued = 0;
    return continued;
}

void StopForJobControl(bool group) {
    struct sigaction old {};
    Install(SIGTSTP, SIG_DFL, &old);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    // A signal sent to oneself is delivered before kill returns: the process
    // stops here. A process group no shell waits for (an orphaned one) is not
    // stopped by the system, which then simply goes on.
    if (group) {
        kill(0, SIGTSTP);
    } else {
        raise(SIGTSTP);
    }
    sigaction(SIGTSTP, &old, nullptr);
}

}  // namespace platform
