#pragma once
// Requests from outside the program to end the run: on POSIX systems SIGTERM,
// SIGHUP and SIGQUIT, and on every system a display that is gone. A signal
// handler only notes the request and wakes whoever waits for input; the
// editor loop and the console act on it in the normal flow of the program,
// where files may be written and the terminal put back. The POSIX form
// (end_request.cpp) also notes the job control signals (job_signals.h); the
// Windows form (win/end_request.cpp) knows only the lost display, as Windows
// sends no such signals (Ctrl+C and Ctrl+Break are the break key there).
namespace platform {

// Installs the handlers of SIGTERM, SIGHUP and SIGQUIT (once; a signal that
// whoever started the program ignores stays ignored). From then on the first
// such signal is only noted; a second one ends the program at once with the
// terminal put back, for a run that no longer reacts. Nothing on Windows.
void WatchEndingSignals();

// True when the run has been asked to end: an ending signal, or the display lost.
bool EndRequested();

// The ending signal noted (SIGTERM, SIGHUP or SIGQUIT), or 0.
int EndSignal();

// The display backend: the display is gone (an X server killed, a connection
// dropped, the window destroyed by another program); the run is to end as for
// an ending signal. `what` says what happened, in words, for the message.
void NoteDisplayLost(const char* what);
bool DisplayLost();

// The request in words, for the line on standard error: "the program was
// asked to end (SIGTERM)", or what NoteDisplayLost was told.
const char* EndRequestText();

// Ends the run as asked: the terminal put back, what was written flushed;
// then the noted signal ends the process by its own default action, or, for a
// lost display, exit code 1.
[[noreturn]] void EndAsRequested();

// Takes the wake that a noted request gave a wait for input (ReadInputByte's
// InputSignalled), before the notes are looked at.
void TakeWake();

}  // namespace platform
