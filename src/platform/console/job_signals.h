#pragma once
// The POSIX side of the requests of end_request.h: the descriptor a signal
// handler wakes the input waits through, and job control at the console's
// prompts. Only the POSIX forms (end_request.cpp, input_stream.cpp,
// terminal.cpp) use these.
namespace platform {

// A descriptor that becomes readable when a signal was noted; the input waits
// poll it beside standard input. Drained by TakeWake.
int WakeFd();

// Standard input ended or failed: when it is a terminal that was hung up (it
// was closed), notes SIGHUP as the request to end, as the signal that follows
// would, and returns true. A pipe's end or a closed descriptor is no request.
bool NoteInputHungUp();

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
