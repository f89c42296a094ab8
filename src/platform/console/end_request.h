#pragma once
// Requests from outside the program to end the run or to stop it for a while:
// SIGTERM, SIGHUP and SIGQUIT, a display that is gone, and the job control
// signals SIGTSTP and SIGCONT. A signal handler only notes the request and
// wakes whoever waits for input (through WakeFd); the editor loop and the
// console act on it in the normal flow of the program, where files may be
// written and the terminal put back.
namespace platform {

// Installs the handlers of SIGTERM, SIGHUP and SIGQUIT (once; a signal that
// whoever started the program ignores stays ignored). From then on the first
// such signal is only noted; a second one ends the program at once with the
// terminal put back, for a run that no longer reacts.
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

// A descriptor that becomes readable when a signal was noted; the input waits
// poll it beside standard input. Drained by TakeWake.
int WakeFd();
void TakeWake();

// Job control at the console's prompts: while `watch` is on, SIGTSTP and
// SIGCONT are only noted. Off, they have their usual effect again. Returns
// whether they are watched: not when whoever started the program ignores
// SIGTSTP (no job control there).
bool WatchJobControl(bool watch);
bool TakeStopRequest();  // SIGTSTP came (and clears the note)
bool TakeContinued();    // SIGCONT came (and clears the note)

// Stops the process as SIGTSTP does by default, for as long as the shell
// keeps it stopped; `group` stops the whole process group as the terminal's
// Ctrl+Z does. Returns once the process runs again.
void StopForJobControl(bool group);

}  // namespace platform
