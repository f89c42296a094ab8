#pragma once
// The name the program runs under, for the lines it writes on standard error.

namespace platform {

// The program's file name without its folder (and without ".exe" on
// Windows): "mapedit", "mapedit-headless", "mapedit-render", or a test
// program's own. Allocates nothing, so that the report of memory that cannot
// be had may use it.
const char* ProgramName();

}  // namespace platform
