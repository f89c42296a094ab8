#pragma once
// Files opened by the names given, relative to the current folder, as DOS
// took them. Results are DOS error numbers: 0 for success, otherwise the
// number the run-time error report shows (2 file not found, 3 path not found,
// 4 too many open files, 5 access denied, 101 disk full, 150 write-protected,
// 162 general failure).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_numbers.h"

namespace platform {

// Longest part of a typed name that is used.
constexpr std::size_t FileNameMax = 79;

// How much of a name counts: a name typed in the program is cut to its first
// FileNameMax characters, as DOS cut it; a name given on the command line is
// used whole.
enum class NameLength { Typed, Whole };

// The DOS error number for an errno value; the whole mapping lives here.
int DosErrorFromErrno(int err);

// A name as a Linux path: a typed name's first 79 characters (a whole name
// all of it), trailing blanks dropped, '\' read as '/', and each component
// that does not exist as spelt matched to an existing one ignoring case.
std::string ResolveFileName(std::string_view name, NameLength length = NameLength::Typed);

// Reads the whole file into `bytes` (open, read to the end, close).
// Returns 0 or a DOS error number; a directory read as a file is 5.
int ReadWholeFile(std::string_view name, std::vector<std::uint8_t>& bytes,
                  NameLength length = NameLength::Typed);

// Replaces the file with `bytes` without ever destroying what is on disk.
// A symbolic link is followed to its final target. A plain file with one
// link, or a name not yet taken, gets a new file beside it in the same folder
// (same permission bits), every write checked, flushed, renamed over it, and
// the folder flushed; on a failure the new file is removed and the old one is
// left whole. Anything else (a device, a pipe, a file with several hard links)
// is written in place, so that what it is stays as it was.
// Returns 0 or a DOS error number.
int WriteWholeFile(std::string_view name, std::span<const std::uint8_t> bytes,
                   NameLength length = NameLength::Typed);

}  // namespace platform
