// The write service at the edges of a shared machine: links planted by
// other users, owners and groups and attributes kept, files that must be
// written in place, and the temporary files of killed saves. Other users are
// numeric ids in child processes; no account is made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/file_service.h"
#include "support/child_run.h"
#include "support/claim_pause.h"
#include "support/needs.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
// The child-process and temporary-folder helpers.
using namespace testing_support;

constexpr uid_t Planter = 1234;  // the other user
constexpr uid_t Victim = 1235;   // the user who saves
constexpr gid_t Shared = 2345;   // a group both may share

struct stat StatusOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// The output of a program run through the shell, or "" when it failed.
std::string Output(const std::string& command) {
    std::string text;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    return ::pclose(pipe) == 0 ? text : std::string();
}

std::string Attribute(const std::string& path, const char* name) {
    char value[256];
    const ssize_t n = ::lgetxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(n));
}

TEST(BackupName, ReplacesTheExtensionByBak) {
    struct Case {
        const char* path;
        const char* backup;
    };
    const Case cases[] = {
        {"LEVEL1.MAP", "LEVEL1.BAK"}, {"maps/LEVEL1.MAP", "maps/LEVEL1.BAK"},
        {"level1.map", "level1.BAK"}, {"LEVEL1", "LEVEL1.BAK"},
        {"LEVEL1.", "LEVEL1.BAK"},    {"my.maps/LEVEL1", "my.maps/LEVEL1.BAK"},
        {".hidden", ".hidden.BAK"},   {"a.b.map", "a.b.BAK"},
        {"OLD.BAK", "OLD.BAK.BAK"},   {"old.bak", "old.bak.BAK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::BackupName(c.path), c.backup);
    }
}

// In a sticky folder that everyone may write, a link of another user is not
// followed, for a save or a load, whoever asks; a link of the user's own or of
// the folder's owner is.
TEST(WritePath, PlantedLinkInASharedFolderIsRefusedForSaveAndLoad) {
    TempFolder folder;
    fs::permissions(folder.Path, fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    const std::string shared = folder / "shared";
    const std::string home = folder / "home";
    fs::create_directory(shared);
    fs::create_directory(home);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    PutFile(home + "/precious.txt", "precious");
    PutFile(home + "/own.map", "own");
    PutFile(home + "/root.map", "root's");
    fs::create_symlink("../home/precious.txt", shared + "/NEW.MAP");
    fs::create_symlink("../home/own.map", shared + "/OWN.MAP");
    fs::create_symlink("../home/root.map", shared + "/ROOT.MAP");
    fs::create_symlink("shared/NEW.MAP", folder / "via.map");
    fs::create_symlink("../home", shared + "/maps");
    bool owned = ::lchown((shared + "/NEW.MAP").c_str(), Planter, Planter) == 0 &&
                 ::lchown((shared + "/OWN.MAP").c_str(), Victim, Victim) == 0 &&
                 ::lchown((folder / "via.map").c_str(), Victim, Victim) == 0 &&
                 ::lchown((shared + "/maps").c_str(), Planter, Planter) == 0 &&
                 ::chown(home.c_str(), Victim, Victim) == 0;
    for (const char* name : {"precious.txt", "own.map", "root.map"})
        owned = owned && ::chown((home + "/" + name).c_str(), Victim, Victim) == 0;
    MAPEDIT_NEED(owned, "cannot give files to other users here (needs root)");

    struct Case {
        const char* name;
        std::string path;
        int number;  // for both the save and the load
        std::string target;
        std::string saved;  // what the target holds afterwards
        std::string link;   // the link a refusal names
    };
    const std::vector<Case> cases = {
        {"another user's link", shared + "/NEW.MAP", 5, home + "/precious.txt", "precious",
         shared + "/NEW.MAP"},
        {"a link of the user's leading to it", folder / "via.map", 5, home + "/precious.txt",
         "precious", shared + "/NEW.MAP"},
        {"another user's link to a folder", shared + "/maps/precious.txt", 5,
         home + "/precious.txt", "precious", shared + "/maps"},
        {"the user's own link", shared + "/OWN.MAP", 0, home + "/own.map", "new", ""},
        {"the folder owner's link", shared + "/ROOT.MAP", 0, home + "/root.map", "new", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildResult child = RunInChild([&] {
            if (!BecomeUser(Victim, Victim)) std::_Exit(SetupFailed);
            std::vector<std::uint8_t> bytes;
            const int load = platform::ReadWholeFile(c.path, bytes);
            const int save = platform::WritePath(c.path, Bytes("new"), {});
            std::printf("load %d save %d\n", load, save);
        });
        ASSERT_NE(child.ExitCode, SetupFailed);
        EXPECT_EQ(child.Out,
                  "load " + std::to_string(c.number) + " save " + std::to_string(c.number) + "\n");
        EXPECT_EQ(FileBytes(c.target), Bytes(c.saved));
        if (c.number != 0) {
            // Each refusal names the link, once for the load and once for the save.
            const std::size_t first = child.Err.find(c.link + " is a symbolic link");
            EXPECT_NE(first, std::string::npos) << child.Err;
            EXPECT_NE(child.Err.find(c.link, first + 1), std::string::npos) << child.Err;
        }
    }
    EXPECT_TRUE(fs::is_symlink(shared + "/NEW.MAP"));
    EXPECT_EQ(Entries(shared),
              (std::vector<std::string>{"NEW.MAP", "OWN.MAP", "ROOT.MAP", "maps"}));
}

// Who saves a file decides how it can be replaced; every way keeps the
// file's owner, group and mode.
TEST(WritePath, OwnerGroupAndModeAreKeptWhoeverSaves) {
    TempFolder folder;
    fs::permissions(folder.Path, fs::perms::all);
    const std::string open = folder / "open";
    const std::string sticky = folder / "sticky";
    fs::create_directory(open);
    fs::create_directory(sticky);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);

    struct Case {
        const char* name;
        std::string path;
        uid_t owner;
        gid_t group;
        mode_t mode;
        uid_t saver;   // 0: root
        bool renamed;  // replaced by a new file, not written in place
    };
    const std::vector<Case> cases = {
        {"root saves a user's file", open + "/user.map", Planter, Planter, 0640, 0, true},
        {"root saves another user's setuid file", open + "/setuid.map", Planter, Planter, 06777, 0,
         true},
        {"a member saves a group-shared file", open + "/group.map", Planter, Shared, 0660, Victim,
         false},
        {"a member saves their own file of the shared group", open + "/mine.map", Victim, Shared,
         0660, Victim, true},
        {"a user saves another's writable file in a sticky folder", sticky + "/theirs.map", Planter,
         Planter, 0666, Victim, false},
    };
    bool given = true;
    for (const Case& c : cases) {
        PutFile(c.path, "old " + c.path);
        given = given && ::chown(c.path.c_str(), c.owner, c.group) == 0 &&
                ::chmod(c.path.c_str(), c.mode) == 0;
    }
    MAPEDIT_NEED(given, "cannot give files to other users here (needs root)");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const struct stat before = StatusOf(c.path);
        const ChildResult child = RunInChild([&] {
            if (c.saver != 0 && !BecomeUser(c.saver, c.saver, {Shared})) std::_Exit(SetupFailed);
            std::_Exit(platform::WriteWholeFile(c.path, Bytes("new")));
        });
        ASSERT_NE(child.ExitCode, SetupFailed);
        EXPECT_EQ(child.ExitCode, 0) << child.Err;
        EXPECT_EQ(FileBytes(c.path), Bytes("new"));
        const struct stat after = StatusOf(c.path);
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        // A setuid or setgid bit may only stay on a file whose owner stayed.
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(after.st_ino != before.st_ino, c.renamed);
    }
    EXPECT_EQ(Entries(open),
              (std::vector<std::string>{"group.map", "mine.map", "setuid.map", "user.map"}));
    EXPECT_EQ(Entries(sticky), std::vector<std::string>{"theirs.map"});
}

// Extended attributes and POSIX ACLs come along to the new file; the ACL is
// set and read by the system's own tools.
TEST(WritePath, AttributesAndAclsAreKept) {
    TempFolder folder;
    const std::string path = folder / "user.map";
    PutFile(path, "old");
    MAPEDIT_NEED(::chown(path.c_str(), Planter, Planter) == 0,
                 "cannot give files to other users here (needs root)");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(::setxattr(path.c_str(), "user.mapedit-note", "kept", 4, 0), 0);
    const std::string acl = "getfacl --omit-header --numeric --absolute-names '" + path + "'";
    MAPEDIT_NEED(std::system(("setfacl -m u:4321:r '" + path + "'").c_str()) == 0,
                 "setfacl (Debian's acl package) is not installed");
    const std::string aclBefore = Output(acl);
    ASSERT_NE(aclBefore.find("user:4321:r--"), std::string::npos) << aclBefore;
    const struct stat before = StatusOf(path);

    ASSERT_EQ(platform::WriteWholeFile(path, Bytes("new")), 0);
    const struct stat after = StatusOf(path);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a new file";
    EXPECT_EQ(FileBytes(path), Bytes("new"));
    EXPECT_EQ(after.st_uid, Planter);
    EXPECT_EQ(after.st_gid, Planter);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(Attribute(path, "user.mapedit-note"), "kept");
    EXPECT_EQ(Output(acl), aclBefore);
}

// A file the user may write in a folder they may not: written where it is.
TEST(WritePath, FileInAClosedFolderIsWrittenInPlace) {
    TempFolder folder;
    fs::permissions(folder.Path, fs::perms::all);
    const std::string closed = folder / "closed";
    fs::create_directory(closed);
    const std::string path = closed + "/inside.map";
    PutFile(path, "a longer old content");
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
    // The other user's data folder, for the record of the save in place: in
    // the test's folder, never the machine's TMPDIR or root's home.
    const std::string data = folder / "data";
    fs::create_directory(data);
    fs::permissions(data, fs::perms::all);
    const struct stat before = StatusOf(path);
    const ChildResult child = RunInChild([&] {
        if (!BecomeUser(Planter, Planter)) std::_Exit(SetupFailed);
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        std::_Exit(platform::WriteWholeFile(path, Bytes("new")));
    });
    MAPEDIT_NEED(child.ExitCode != SetupFailed, "cannot run as another user here (needs root)");
    EXPECT_EQ(child.ExitCode, 0) << child.Err;
    EXPECT_EQ(FileBytes(path), Bytes("new"));
    EXPECT_EQ(StatusOf(path).st_ino, before.st_ino);
    EXPECT_EQ(Entries(closed), std::vector<std::string>{"inside.map"});
}

// Temporary files of killed saves are removed by the next save of the same
// target, unless a live process holds one; nothing else is touched.
TEST(WritePath, StaleTemporaryFilesGoLockedOnesStay) {
    TempFolder folder;
    const std::string path = folder / "old.map";
    PutFile(path, "old");
    const std::vector<std::string> kept = {
        ".old.map.mapedit-BBBBBB",    // held by a live process
        ".other.map.mapedit-CCCCCC",  // another target's
        ".old.map.mapedit-DDDDDDD",   // not a name of ours
        ".old.map.tmp",
    };
    for (const std::string& name : kept) PutFile(folder / name, "x");
    PutFile(folder / ".old.map.mapedit-AAAAAA", "left by a killed save");

    // The holder locks its file as a save would, then waits for its pipe to close.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    std::fflush(nullptr);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::close(ready[0]);
        ::close(done[1]);
        const int fd = ::open((folder / kept[0]).c_str(), O_RDWR);
        const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)::write(ready[1], &ok, 1);
        char byte;
        (void)::read(done[0], &byte, 1);
        std::_Exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char ok = 'n';
    EXPECT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');

    const int number = platform::WriteWholeFile(path, Bytes("new"));
    const std::vector<std::string> entries = Entries(folder.Path);
    ::close(done[1]);
    ::close(ready[0]);
    int status = 0;
    ::waitpid(holder, &status, 0);

    EXPECT_EQ(number, 0);
    std::vector<std::string> expected = kept;
    expected.push_back("old.map");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries, expected);
}

// A name of the longest length a folder takes still gets its temporary file.
TEST(WritePath, LongestNameWorks) {
    TempFolder folder;
    const std::string name = std::string(251, 'n') + ".png";
    ASSERT_EQ(name.size(), 255u);
    const std::string path = folder / name;
    ASSERT_EQ(platform::WritePath(path, Bytes("first"), {}), 0);
    ASSERT_EQ(platform::WritePath(path, Bytes("second"), {}), 0);
    EXPECT_EQ(FileBytes(path), Bytes("second"));
    EXPECT_EQ(Entries(folder.Path), std::vector<std::string>{name});
}

// A link to the program's own standard output, as /dev/stdout is: the bytes
// go down the pipe behind it, and the link stays.
TEST(WritePath, LinkToStandardOutputWritesThePipe) {
    TempFolder folder;
    const std::string link = folder / "out.png";
    fs::create_symlink("/proc/self/fd/1", link);
    const ChildResult child = RunInChild([&] {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) std::_Exit(SetupFailed);
        const pid_t writer = ::fork();
        if (writer == 0) {
            ::dup2(pipeEnds[1], 1);
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
            std::_Exit(platform::WritePath(link, Bytes("picture bytes"), {}));
        }
        ::close(pipeEnds[1]);
        char buffer[64];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        int status = 0;
        ::waitpid(writer, &status, 0);
        std::printf("%d %s", WEXITSTATUS(status),
                    std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0).c_str());
    });
    EXPECT_EQ(child.Out, "0 picture bytes");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Entries(folder.Path), std::vector<std::string>{"out.png"});
}

TEST(WritePath, NameThatMustBeNewIsNeverReplaced) {
    TempFolder folder;
    PutFile(folder / "taken.png", "the user's own");
    fs::create_symlink("nowhere.png", folder / "link.png");
    platform::WriteRequest request;
    request.MustBeNew = true;
    EXPECT_EQ(platform::WritePath(folder / "taken.png", Bytes("new"), request), 80);
    EXPECT_EQ(platform::WritePath(folder / "link.png", Bytes("new"), request), 80);
    EXPECT_EQ(platform::WritePath(folder / "free.png", Bytes("new"), request), 0);
    EXPECT_EQ(FileBytes(folder / "taken.png"), Bytes("the user's own"));
    EXPECT_EQ(FileBytes(folder / "free.png"), Bytes("new"));
    EXPECT_EQ(Entries(folder.Path),
              (std::vector<std::string>{"free.png", "link.png", "taken.png"}));
}

// The DOS number of a failure is told by the file the link leads to, not by
// the link: a missing folder there is "path not found" (3), a folder in the
// way of a file "access denied" (5), a cycle of links "path not found" (3).
TEST(WritePath, AFailureThroughALinkIsNumberedByWhereTheLinkLeads) {
    TempFolder folder;
    fs::create_directory(folder / "a-folder");
    fs::create_symlink("no-such-folder/picture.png", folder / "to-no-folder.png");
    fs::create_symlink("a-folder", folder / "to-a-folder.png");
    fs::create_symlink("loop-2.png", folder / "loop-1.png");
    fs::create_symlink("loop-1.png", folder / "loop-2.png");
    struct Case {
        const char* Name;
        const char* Path;
        int Number;
    };
    const Case cases[] = {
        {"a link into a folder that does not exist", "to-no-folder.png", 3},
        {"a link to a folder", "to-a-folder.png", 5},
        {"a cycle of links", "loop-1.png", 3},
        {"a folder of its own that does not exist", "no-such-folder/picture.png", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(platform::WritePath(folder / c.Path, Bytes("new"), {}), c.Number);
    }
    EXPECT_EQ(Entries(folder.Path),
              (std::vector<std::string>{"a-folder", "loop-1.png", "loop-2.png", "to-a-folder.png",
                                        "to-no-folder.png"}));
    EXPECT_TRUE(Entries(folder / "a-folder").empty());
}

// Another writer takes the name at the one moment between this write's file
// being made and its claim: the claim itself refuses, nothing is replaced,
// and no temporary file is left.
TEST(WritePath, ANameTakenJustBeforeItsClaimIsLeftAlone) {
#ifndef MAPEDIT_TEST_HOOKS
    MAPEDIT_NEED(false, "built without MAPEDIT_TEST_HOOKS");
#else
    TempFolder folder;
    fs::create_directory(folder / "out");
    ClaimPause pause;
    ASSERT_TRUE(pause.Make(folder / "pause"));
    ASSERT_EQ(::setenv("MAPEDIT_TEST_CLAIM_PAUSE", pause.Base.c_str(), 1), 0);
    const std::string name = folder / "out/COPY.MAP";
    int number = -1;
    std::thread writer([&] {
        platform::WriteRequest request;
        request.MustBeNew = true;
        number = platform::WritePath(name, Bytes("mine"), request);
    });
    const std::string told = pause.WaitForClaim();
    // The file is made and waits under its temporary name only.
    const std::vector<std::string> waiting = Entries(folder / "out");
    PutFile(name, "the other one's");
    const bool released = pause.Release();
    writer.join();
    ::unsetenv("MAPEDIT_TEST_CLAIM_PAUSE");
    ASSERT_TRUE(released);
    EXPECT_EQ(told, name);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_TRUE(waiting[0].starts_with(".COPY.MAP.mapedit-")) << waiting[0];
    EXPECT_EQ(number, 80);
    EXPECT_EQ(FileBytes(name), Bytes("the other one's"));
    EXPECT_EQ(Entries(folder / "out"), std::vector<std::string>{"COPY.MAP"});
#endif
}

}  // namespace
