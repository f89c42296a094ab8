// The program's name on Linux: the last part of the name it was started
// under, which the C library (glibc, musl) keeps for it.
#include "platform/program_name.h"

#include <errno.h>

namespace platform {

const char* ProgramName() { return program_invocation_short_name; }

}  // namespace platform
