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

// Longest part of a name that is used.
constexpr std::size_t FileNameMax = 79;

// The DOS error number for an errno value; the whole mapping lives here.
int DosErrorFromErrno(int err);

// A typed name as a Linux path: first 79 characters, trailing blanks dropped,
// '\' read as '/', and each component that does not exist as spelt matched to
// an existing one ignoring case.
std::string ResolveFileName(std::string_view name);

// The cause of a failure in words, for the line on standard error that
// follows a report: "it does not exist", "the folder maps does not exist",
// "the disk is full". `path` is the name as the file service resolved it.
std::string FileErrorText(int number, const std::string& path);

// How a read went: a DOS error number (0 for success), its cause in words,
// and whether the file goes on past the bytes read.
struct FileRead {
    int Error = 0;
    std::string Why;    // when Error is not 0: "it is a named pipe (FIFO), not a file"
    std::string Path;   // the name as resolved, for the message
    bool More = false;  // bytes are left after the first maxBytes
};

// Reads the start of the named file, at most `maxBytes` bytes, into `bytes`
// (open, read, close). Only a regular file is read: anything else (a folder, a
// named pipe, a device, a socket) is refused at once with 5, without waiting
// for a writer or reading what a device would give without end.
FileRead ReadFileStart(std::string_view name, std::size_t maxBytes,
                       std::vector<std::uint8_t>& bytes);

// Reads the whole file into `bytes` (open, read to the end, close).
// Returns 0 or a DOS error number; a directory read as a file is 5, and so is
// anything else that is not a regular file.
int ReadWholeFile(std::string_view name, std::vector<std::uint8_t>& bytes);

// Creates the file at `path` (a path the program made itself, used as it is)
// only when no file of that name exists, empty and readable by its owner
// alone, so that a name is claimed before it is written. Returns 0, or a DOS
// error number; `taken` is set when the name already exists.
int ClaimNewFile(const std::string& path, bool& taken);

// Removes a file the program made itself (a claimed name left unused).
void RemoveOwnFile(const std::string& path);

// Whether a new map could be saved under `name`: its folder exists, the name
// is not a folder, and the file can be created or replaced there. Returns 0
// or the DOS error number the save would meet, with the reason in `why`.
int CheckCanSave(std::string_view name, std::string& why);

// Replaces the file with `bytes` without ever destroying what is on disk.
// A symbolic link is followed to its final target. A plain file with one
// link, or a name not yet taken, gets a new file beside it in the same folder
// (same permission bits), every write checked, flushed, renamed over it, and
// the folder flushed; on a failure the new file is removed and the old one is
// left whole. Anything else (a device, a pipe, a file with several hard links)
// is written in place, so that what it is stays as it was.
// Returns 0 or a DOS error number.
int WriteWholeFile(std::string_view name, std::span<const std::uint8_t> bytes);

// The same for a path the program made itself (the rescue copy), used as it
// is: not cut to 79 characters nor matched ignoring case.
int WriteFileAtPath(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace platform
