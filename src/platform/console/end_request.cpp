// Ending and job-control signals as notes that the normal flow acts on. The
// handlers touch only sig_atomic_t flags and write(2) to a pipe; the one
// exception is a second ending signal, which ends the program at once with
// the async-signal-safe steps of the terminal's restore and raise(3).
#include "platform/console/end_request.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/console/console.h"
#include "platform/console/job_signals.h"

namespace platform {

namespace {

struct EndRequestState {
    bool Watching = false;
    volatile sig_atomic_t Signal = 0;  // the ending signal noted, or 0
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

void OnEndingSignal(int signal) {
    auto& e = Ends;
    if (e.Signal != 0) {
        // Asked twice: the run did not react to the first request.
        RestoreTerminal();
        Install(signal, SIG_DFL, nullptr);
        raise(signal);
        return;
    }
    e.Signal = signal;
    Wake();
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
    const int signal = e.Signal;
    if (signal != 0) {
        // Ended by the signal itself, so that whoever sent it sees it did.
        Install(signal, SIG_DFL, nullptr);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        raise(signal);
        std::_Exit(128 + signal);
    }
    std::_Exit(1);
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
