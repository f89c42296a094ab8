#pragma once
// Requests from outside the program to end the run: on POSIX systems SIGTERM,
// SIGHUP and SIGQUIT (and a terminal found hung up under the input), and on
// every system a display that is gone. A signal
// handler only notes the request and wakes whoever waits for input; the
// editor loop and the console act on it in the normal flow of the program,
// where files may be written and the terminal put back. The POSIX form
// (end_request.cpp) also notes the job control signals (job_signals.h); the
// Windows form (win/end_request.cpp) knows only the lost display, as Windows
// sends no such signals (Ctrl+C and Ctrl+Break are the break key there).
//
// The road of a request: the console acts on it at a prompt (no edits are
// open there); the display backends return from ReadKey and ReadInput with
// no key (-1, InputKind::End), the editor loop ends and notes that editing
// ended by a request (map::OpenMap().End), and flow::SaveMap writes a rescue
// copy of a changed map (flow::WriteRescueCopy: the rescue folder, else
// beside the map as STEM-rescue-TIME.EXT, else the run's private temporary
// folder; each name claimed by the write's no-replace rename itself) before
// the run ends by the signal. A lost X connection, or the window destroyed
// by another client, does the same through Xlib's error handlers
// (sdl/display_link.h), and so does a final save that fails, before its
// report. Ctrl+Break and Ctrl+C end at once without saving (run_error.h).
// On Windows the requests to end are only a lost display, which the desktop
// does not give; closing the console window ends the run by the system's
// default, and a closed window is SDL's quit event, the save as "E".
namespace platform {

// Installs the handlers of SIGTERM, SIGHUP and SIGQUIT (once; a signal that
// whoever started the program ignores stays ignored). From then on the first
// such signal is only noted. A SIGHUP after a noted SIGHUP (or after the
// terminal of the input was found hung up) is the same request: a closed
// terminal sends it more than once (the shell, then the system). Any other
// further request gives the run RescueBoundSeconds to finish keeping its
// edits; a run that has not ended by then, one that no longer reacts or a
// rescue that hangs, says so on standard error and ends by the first signal.
// Nothing on Windows.
void WatchEndingSignals();

// How long a run that was asked to end again may still take to keep its edits.
constexpr unsigned RescueBoundSeconds = 5;

// The program's writes to a closed pipe or socket (standard error read by a
// program that went away) fail with an error instead of ending the run: no
// save is ever cut short by SIGPIPE. Called first thing by a program.
void IgnoreClosedPipes();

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
