// The write service on a POSIX file system. Every file the programs write
// comes through here, and none of them ever destroys what was on disk:
//  - symbolic links are followed as the kernel follows them, planted links
//    in shared sticky folders refused;
//  - a plain file whose owner and group can be kept is replaced by a new file
//    beside it, renamed over it, with the old mode, owner, group and extended
//    attributes (POSIX ACLs are the attribute system.posix_acl_access);
//  - anything else is written in place, a regular file only after its old
//    contents are kept, and with them put back when the write fails;
//  - a map keeps its previous version as NAME.BAK;
//  - a file size limit is a report (SIGXFSZ ignored), not a kill;
//  - temporary files are named as ours, locked while written, and those of
//    killed saves are removed by the next save of the same target.
//
// WritePath, in this order:
//  1. Links are followed hop by hop; a link that the kernel's
//     protected-symlinks rule would refuse (in a sticky world-writable folder,
//     owned by neither the user nor the folder's owner) is refused with 5 and
//     a line on standard error. CheckLinks is the same test, and the reads
//     (ReadFileStart) ask it too.
//  2. Temporary files of killed saves of this target (.NAME.mapedit-XXXXXX,
//     the name cut to fit NAME_MAX) that no process holds under flock are
//     removed.
//  3. A new name: a locked temporary file, filled, flushed, renamed into
//     place (RENAME_NOREPLACE for MustBeNew). A device or pipe: written as it is.
//  4. A regular file with one link whose owner and group can be kept: a
//     temporary file given the old owner, group, every extended attribute
//     (the POSIX ACL is system.posix_acl_access) and the old mode, filled and
//     flushed; then the kept versions (the backup a hard link renamed over
//     NAME.BAK), then the rename, then the folder flushed.
//  5. Otherwise in place: the old contents read, the kept versions copied
//     (beside, or in the rescue folder); a record of the save
//     (.mapedit-unfinished-DEV-INO: the old and the new contents) made whole
//     beside the file or in the rescue folder, claimed by a no-replace rename
//     and held under flock; the new contents written, truncated, flushed; the
//     record removed. On a failure the old contents are written back. A record
//     that no one holds is a killed save's: MendAt (at every load of a map and
//     every write of a file) keeps a file that holds neither version as
//     NAME-unfinished-TIME.EXT and writes the old contents back, telling what
//     it found and did.
//
// Inside, every step gives 0 or an errno value (its words for the lines on
// standard error are strerror's); they become DOS numbers at the service's
// edge only: WritePath, CheckLinks.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/files/file_service.h"
#include "platform/files/file_texts.h"
#include "platform/files/posix_files.h"
#include "platform/files/rescue_folder.h"
#include "platform/program_name.h"

namespace platform {

using posix::CloseChecked;
using posix::CopyAttributes;
using posix::FolderOf;
using posix::NameOf;
using posix::NumberFor;

namespace {

std::string Reason(int err) { return std::strerror(err); }

// ---------------------------------------------------------------------------
// Symbolic links

// The name after all symbolic links are followed, and what stands there.
struct Target {
    std::string Path;
    bool Exists = false;
    struct stat Status {};
};

// The kernel's protected-symlinks rule for the link at `link` (its own
// status in `linkStatus`): in a sticky folder that everyone may write, a link
// is followed only by its owner or when the folder's owner owns it.
bool IsPlantedLink(const std::string& link, const struct stat& linkStatus) {
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && linkStatus.st_uid != ::geteuid() && linkStatus.st_uid != folder.st_uid;
}

// The first folder named in `path` (every component but the last) that is a
// planted link, or "" when none is: the kernel's rule covers every link it
// meets on the way, not only the last.
std::string PlantedFolderLink(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        struct stat status {};
        if (::lstat(prefix.c_str(), &status) == 0 && S_ISLNK(status.st_mode) &&
            IsPlantedLink(prefix, status))
            return prefix;
    }
    return {};
}

void TellRefused(const std::string& link, uid_t owner) {
    Tell(link + " is a symbolic link of another user (uid " + std::to_string(owner) +
         ") in the shared folder " + FolderOf(link) +
         "; it is not followed, as the system's rule for such links says");
}

// Follows the chain of links at `path`, up to the kernel's own limit of 40.
// Returns 0 or an errno value, the failure on `target.Path`; a planted link
// is refused with EACCES, and a line on standard error when `tell`.
int FollowLinks(const std::string& path, Target& target, bool tell) {
    target.Path = path;
    for (int hops = 0; hops <= 40; ++hops) {
        if (const std::string planted = PlantedFolderLink(target.Path); !planted.empty()) {
            struct stat status {};
            ::lstat(planted.c_str(), &status);
            if (tell) TellRefused(planted, status.st_uid);
            return EACCES;
        }
        if (::lstat(target.Path.c_str(), &target.Status) != 0) {
            if (errno != ENOENT) return errno;
            target.Exists = false;
            return 0;
        }
        if (!S_ISLNK(target.Status.st_mode)) {
            target.Exists = true;
            return 0;
        }
        if (IsPlantedLink(target.Path, target.Status)) {
            if (tell) TellRefused(target.Path, target.Status.st_uid);
            return EACCES;
        }
        // A link to a device or a pipe ends the walk there: it is written
        // through the link as the kernel opens it. So /dev/stdout reaches the
        // pipe behind /proc/self/fd/1, which has no name to follow.
        struct stat end {};
        if (::stat(target.Path.c_str(), &end) == 0 && !S_ISREG(end.st_mode) &&
            !S_ISDIR(end.st_mode)) {
            target.Exists = true;
            target.Status = end;
            return 0;
        }
        char link[PATH_MAX];
        const ssize_t n = ::readlink(target.Path.c_str(), link, sizeof link);
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) >= sizeof link) return ENAMETOOLONG;
        std::string next(link, static_cast<std::size_t>(n));
        if (next.empty()) return ENOENT;
        // A relative link is read from the folder that holds the link.
        if (next[0] != '/' && target.Path.find('/') != std::string::npos)
            next = FolderOf(target.Path) + "/" + next;
        target.Path = next;
    }
    return ELOOP;  // a cycle of links leads nowhere
}

// ---------------------------------------------------------------------------
// Temporary files

// Names of our temporary files: ".NAME.mapedit-XXXXXX", NAME cut (at a
// character's start) so that the whole fits the longest name a folder takes.
constexpr std::string_view TempMark = ".mapedit-";
constexpr std::size_t TempRandom = 6;

std::string TempPrefix(const std::string& folder, const std::string& name) {
    long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0 || nameMax > NAME_MAX) nameMax = NAME_MAX;
    const std::size_t room = static_cast<std::size_t>(nameMax) - 1 - TempMark.size() - TempRandom;
    std::size_t cut = std::min(name.size(), room);
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return "." + name.substr(0, cut) + std::string(TempMark);
}

std::string RandomLetters() {
    static std::mt19937 random{std::random_device{}()};
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
    std::string text;
    for (std::size_t i = 0; i < TempRandom; ++i) text += Letters[pick(random)];
    return text;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary files that saves of `name` in `folder` left when they
// were killed: each of ours that no process holds under its lock.
void RemoveStaleTemps(const std::string& folder, const std::string& name) {
    const std::string prefix = TempPrefix(folder, name);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (entryName.size() == prefix.size() + TempRandom && entryName.starts_with(prefix))
            found.emplace_back(entryName);
    }
    ::closedir(dir);
    for (const std::string& entryName : found) {
        const std::string path = folder + "/" + entryName;
        // Never through a link, and never waiting on a pipe planted under our name.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            SameFile(held, named))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

// A temporary file of ours, open for writing and locked.
struct TempFile {
    std::string Path;
    int Fd = -1;
};

// Makes a new temporary file for `name` in `folder` (mode 0600 until it is
// finished). Returns 0 or an errno value.
int MakeTemp(const std::string& folder, const std::string& name, TempFile& temp) {
    const std::string prefix = folder + "/" + TempPrefix(folder, name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp.Path = prefix + RandomLetters();
        temp.Fd =
            ::open(temp.Path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (temp.Fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        // Locked at once; a save that removes stale files between the create
        // and the lock is seen by the name no longer naming this file.
        struct stat held {
        }, named{};
        if (::flock(temp.Fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(temp.Fd, &held) == 0 &&
            ::lstat(temp.Path.c_str(), &named) == 0 && SameFile(held, named))
            return 0;
        ::close(temp.Fd);
        temp.Fd = -1;
    }
    return EEXIST;
}

// Closes and removes a temporary file that is not used after all.
void DropTemp(TempFile& temp) {
    if (temp.Fd >= 0) {
        ::unlink(temp.Path.c_str());
        ::close(temp.Fd);
    }
    temp.Fd = -1;
}

// Writes `bytes` into the temporary file, gives it `mode` and flushes it.
// Returns 0 or an errno value.
int FillTemp(TempFile& temp, std::span<const std::uint8_t> bytes, mode_t mode) {
    int err = posix::WriteAll(temp.Fd, bytes, 0);
    if (err == 0 && ::fchmod(temp.Fd, mode) != 0) err = errno;
    if (err == 0 && ::fsync(temp.Fd) != 0) err = errno;
    return err;
}

// Flushes a folder, so that a rename in it is on disk. A folder that cannot
// be opened for reading (write and search rights only) cannot be flushed; the
// file is in place then all the same.
int FlushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno == EACCES ? 0 : errno;
    const int err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    const int closeErr = CloseChecked(fd);
    return err != 0 ? err : closeErr;
}

// ---------------------------------------------------------------------------
// Owners, groups and extended attributes

bool IsOneOfMyGroups(gid_t group) {
    if (group == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == group) return true;
    return false;
}

// A new file can carry the old file's owner and group: always as root; as a
// user, when the file is theirs and its group one of theirs.
bool CanKeepOwner(const struct stat& old) {
    if (::geteuid() == 0) return true;
    return old.st_uid == ::geteuid() && IsOneOfMyGroups(old.st_gid);
}

// Gives the new file the old file's owner and group. Returns 0 or an errno value.
int CopyOwner(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return errno;
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return 0;
    const uid_t owner = now.st_uid == old.st_uid ? static_cast<uid_t>(-1) : old.st_uid;
    return ::fchown(fd, owner, old.st_gid) == 0 ? 0 : errno;
}

// ---------------------------------------------------------------------------
// Kept versions: the backup and the versions found changed on disk

// Gives the finished temporary file `temp` the name `path`; when `mustBeNew`,
// only while that name is free, in one step. Returns 0 or an errno value
// (EEXIST: the name is taken).
int MoveIntoPlace(const std::string& temp, const std::string& path, bool mustBeNew) {
    if (!mustBeNew) return ::rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
    return posix::RenameNoReplace(temp, path);
}

// A copy of `old` (the contents of the file `status` describes) put under
// `path` by a temporary file renamed over it, or, `mustBeNew`, only onto a
// free name. Its owner, group and attributes are the old file's where they
// can be kept; where not, it is closed to everyone else. Returns 0 or an
// errno value.
int PutCopy(const std::string& path, const std::string& from, const struct stat& status,
            std::span<const std::uint8_t> old, bool mustBeNew) {
    const std::string folder = FolderOf(path);
    RemoveStaleTemps(folder, NameOf(path));
    TempFile temp;
    if (const int err = MakeTemp(folder, NameOf(path), temp); err != 0) return err;
    // Root keeps the owner and group; a user keeps the group when it is one of
    // theirs (a group-shared map saved by a member), and owns the copy.
    const bool groupKept = ::geteuid() == 0
                               ? CopyOwner(temp.Fd, status) == 0
                               : IsOneOfMyGroups(status.st_gid) &&
                                     ::fchown(temp.Fd, static_cast<uid_t>(-1), status.st_gid) == 0;
    mode_t mode = status.st_mode & 0777;  // never setuid or setgid
    if (!groupKept || CopyAttributes(from, temp.Fd) != 0) mode &= 0700;
    int err = FillTemp(temp, old, mode);
    if (err == 0) err = MoveIntoPlace(temp.Path, path, mustBeNew);
    if (err != 0) {
        DropTemp(temp);
        return err;
    }
    ::close(temp.Fd);
    return FlushFolder(folder);
}

// A copy put in `folder` ("" for the current one) under
// KeptVersionName(fileName, what, ...), on the first name of the series that
// is free. Returns its path, or "" with the errno value in `err`.
std::string PutNewCopy(const std::string& folder, const std::string& fileName,
                       std::string_view what, const std::string& from, const struct stat& status,
                       std::span<const std::uint8_t> bytes, int& err) {
    const std::string time = LocalTimeStamp();
    // Each name tried is a file that exists, so the series ends; the bound
    // only guards against a folder that answers every name with "exists".
    for (int copy = 1; copy <= 100000; ++copy) {
        const std::string name = KeptVersionName(fileName, what, time, copy);
        const std::string path = folder.empty() ? name : folder + "/" + name;
        err = PutCopy(path, from, status, bytes, true);
        if (err == 0) return path;
        if (err != EEXIST) return {};
    }
    return {};
}

// Keeps `bytes`, a version of the file `target`, under a name of its own
// that no save replaces: beside the file, or failing that in the rescue
// folder. Returns where, or "" when neither took it (`err` tells why).
std::string KeepVersion(const Target& target, std::string_view what,
                        std::span<const std::uint8_t> bytes, int& err) {
    const std::string name = NameOf(target.Path);
    // Named as the file is: "LEVEL1.MAP" keeps "LEVEL1-found-....MAP", no "./".
    const std::string beside =
        target.Path.find('/') == std::string::npos ? std::string() : FolderOf(target.Path);
    std::string kept = PutNewCopy(beside, name, what, target.Path, target.Status, bytes, err);
    if (!kept.empty()) return kept;
    const std::string rescue = RescueFolder();
    int rescueErr = 0;
    if (!rescue.empty())
        kept = PutNewCopy(rescue, name, what, target.Path, target.Status, bytes, rescueErr);
    return kept;
}

// The backup kept by a second name for the old file itself: a hard link made
// under a temporary name and renamed over the backup, so that an old backup
// is replaced in one step. Returns 0 or an errno value.
int LinkBackup(const std::string& file, const std::string& backup) {
    struct stat fileStatus {};
    struct stat backupStatus {};
    if (::lstat(file.c_str(), &fileStatus) == 0 && ::lstat(backup.c_str(), &backupStatus) == 0 &&
        SameFile(fileStatus, backupStatus))
        return 0;  // the backup is this file already (a save killed before its rename)
    const std::string folder = FolderOf(backup);
    const std::string prefix = folder + "/" + TempPrefix(folder, NameOf(backup));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = prefix + RandomLetters();
        if (::link(file.c_str(), temp.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        if (::rename(temp.c_str(), backup.c_str()) != 0) {
            const int err = errno;
            ::unlink(temp.c_str());
            return err;
        }
        return 0;
    }
    return EEXIST;
}

// Reads the whole open file from its start. Returns 0 or an errno value.
int ReadAll(int fd, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    std::uint8_t chunk[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        bytes.insert(bytes.end(), chunk, chunk + n);
        at += n;
    }
}

// Reads the whole file at `path` (never waiting on a pipe). Returns 0 or an errno value.
int ReadPath(const std::string& path, std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    const int err = ReadAll(fd, bytes);
    ::close(fd);
    return err;
}

// Keeps `old`, the version of `target` a run's first save replaces (read
// from the file when null), as the run's backup: beside it as its BackupName
// (by a hard link to the file itself when `mayLink`), or failing that in the
// rescue folder under a time-stamped name, so that a backup of another map
// of the same name is never replaced; a line on standard error says so.
// Returns where, or "".
std::string KeepBackup(const Target& target, bool mayLink, const std::vector<std::uint8_t>* old) {
    const std::string backup = BackupName(target.Path);
    int err = mayLink ? LinkBackup(target.Path, backup) : -1;
    if (err == 0) return backup;
    std::vector<std::uint8_t> read;
    if (old == nullptr && ReadPath(target.Path, read) == 0) old = &read;
    if (old == nullptr) {
        Tell("no backup of " + target.Path + " could be made: its old contents cannot be read");
        return {};
    }
    err = PutCopy(backup, target.Path, target.Status, *old, false);
    if (err == 0) return backup;
    const std::string rescue = RescueFolder();
    int rescueErr = 0;
    const std::string elsewhere = rescue.empty()
                                      ? std::string()
                                      : PutNewCopy(rescue, NameOf(backup), "backup", target.Path,
                                                   target.Status, *old, rescueErr);
    if (!elsewhere.empty()) {
        Tell("the backup of " + target.Path + " cannot be made beside it (" + Reason(err) +
             "); the version from before this run is kept in " + elsewhere);
        return elsewhere;
    }
    Tell("no backup of " + target.Path + " could be made (" + Reason(err) +
         "), neither beside it nor in the rescue folder");
    return {};
}

// What a document's save keeps before it replaces the file found at `target`
// (its contents `found`, null when they cannot be read): a version that
// another program wrote since the run last read or wrote the file, under a
// name of its own, and at the run's first save that changes the file the
// run's backup, which holds the version loaded. `mayLink`: the file itself
// is renamed away, so the backup may be a second name of it.
void KeepVersions(const Target& target, DocumentRecord& document,
                  const std::vector<std::uint8_t>* found, bool mayLink) {
    const bool changed = document.Stamp.Known && posix::StampOf(target.Status) != document.Stamp;
    if (changed) {
        int err = 0;
        const std::string kept =
            found == nullptr ? std::string() : KeepVersion(target, "found", *found, err);
        if (!kept.empty()) document.Found.push_back(kept);
        document.ChangedLine = ChangedOnDiskText(target.Path, kept, document.Written);
        Tell(document.ChangedLine);
        // Kept (or told lost) once: a save that fails and is tried again does not keep it twice.
        document.Stamp = posix::StampOf(target.Status);
    }
    if (document.BackupDone) return;
    document.BackupDone = true;
    if (!changed) {
        document.Backup = KeepBackup(target, mayLink, found);
    } else if (!document.Loaded.empty()) {
        // The version loaded is no longer on disk; the run still holds it.
        document.Backup = KeepBackup(target, false, &document.Loaded);
    }
}

// ---------------------------------------------------------------------------
// The record of an in-place save
//
// An in-place save changes the only copy of the file, so a kill in the middle
// could leave the new bytes followed by the old tail. Before the first byte
// changes, the old and the new contents are put whole in a record beside the
// file (or in the rescue folder), named for the file's device and inode and
// held under a lock while the save runs; the save removes it when done. A
// record that no one holds is what a killed save left: the next load or save
// of the file mends it (MendAt).

constexpr std::string_view RecordTitle = "mapedit unfinished in-place save\n";

std::string RecordName(const struct stat& file) {
    return ".mapedit-unfinished-" + std::to_string(file.st_dev) + "-" + std::to_string(file.st_ino);
}

// Where a record of the file may be: beside it, then the rescue folder.
std::vector<std::string> RecordPlaces(const Target& target) {
    std::vector<std::string> places = {FolderOf(target.Path)};
    const std::string rescue = ExistingRescueFolder();
    if (!rescue.empty() && rescue != places[0]) places.push_back(rescue);
    return places;
}

// A record being kept: its path and its open, locked descriptor.
struct SaveRecord {
    std::string Path;
    int Fd = -1;
};

// The record's bytes: a title, the numbers, the file's path, old, new.
std::vector<std::uint8_t> RecordBytes(const Target& target, const struct stat& file,
                                      std::span<const std::uint8_t> old,
                                      std::span<const std::uint8_t> bytes) {
    const std::string head = std::string(RecordTitle) + std::to_string(file.st_dev) + " " +
                             std::to_string(file.st_ino) + " " + std::to_string(old.size()) + " " +
                             std::to_string(bytes.size()) + " " +
                             std::to_string(target.Path.size()) + "\n" + target.Path;
    std::vector<std::uint8_t> record(head.begin(), head.end());
    record.insert(record.end(), old.begin(), old.end());
    record.insert(record.end(), bytes.begin(), bytes.end());
    return record;
}

// What a record holds, read back.
struct RecordContents {
    std::uint64_t Device = 0, Inode = 0;
    std::string Path;
    std::vector<std::uint8_t> Old, New;
};

bool ParseRecord(const std::vector<std::uint8_t>& record, RecordContents& contents) {
    const std::string_view text(reinterpret_cast<const char*>(record.data()), record.size());
    if (!text.starts_with(RecordTitle)) return false;
    const std::size_t lineEnd = text.find('\n', RecordTitle.size());
    if (lineEnd == std::string_view::npos) return false;
    const std::string numbers(text.substr(RecordTitle.size(), lineEnd - RecordTitle.size()));
    unsigned long long device = 0, inode = 0, oldSize = 0, newSize = 0, pathSize = 0;
    char end = 0;
    if (std::sscanf(numbers.c_str(), "%llu %llu %llu %llu %llu%c", &device, &inode, &oldSize,
                    &newSize, &pathSize, &end) != 5)
        return false;
    const std::size_t at = lineEnd + 1;
    const std::size_t left = record.size() - at;
    if (pathSize > left || oldSize > left || newSize > left || pathSize + oldSize + newSize != left)
        return false;
    contents.Device = device;
    contents.Inode = inode;
    contents.Path.assign(text.substr(at, pathSize));
    const auto oldStart = record.begin() + static_cast<std::ptrdiff_t>(at + pathSize);
    const auto newStart = oldStart + static_cast<std::ptrdiff_t>(oldSize);
    contents.Old.assign(oldStart, newStart);
    contents.New.assign(newStart, record.end());
    return true;
}

// Waits, a few seconds at most, for the lock of a record that a live save
// holds. Returns whether it is ours now.
bool LockRecord(int fd) {
    for (int wait = 0; wait < 500; ++wait) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        ::usleep(10000);
    }
    return false;
}

// Writes `bytes` over the open file from its start, cut to their length, flushed.
int Overwrite(int fd, std::span<const std::uint8_t> bytes) {
    int err = posix::WriteAll(fd, bytes, 0);
    if (err == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) err = errno;
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    return err;
}

// Mends what a killed in-place save of the file at `target` left, by the
// record it kept: a file holding the old or the new contents whole stays as
// it is; one holding neither (a mix) is kept under a name of its own and
// gets its old contents back. Each finding is told on standard error.
void MendAt(const Target& target) {
    const std::string name = RecordName(target.Status);
    for (const std::string& place : RecordPlaces(target)) {
        const std::string path = place + "/" + name;
        const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {
        }, named{};
        std::vector<std::uint8_t> record;
        RecordContents contents;
        if (!LockRecord(fd)) {
            Tell("a save of " + target.Path + " that is under way keeps its record in " + path +
                 "; it is left to that save");
        } else if (::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &named) != 0 ||
                   !SameFile(held, named)) {
            // The save finished and removed its record meanwhile.
        } else if (ReadAll(fd, record) != 0 || !ParseRecord(record, contents) ||
                   contents.Device != target.Status.st_dev ||
                   contents.Inode != target.Status.st_ino) {
            Tell("the record " + path + " of an unfinished save of " + target.Path +
                 " cannot be read; it is left as it is");
        } else {
            std::vector<std::uint8_t> now;
            const int file = ::open(target.Path.c_str(), O_RDWR | O_CLOEXEC);
            int err = file < 0 ? errno : ReadAll(file, now);
            const std::string start = "a save of " + target.Path + " in place was cut short";
            if (err == 0 && (now == contents.New || now == contents.Old)) {
                Tell(start +
                     (now == contents.New ? " after it was written whole"
                                          : " before it changed the file") +
                     "; the file holds its " + (now == contents.New ? "new" : "old") +
                     " version whole, and the save's record " + path + " is removed");
                ::unlink(path.c_str());
            } else if (err == 0) {
                int keptErr = 0;
                const std::string kept = KeepVersion(target, "unfinished", now, keptErr);
                err = Overwrite(file, contents.Old);
                if (err == 0) {
                    Tell(
                        start +
                        " and left it holding neither its old nor its new version; "
                        "its old version is put back from the save's record " +
                        path + " (now removed)" +
                        (kept.empty() ? std::string("") : ", and what it held is kept in " + kept));
                    ::unlink(path.c_str());
                }
            }
            if (err != 0) {
                Tell(start + ", and its old version cannot be put back (" + Reason(err) +
                     "); it is in the save's record " + path);
            }
            if (file >= 0) ::close(file);
        }
        ::close(fd);
    }
}

// Removes the record of a save that is over.
void EndRecord(SaveRecord& record) {
    if (record.Fd < 0) return;
    ::unlink(record.Path.c_str());
    ::close(record.Fd);
    record.Fd = -1;
}

// Keeps the record of an in-place save of the open file (`file` its status):
// beside it, or failing that in the rescue folder; whole and flushed before
// it takes its name, which must be free. Returns 0 or an errno value.
int StartRecord(const Target& target, const struct stat& file, std::span<const std::uint8_t> old,
                std::span<const std::uint8_t> bytes, SaveRecord& record) {
    const std::vector<std::uint8_t> contents = RecordBytes(target, file, old, bytes);
    const std::string name = RecordName(file);
    const std::string beside = FolderOf(target.Path);
    int err = 0;
    for (int tries = 0; tries < 2; ++tries) {
        // The rescue folder is made only when the file's own folder takes no record.
        const std::string place = tries == 0 ? beside : RescueFolder();
        if (place.empty() || (tries == 1 && place == beside)) break;
        RemoveStaleTemps(place, name);
        TempFile temp;
        err = MakeTemp(place, name, temp);
        if (err == 0) err = FillTemp(temp, contents, 0600);
        record.Path = place + "/" + name;
        if (err == 0) err = MoveIntoPlace(temp.Path, record.Path, true);
        if (err != 0) {
            DropTemp(temp);
            // A file size limit holds in every folder.
            if (err == EFBIG) break;
            continue;
        }
        // The lock goes with the record's name.
        record.Fd = temp.Fd;
        err = FlushFolder(place);
        if (err == 0) return 0;
        EndRecord(record);
    }
    return err;
}

// ---------------------------------------------------------------------------
// The three ways of writing

// The permission bits a file created now gets (0666 less the umask).
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

#ifdef MAPEDIT_TEST_HOOKS
// The test build's hook: with MAPEDIT_TEST_CLAIM_PAUSE set to P, a write of a
// name that must be new, its file made and flushed, says the name it is about
// to claim on the named pipe P.name and waits until the pipe P.go is opened
// and closed by the test. So a test can act at the one moment between the
// write and the claim (take the name itself, signal the program) without
// any race of timing. Signals that come meanwhile are noted as always.
void PauseBeforeClaim(const std::string& name) {
    const char* pause = std::getenv("MAPEDIT_TEST_CLAIM_PAUSE");
    if (pause == nullptr || *pause == '\0') return;
    const std::string told = std::string(pause) + ".name";
    const std::string go = std::string(pause) + ".go";
    int fd;
    while ((fd = ::open(told.c_str(), O_WRONLY | O_CLOEXEC)) < 0 && errno == EINTR) {}
    if (fd < 0) return;
    posix::WriteAll(fd, std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
    posix::WriteAll(fd, std::span(reinterpret_cast<const std::uint8_t*>("\n"), 1));
    ::close(fd);
    while ((fd = ::open(go.c_str(), O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR) {}
    if (fd < 0) return;
    // Until the test closes its end.
    for (;;) {
        char byte;
        const ssize_t got = ::read(fd, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
    }
    ::close(fd);
}
#endif

// What a document's save notes when it has written the file.
void NoteWritten(const WriteRequest& request, const struct stat& written) {
    if (request.Document == nullptr) return;
    request.Document->Stamp = posix::StampOf(written);
    request.Document->Written = true;
    // A new file has no version to keep; later saves of the run replace the run's own.
    request.Document->BackupDone = true;
}

// A name not yet taken: the file is made under a temporary name and then
// given its own, so that no one ever sees half of it.
int WriteNew(const Target& target, std::span<const std::uint8_t> bytes,
             const WriteRequest& request) {
    const std::string folder = FolderOf(target.Path);
    RemoveStaleTemps(folder, NameOf(target.Path));
    TempFile temp;
    if (const int err = MakeTemp(folder, NameOf(target.Path), temp); err != 0) return err;
    int err = FillTemp(temp, bytes, NewFileMode());
    struct stat written {};
    if (err == 0 && ::fstat(temp.Fd, &written) != 0) err = errno;
#ifdef MAPEDIT_TEST_HOOKS
    if (err == 0 && request.MustBeNew) PauseBeforeClaim(target.Path);
#endif
    if (err == 0) {
        // A name that must be new is taken only if still free, in one step:
        // the rename (or link) itself is the claim, so that of two writers
        // of one name at the same instant one gets it and the other is told.
        err = MoveIntoPlace(temp.Path, target.Path, request.MustBeNew);
    }
    if (err != 0) {
        DropTemp(temp);
        return err;
    }
    ::close(temp.Fd);
    NoteWritten(request, written);
    return FlushFolder(folder);
}

// A device or a pipe (a picture sent to a terminal or another program):
// simply written, for what it is stays as it was.
int WriteDevice(const Target& target, std::span<const std::uint8_t> bytes) {
    const int fd = ::open(target.Path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int err = posix::WriteAll(fd, bytes);
    const int closeErr = CloseChecked(fd);
    return err != 0 ? err : closeErr;
}

// A regular file that cannot be replaced by a new one (several hard links, a
// folder the user may not write, an owner or group that cannot be kept):
// written where it is, after its old contents are kept, first in the save's
// record (so that a kill at any moment is mended by the next load or save),
// and a document's in its backup. A write that fails puts them back.
int WriteInPlace(const Target& target, std::span<const std::uint8_t> bytes,
                 const WriteRequest& request) {
    bool readable = true;
    int fd = ::open(target.Path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        readable = false;
        fd = ::open(target.Path.c_str(), O_WRONLY | O_CLOEXEC);
    }
    if (fd < 0) return errno;
    struct stat before {};
    std::vector<std::uint8_t> old;
    int err = ::fstat(fd, &before) == 0 ? 0 : errno;
    if (err == 0 && readable) err = ReadAll(fd, old);
    if (err != 0) {
        ::close(fd);
        return err;
    }

    Target now = target;
    now.Status = before;
    if (request.Document != nullptr)
        KeepVersions(now, *request.Document, readable ? &old : nullptr, false);

    // Room for the new contents first where the file system can promise it,
    // so that a full disk is mostly found before a byte is changed.
    if (bytes.size() > old.size()) {
        err = posix::ReserveSpace(fd, bytes.size());
        if (err == ENOSPC || err == EDQUOT || err == EFBIG) {
            ::close(fd);
            return err;
        }
        err = 0;
    }

    SaveRecord record;
    if (readable) {
        err = StartRecord(target, before, old, bytes, record);
        if (err != 0) {
            // Without the record a kill could leave a mixed file: not written.
            Tell("no record of the save of " + target.Path + " in place can be kept (" +
                 Reason(err) + "), neither beside it nor in the rescue folder");
            ::close(fd);
            return err;
        }
    }

    err = Overwrite(fd, bytes);
    struct stat written {};
    if (err == 0 && ::fstat(fd, &written) != 0) err = errno;
    if (err != 0) {
        const bool putBack = readable && Overwrite(fd, old) == 0;
        ::close(fd);
        if (putBack) {
            EndRecord(record);
            Tell("writing " + target.Path + " in place failed (" + Reason(err) +
                 "); its old contents are put back");
        } else {
            // The record stays, so that the next load or save puts them back.
            Tell("writing " + target.Path + " in place failed (" + Reason(err) +
                 ") and its old contents could not be put back" +
                 (record.Fd < 0 ? std::string()
                                : "; they are in " + record.Path +
                                      ", and the next load or save puts them back"));
            if (record.Fd >= 0) ::close(record.Fd);
        }
        return err;
    }
    const int closeErr = CloseChecked(fd);
    EndRecord(record);
    if (closeErr != 0) return closeErr;
    NoteWritten(request, written);
    return 0;
}

// A regular file replaced by a new one beside it. `temp` is made and holds
// the old owner, group and attributes already; `found` is the file's
// contents, for a document (null when they cannot be read).
int ReplaceByRename(const Target& target, TempFile& temp, std::span<const std::uint8_t> bytes,
                    const WriteRequest& request, const std::vector<std::uint8_t>* found) {
    int err = FillTemp(temp, bytes, target.Status.st_mode & 07777);
    struct stat written {};
    if (err == 0 && ::fstat(temp.Fd, &written) != 0) err = errno;
    if (err != 0) {
        DropTemp(temp);
        return err;
    }

    if (request.Document != nullptr) KeepVersions(target, *request.Document, found, true);

    if (::rename(temp.Path.c_str(), target.Path.c_str()) != 0) {
        err = errno;
        DropTemp(temp);
        return err;
    }
    ::close(temp.Fd);
    temp.Fd = -1;
    NoteWritten(request, written);
    return FlushFolder(FolderOf(target.Path));
}

// SIGXFSZ would end the program at a file size limit; ignored, the write
// fails with EFBIG instead and becomes the report of a full disk. Set once,
// before main runs, in every program that links the write service (as the
// memory handler of run_error.cpp is).
[[maybe_unused]] const auto PreviousFileSizeHandler = std::signal(SIGXFSZ, SIG_IGN);

}  // namespace

int CheckLinks(std::string_view path) {
    Target target;
    const int err = FollowLinks(std::string(path), target, true);
    // Only the refusal counts here; the open that follows finds any other fault.
    return err == EACCES ? DosAccessDenied : 0;
}

bool posix::IsRefusedLink(const std::string& path) {
    Target target;
    return FollowLinks(path, target, false) == EACCES;
}

void MendUnfinishedSave(std::string_view path) {
    Target target;
    if (FollowLinks(ResolveFileName(path), target, false) != 0 || !target.Exists ||
        !S_ISREG(target.Status.st_mode))
        return;
    MendAt(target);
}

namespace {

// The write of WritePath, with errno values inside: 0, or the errno value of
// the failure, on `target.Path`.
int WriteTarget(const std::string& path, std::span<const std::uint8_t> bytes,
                const WriteRequest& request, Target& target) {
    if (request.MustBeNew) {
        // A name that must be new is never followed through a link either:
        // anything standing there (a file, a link, even one that leads
        // nowhere) has it taken. The claim itself is WriteNew's last step.
        if (const std::string planted = PlantedFolderLink(path); !planted.empty()) {
            struct stat status {};
            ::lstat(planted.c_str(), &status);
            TellRefused(planted, status.st_uid);
            return EACCES;
        }
        struct stat taken {};
        if (::lstat(path.c_str(), &taken) == 0) return EEXIST;
        if (errno != ENOENT) return errno;
        if (NameOf(path).empty()) return ENOENT;
        return WriteNew(target, bytes, request);
    }
    if (const int err = FollowLinks(path, target, true); err != 0) return err;
    // "" or a new name ending in '/' names no file that could be made.
    if (!target.Exists && NameOf(target.Path).empty()) return ENOENT;
    if (!target.Exists) return WriteNew(target, bytes, request);
    if (S_ISDIR(target.Status.st_mode)) return EISDIR;
    if (!S_ISREG(target.Status.st_mode)) return WriteDevice(target, bytes);

    // Replacing a file the user may not write is refused as DOS refused it,
    // although the folder might allow a rename over it.
    if (::faccessat(AT_FDCWD, target.Path.c_str(), W_OK, AT_EACCESS) != 0) return errno;

    // What killed saves left goes first: a backup's temporary name is a
    // second link to the map and would make it look hard-linked, and a cut
    // in-place save is mended before the file is read.
    const std::string folder = FolderOf(target.Path);
    RemoveStaleTemps(folder, NameOf(target.Path));
    RemoveStaleTemps(folder, NameOf(BackupName(target.Path)));
    MendAt(target);
    if (::lstat(target.Path.c_str(), &target.Status) != 0) return errno;
    if (!S_ISREG(target.Status.st_mode)) return EACCES;  // changed under us: refused

    // A document that holds these bytes already is left as it is, and so is its backup.
    std::vector<std::uint8_t> found;
    bool foundRead = false;
    if (request.Document != nullptr) {
        // Read when it may hold these bytes, or when it is another program's
        // version to keep: not a large file that the map merely replaces.
        const DocumentRecord& document = *request.Document;
        const bool changed =
            document.Stamp.Known && posix::StampOf(target.Status) != document.Stamp;
        if (changed || static_cast<std::size_t>(target.Status.st_size) == bytes.size())
            foundRead = ReadPath(target.Path, found) == 0;
        // Its stamp stays: had another program written these bytes, the
        // version loaded is still to be kept by the next save that changes it.
        if (foundRead && std::equal(found.begin(), found.end(), bytes.begin(), bytes.end())) {
            request.Document->LastWroteNothing = true;
            return 0;
        }
    }

    // A save killed between its backup's link and its rename leaves the
    // backup as a second name of the map; that link is ours, not the user's.
    nlink_t links = target.Status.st_nlink;
    struct stat backup {};
    if (links == 2 && ::lstat(BackupName(target.Path).c_str(), &backup) == 0 &&
        SameFile(backup, target.Status))
        links = 1;

    if (links == 1 && CanKeepOwner(target.Status)) {
        TempFile temp;
        const int err = MakeTemp(folder, NameOf(target.Path), temp);
        if (err == 0 && CopyOwner(temp.Fd, target.Status) == 0 &&
            CopyAttributes(target.Path, temp.Fd) == 0)
            return ReplaceByRename(target, temp, bytes, request, foundRead ? &found : nullptr);
        DropTemp(temp);
        // A folder the user may not write, or attributes that cannot be
        // carried: the file is written in place. Any other failure (a full
        // disk, a read-only medium) is reported with the old file whole.
        if (err != 0 && err != EACCES && err != EPERM) return err;
    }
    return WriteInPlace(target, bytes, request);
}

}  // namespace

int WritePath(std::string_view pathText, std::span<const std::uint8_t> bytes,
              const WriteRequest& request) {
    const std::string path(pathText);
    if (request.Document != nullptr) request.Document->LastWroteNothing = false;
    Target target;
    target.Path = path;
    const int err = WriteTarget(path, bytes, request, target);
    // The service's edge, the one place its errno values become DOS numbers.
    if (err == EEXIST && request.MustBeNew) return DosFileExists;
    return NumberFor(err, target.Path);
}

}  // namespace platform
