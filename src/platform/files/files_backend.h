#pragma once
// What a files backend provides: the procedures each system's form of the
// file service implements, and the records they take. Every form implements
// the whole list; the build takes one (src/platform/CMakeLists.txt):
//  - POSIX: file_service.cpp (names, reads, causes, the check of a new map's
//    name) and safe_write.cpp (the links rule, the write service, the mending
//    of cut in-place saves), sharing posix_files.h;
//  - Windows: win/file_service.cpp, with its error mapping in win/win_errors.h.
// Over this list the portable file_common.cpp gives the rest of
// file_service.h (ReadWholeFile over ReadFileStart; WriteWholeFile and
// SaveWholeFile over WritePath; TypedNamePath, DosErrorText, BackupName,
// KeptVersionName) and file_texts.h the causes in words that need no look at
// the file (PlainErrorText, ChangedOnDiskText). The rescue folders are the
// other list a form provides (rescue_folder.h: rescue_folder.cpp or
// win/rescue_folder.cpp; the copies' records, rescue_origin.cpp, are
// portable), and current_folder.cpp is portable (std::filesystem). No header
// of the list holds a system's type.
//
// The Windows form keeps the same rules where Windows has them: the new file
// beside (NAME.mapedit-XXXXXX, held open without sharing while written, so a
// killed save's, which no one holds, is deleted by the next save), flushed
// (FlushFileBuffers) and swapped in by ReplaceFileW (which keeps attributes,
// security and creation time; the attributes are set on the new file too, as
// Wine's does not); a new name by MoveFileExW (without REPLACE_EXISTING for
// MustBeNew); the same backup rule (NAME.BAK as a copy moved over the old
// backup, else in the rescue folder time-stamped; the versions found by
// MoveFileExW without REPLACE_EXISTING); a file with several hard links, or a
// device, in place, the old contents put back on a failure, but no record of
// the save yet (MendUnfinishedSave does nothing); a read-only file refused
// with 5, as DOS did. No owners, modes or extended attributes to carry, no
// protected-symlinks rule (CheckLinks refuses nothing), and no file size
// signal. Every Windows program's manifest (platform/win/utf8.manifest, by
// cmake/windows_package.cmake) makes its code page UTF-8, so argv and the C
// library's names are UTF-8 as on Linux, and the file service itself calls
// the wide Win32 functions (win/wide_text.h). Both forms read only regular files (ReadFileStart:
// fstat, or GetFileType and GetFileAttributesW). The POSIX form ignores SIGXFSZ, so a file size
// limit is error 101.
//
// Results are DOS error numbers (error_numbers.h): 0 for success.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A path as the system's path, used whole: trailing blanks dropped, '\' read
// as '/', and each component that does not exist as spelt matched to an
// existing one ignoring case.
std::string ResolveFileName(std::string_view path);

// What stood on disk when a file was read, so that its save can tell whether
// another program or session has changed it since.
struct FileStamp {
    bool Known = false;  // false: nothing read (a new file)
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Size = 0;  // bytes
    std::int64_t ModifiedSeconds = 0;
    std::int64_t ModifiedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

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
// for a writer or reading what a device would give without end; so is a
// symbolic link that CheckLinks refuses. `stamp`, when given, tells what was read.
FileRead ReadFileStart(std::string_view path, std::size_t maxBytes,
                       std::vector<std::uint8_t>& bytes, FileStamp* stamp = nullptr);

// Whether a new map could be saved as `path`: its folder exists, the path
// is not a folder, and the file can be created or replaced there. Returns 0
// or the DOS error number the save would meet, with the reason in `why`.
int CheckCanSave(std::string_view path, std::string& why);

// Refuses a symbolic link that the kernel's protected-symlinks rule would
// not follow: a link in a sticky folder that everyone may write, owned by
// neither this user nor the folder's owner, anywhere in the chain of links
// the path names. Says so on standard error, naming the link, and returns 5;
// otherwise 0. Reads and writes both ask it, so that they agree.
int CheckLinks(std::string_view path);

// A user's document (the map) as one run knows it, so that its saves keep
// every version they replace and no later save of the run loses one: the
// run's one backup (NAME.BAK, the version the run loaded, or the file as
// first found for a new map), made at the first save that changes the file,
// and each version that another program wrote meanwhile, under a name of its
// own that no save replaces.
struct DocumentRecord {
    FileStamp Stamp;                   // the file as this run last read or wrote it
    std::vector<std::uint8_t> Loaded;  // the file's bytes as loaded, when read whole
    bool BackupDone = false;           // the run's backup is made (or there was none to make)
    bool Written = false;              // a save of this run has changed the file
    bool LastWroteNothing = false;     // the last save found the file holding its bytes already
    std::string Backup;                // where the run's backup is; "" when none
    std::vector<std::string> Found;    // where each version found changed on disk is kept
    // The line the last save told on finding the file changed on disk since
    // the run last read or wrote it (ChangedOnDiskText); "" when it found none.
    std::string ChangedLine;
};

// How a write treats the file it replaces.
struct WriteRequest {
    bool MustBeNew = false;  // a name already taken is left alone: DosFileExists
    // A user's document: the backup rule of DocumentRecord; a file that holds
    // the bytes already is left untouched; what the save did is noted there.
    DocumentRecord* Document = nullptr;
};

// The write service, on a path used as given (a picture's output,
// PrintScreen's MAPEDIT-NNN.PNG with MustBeNew, a rescue file). Symbolic links are followed as
// CheckLinks allows. A plain file with one link whose owner and group can be kept (always as root;
// as a user, when the file is theirs and its group one of theirs), or a new name, gets a new file
// beside it holding the old mode, owner, group and extended attributes (POSIX ACLs included), every
// write checked and flushed, renamed over the target, the folder flushed. Anything else is written
// in place: a device or pipe simply, a regular file with its old contents kept first (in the backup
// when one is asked for) and put back when the write fails. The temporary file beside the target is
// named ".NAME.mapedit-XXXXXX" (the name shortened to fit), held under a lock while written, and
// one that no process holds is removed by the next write of the same target. A file size limit
// gives 101, never a signal. Returns 0 or a DOS error number.
int WritePath(std::string_view path, std::span<const std::uint8_t> bytes,
              const WriteRequest& request);

// Looks for what an in-place save of the file at `path` left when it was cut
// short (its record of the old and new contents, beside the file or in the
// rescue folder), and mends it: a file that holds neither gets its old
// contents back, what it held kept under a name of its own. Says on
// standard error what it found and what it did; nothing when there is nothing.
// The map's load calls it, and every save of an existing file does.
void MendUnfinishedSave(std::string_view path);

}  // namespace platform
