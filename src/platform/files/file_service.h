#pragma once
// Files opened by the paths given, relative to the current folder, as DOS
// took their names. Every name these calls take is a path and is used whole:
// a path from the command line and every path made from one (a map's
// tilesets, its .tmx, a PNG, the .BAK, a rescue copy). The one name that DOS
// cut, a map's name typed at the start dialogue, becomes a path through
// TypedNamePath before it reaches them.
//
// Results are DOS error numbers: 0 for success, otherwise the number the
// run-time error report shows (2 file not found, 3 path not found,
// 4 too many open files, 5 access denied, 101 disk full, 150 write-protected,
// 162 general failure).
//
// Every file a program writes goes through the one write service
// (WritePath, in files_backend.h, and its two forms below, WriteWholeFile and
// SaveWholeFile). It never destroys what is on disk: a failed write leaves
// the old file whole.
//
// This header is the portable part (file_common.cpp), over what each
// system's form provides (files_backend.h, included here).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/files/files_backend.h"

namespace platform {

// Longest part of a typed name that is used.
constexpr std::size_t FileNameMax = 79;

// The path that a name typed in the program (the start dialogue's map name)
// opens: its first FileNameMax characters, as DOS cut it. The only place a
// name is cut.
std::string TypedNamePath(std::string_view typed);

// The DOS error number for an errno value; the whole mapping lives here
// (the POSIX form's: file_service.cpp. Windows kept DOS's numbers,
// DosErrorFromWin32 in win/win_errors.h).
int DosErrorFromErrno(int err);

// The DOS error number in words ("disk full"), for messages.
std::string_view DosErrorText(int number);

// Reads the whole file into `bytes` (open, read to the end, close).
// Returns 0 or a DOS error number; a directory read as a file is 5, and so is
// anything else that is not a regular file, or a symbolic link that
// CheckLinks refuses.
int ReadWholeFile(std::string_view path, std::vector<std::uint8_t>& bytes);

// The same, and `stamp` tells what was read.
int ReadWholeFile(std::string_view path, std::vector<std::uint8_t>& bytes, FileStamp& stamp);

// A path by the DOS name rules (ResolveFileName) replaced with `bytes` by
// WritePath, with no backup: for a file that the program owns rather than the
// user's work.
int WriteWholeFile(std::string_view path, std::span<const std::uint8_t> bytes);

// A user's document (the map) saved as its path (ResolveFileName) by WritePath,
// by the rule of DocumentRecord: the run's backup is its BackupName beside
// it, or a time-stamped name in the rescue folder when the folder takes no
// new file (a line on standard error says where). A file changed on disk
// since `document.Stamp` is saved all the same, and standard error says so
// and where the other version is kept (KeptVersionName, beside the map or in
// the rescue folder). A file that holds `bytes` already is not written.
// On success `document` tells the file as saved.
int SaveWholeFile(std::string_view path, std::span<const std::uint8_t> bytes,
                  DocumentRecord& document);

// The backup's name for a file's path: the name's extension replaced by
// "BAK" ("maps/LEVEL1.MAP" -> "maps/LEVEL1.BAK"), ".BAK" added to a name
// without one ("LEVEL1" -> "LEVEL1.BAK", ".hidden" -> ".hidden.BAK"), and
// to a name whose extension is BAK already ("OLD.BAK" -> "OLD.BAK.BAK").
std::string BackupName(std::string_view path);

// The name under which a version of the file `fileName` (a name, no folder)
// is kept beside the run's backup, never over another file: `what` and the
// local time before the extension, "-2" and on for the further ones of the
// same second ("LEVEL1.MAP", "found" -> "LEVEL1-found-20260105-143000.MAP",
// copy 2 "LEVEL1-found-20260105-143000-2.MAP").
std::string KeptVersionName(std::string_view fileName, std::string_view what, std::string_view time,
                            int copy);

}  // namespace platform
