// The file service: DOS names on Linux, DOS error numbers, and the save that
// replaces a file without ever destroying it.
#include "platform/files/file_service.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/needs.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
// The child-process and temporary-folder helpers.
using namespace testing_support;

TEST(DosErrorFromErrno, MapsTheSystemErrorsToDosNumbers) {
    // Several system errors share one DOS number. The three ways to run out of room, ENOSPC,
    // EDQUOT and EFBIG, all give 101, and the tests below for a full device, a size limit and a
    // loop of links rest on these rows.
    const std::vector<std::pair<int, int>> cases = {
        {0, 0},       {ENOENT, 2},  {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3},    {EMFILE, 4},
        {ENFILE, 4},  {EACCES, 5},  {EPERM, 5},   {EISDIR, 5},       {ENOSPC, 101}, {EDQUOT, 101},
        {EFBIG, 101}, {EROFS, 150}, {ENXIO, 152}, {EIO, 162},        {EINVAL, 162}, {EBADF, 162},
    };
    for (const auto& [err, number] : cases) {
        SCOPED_TRACE(err);
        EXPECT_EQ(platform::DosErrorFromErrno(err), number);
    }
}

// Resolving names works relative to the current folder, so these run inside one.
class FileNames : public ::testing::Test {
protected:
    // The current folder belongs to the whole process, so it is saved here and put back in
    // `TearDown`. The last three files differ only in case, which needs a file system that tells
    // such names apart.
    void SetUp() override {
        previous = fs::current_path();
        fs::current_path(folder.Path);
        fs::create_directories("Maps/Level1");
        PutFile("Maps/Level1/CAVE.MAP", "cave");
        PutFile("lower.map", "lower");
        PutFile("Twin.map", "upper T");
        PutFile("twin.map", "lower t");
        PutFile("TWIN.MAP", "all upper");
    }
    // `TearDown` runs before the fixture's members are destroyed, so the process has already left
    // the folder when `folder` goes.
    void TearDown() override { fs::current_path(previous); }

    TempFolder folder;
    fs::path previous;
};

TEST_F(FileNames, ResolveLikeDos) {
    // The one `y` is the 80th character. A name cut to 79 loses just that letter, so a cut in the
    // wrong place shows.
    const std::string long80 = std::string(79, 'x') + "y";
    struct Case {
        const char* name;
        std::string typed;
        std::string path;
    };
    // `tWiN.MaP` fits three files and none exactly. `TWIN.MAP` wins because a capital `W` sorts
    // before a small one, while `twin.map` is taken as it stands although `TWIN.MAP` sorts first.
    // With dot folders, only the real names between them change spelling.
    const std::vector<Case> cases = {
        {"exact name", "lower.map", "lower.map"},
        {"case ignored", "LOWER.MAP", "lower.map"},
        {"each folder matched ignoring case", "maps/LEVEL1/cave.map", "Maps/Level1/CAVE.MAP"},
        {"backslash separators", "MAPS\\level1\\Cave.Map", "Maps/Level1/CAVE.MAP"},
        {"trailing blanks dropped", "lower.map   ", "lower.map"},
        {"leading blanks kept", " lower.map", " lower.map"},
        {"an exact spelling wins", "twin.map", "twin.map"},
        {"several matches: first in byte order", "tWiN.MaP", "TWIN.MAP"},
        {"no match stays as spelt", "New.Map", "New.Map"},
        {"no match in a matched folder", "MAPS\\New.Map", "Maps/New.Map"},
        {"dot folders kept", ".\\maps\\..\\LOWER.MAP", "./Maps/../lower.map"},
        {"empty name", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::ResolveFileName(c.typed), c.path);
    }
    // A path is used whole, however long; only a typed name is cut, to the
    // first 79 characters that DOS opened.
    EXPECT_EQ(platform::ResolveFileName(long80), long80);
    // The folder is matched to `Maps` and the two blanks are dropped, but the 80-character name
    // stays whole. No such file exists, so its own spelling is kept.
    EXPECT_EQ(platform::ResolveFileName("MAPS\\" + long80 + "  "), "Maps/" + long80);
    // An absolute path begins at the root, not at the current folder. The temporary folder's part
    // must come back unchanged while the names below it take their spelling from the disk.
    const std::string absolute = (folder.Path / "maps/level1/cave.map").string();
    EXPECT_EQ(platform::ResolveFileName(absolute), (folder.Path / "Maps/Level1/CAVE.MAP").string());
    EXPECT_EQ(platform::TypedNamePath(long80), std::string(79, 'x'));
    // The 79 characters are counted over the whole typed name, folder included: 5 for `MAPS\`
    // leave 74 of the file name.
    EXPECT_EQ(platform::TypedNamePath("MAPS\\" + long80), "MAPS\\" + std::string(74, 'x'));
    // This name has 11 characters, so nothing is cut and its blanks stay. Dropping them is the
    // work of `ResolveFileName`, as the combined call on the next line shows.
    EXPECT_EQ(platform::TypedNamePath("lower.map  "), "lower.map  ");
    EXPECT_EQ(platform::ResolveFileName(platform::TypedNamePath("LOWER.MAP  ")), "lower.map");
}

TEST_F(FileNames, MatchedNameIsReadAndWrittenBack) {
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(platform::ReadWholeFile("MAPS\\LEVEL1\\CAVE.MAP  ", bytes), 0);
    EXPECT_EQ(bytes, Bytes("cave"));
    ASSERT_EQ(platform::WriteWholeFile("maps\\level1\\cave.map", Bytes("new cave")), 0);
    EXPECT_EQ(FileBytes("Maps/Level1/CAVE.MAP"), Bytes("new cave"));
    // A write that did not match the name first would have left a second file, `cave.map`, beside
    // this one. The single entry also shows that no temporary file remains.
    EXPECT_EQ(Entries("Maps/Level1"), std::vector<std::string>{"CAVE.MAP"});
}

TEST(ReadWholeFile, ReadsEveryByte) {
    TempFolder folder;
    // The length is given because the text holds a zero byte, where a plain literal would end. The
    // carriage return, the byte 0x1A and the byte 0xFF must also pass through unchanged.
    const std::string text("1 2\r\n\x1a\0\xff tail", 12);
    PutFile(folder / "a.map", text);
    PutFile(folder / "empty.map", "");
    // The vector starts with contents of its own, so a read that appended to it instead of
    // replacing it would fail. The empty file then has to clear what the first read left.
    std::vector<std::uint8_t> bytes{1, 2, 3};
    ASSERT_EQ(platform::ReadWholeFile(folder / "a.map", bytes), 0);
    EXPECT_EQ(bytes, Bytes(text));
    ASSERT_EQ(platform::ReadWholeFile(folder / "empty.map", bytes), 0);
    EXPECT_TRUE(bytes.empty());

    // Larger than one read of the service.
    std::string large(300000, 'q');
    // One odd byte well inside the file shows a block that was lost, repeated or put in the wrong
    // place, which a run of equal letters would hide.
    large[123456] = '!';
    PutFile(folder / "large.map", large);
    ASSERT_EQ(platform::ReadWholeFile(folder / "large.map", bytes), 0);
    EXPECT_EQ(bytes, Bytes(large));
}

TEST(ReadWholeFile, FailuresGiveTheirDosNumbers) {
    TempFolder folder;
    PutFile(folder / "file.map", "x");
    fs::create_directory(folder / "folder.map");
    struct Case {
        const char* name;
        std::string path;
        int number;
    };
    // The system reports ENOENT both for a missing file and for a missing folder on the way to it.
    // The service has to tell the two apart to give 2 for the first and 3 for the second.
    const std::vector<Case> cases = {
        {"missing file", folder / "none.map", 2},
        {"missing folder", folder / "none/x.map", 3},
        {"a file used as a folder", folder / "file.map/x.map", 3},
        {"a directory", folder / "folder.map", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(platform::ReadWholeFile(c.path, bytes), c.number);
    }
}

TEST(ReadWholeFile, NoPermissionIsAccessDenied) {
    TempFolder folder;
    PutFile(folder / "secret.map", "x");
    fs::permissions(folder / "secret.map", fs::perms::none);
    fs::permissions(folder.Path, fs::perms::all);  // "nobody" must reach the file
    // Permission bits do not hold root back, so the read runs as another user. It runs in a child
    // because the test process must keep its own rights for the tests that follow.
    const ChildResult child = RunInChild([&] {
        if (!testing_support::DropRoot()) std::_Exit(SetupFailed);
        std::vector<std::uint8_t> bytes;
        // The DOS number travels back as the exit code. An exit status keeps only 8 bits, and the
        // largest number in the errno table, 162, fits in them.
        std::_Exit(platform::ReadWholeFile(folder / "secret.map", bytes));
    });
    MAPEDIT_NEED(child.ExitCode != SetupFailed, "cannot run as another user here");
    EXPECT_EQ(child.ExitCode, 5);
}

TEST(WriteWholeFile, NewFileGetsTheUsualPermissions) {
    TempFolder folder;
    // The mask takes group write and all rights of others away from the usual 0666, which leaves
    // 0640. The result is checked only after the old mask is back, since a failed ASSERT would
    // return and leave the mask changed for later tests.
    const mode_t oldMask = ::umask(027);
    const int result = platform::WriteWholeFile(folder / "new.map", Bytes("abc"));
    ::umask(oldMask);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(FileBytes(folder / "new.map"), Bytes("abc"));
    struct stat st;
    ASSERT_EQ(::stat((folder / "new.map").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(folder.Path), std::vector<std::string>{"new.map"});
}

TEST(WriteWholeFile, ReplacesAFileKeepingItsPermissions) {
    TempFolder folder;
    const std::string path = folder / "old.map";
    // The old content is longer than the new, so a write over it that did not shorten the file
    // would leave a tail behind.
    PutFile(path, "a much longer old content than the new one");
    // 0604 is a mode that a newly made file would hardly get by itself, so finding it afterwards
    // means that it was carried over from the old file.
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    ASSERT_EQ(platform::WriteWholeFile(path, Bytes("new")), 0);
    EXPECT_EQ(FileBytes(path), Bytes("new"));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(Entries(folder.Path), std::vector<std::string>{"old.map"});

    // Saving no bytes is a valid save. It must leave an empty file, not skip the write and keep
    // the content from before.
    ASSERT_EQ(platform::WriteWholeFile(path, {}), 0);
    EXPECT_TRUE(FileBytes(path).empty());
}

TEST(WriteWholeFile, SymbolicLinksAreFollowedAndKept) {
    TempFolder folder;
    fs::create_directory(folder / "data");
    PutFile(folder / "data/real.map", "old");
    // A relative link is read from the folder that holds the link, not from the current folder.
    // The one inside `data` therefore leads to `data/later.map`.
    fs::create_symlink("data/real.map", folder / "relative.map");
    fs::create_symlink(folder / "relative.map", folder / "chain.map");
    fs::create_symlink("later.map", folder / "data/dangling.map");

    struct Case {
        const char* name;
        std::string link;
        std::string target;
    };
    const std::vector<Case> cases = {
        {"relative link", folder / "relative.map", folder / "data/real.map"},
        {"link to a link", folder / "chain.map", folder / "data/real.map"},
        {"dangling link makes its target", folder / "data/dangling.map", folder / "data/later.map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases end at the same file, so each writes its own text. Otherwise the
        // second could pass on what the first had left there.
        const std::vector<std::uint8_t> content = Bytes(std::string("saved through ") + c.name);
        ASSERT_EQ(platform::WriteWholeFile(c.link, content), 0);
        // Renaming a new file onto the link's own name would turn the link into a plain file and
        // leave the target old. The link must still be a link, and the bytes must be in the file
        // it leads to.
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(FileBytes(c.target), content);
        EXPECT_FALSE(fs::is_symlink(c.target));
    }
    EXPECT_EQ(Entries(folder / "data"),
              (std::vector<std::string>{"dangling.map", "later.map", "real.map"}));
    EXPECT_EQ(Entries(folder.Path),
              (std::vector<std::string>{"chain.map", "data", "relative.map"}));

    // The two links point at each other, so following them never reaches a file. The system's
    // ELOOP for this becomes 3.
    fs::create_symlink("loop2.map", folder / "loop1.map");
    fs::create_symlink("loop1.map", folder / "loop2.map");
    EXPECT_EQ(platform::WriteWholeFile(folder / "loop1.map", Bytes("x")), 3);
}

TEST(WriteWholeFile, HardLinkedFileIsWrittenInPlace) {
    TempFolder folder;
    PutFile(folder / "one.map", "old content");
    fs::create_hard_link(folder / "one.map", folder / "two.map");
    struct stat before, after;
    ASSERT_EQ(::stat((folder / "one.map").c_str(), &before), 0);
    ASSERT_EQ(platform::WriteWholeFile(folder / "one.map", Bytes("new")), 0);
    ASSERT_EQ(::stat((folder / "one.map").c_str(), &after), 0);
    // A new file renamed over `one.map` would have another inode, and `two.map` would keep the old
    // content. The same inode, a link count still at 2 and the new text under the second name
    // together show a write in place.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(FileBytes(folder / "two.map"), Bytes("new"));
    EXPECT_EQ(Entries(folder.Path), (std::vector<std::string>{"one.map", "two.map"}));
}

// The kernel's null and full devices, as nodes of the test's own folder.
TEST(WriteWholeFile, DevicesAreWrittenInPlace) {
    TempFolder folder;
    const std::string null = folder / "null";
    const std::string full = folder / "full";
    MAPEDIT_NEED(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                     ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0,
                 "cannot make device nodes here (needs root)");
    EXPECT_EQ(platform::WriteWholeFile(null, Bytes("discarded")), 0);
    // Renaming a file over the node would also report success, but would leave a regular file in
    // its place. The node must still be a device after the write, whether that worked or failed.
    EXPECT_TRUE(fs::is_character_file(null));
    // The full device answers a write with ENOSPC, which gives 101.
    EXPECT_EQ(platform::WriteWholeFile(full, Bytes("no room")), 101);
    EXPECT_TRUE(fs::is_character_file(full));
    EXPECT_EQ(Entries(folder.Path), (std::vector<std::string>{"full", "null"}));
}

TEST(WriteWholeFile, FailuresGiveTheirDosNumbers) {
    TempFolder folder;
    PutFile(folder / "file.map", "x");
    fs::create_directory(folder / "folder.map");
    struct Case {
        const char* name;
        std::string path;
        int number;
    };
    const std::vector<Case> cases = {
        {"missing folder", folder / "none/x.map", 3},
        {"a file used as a folder", folder / "file.map/x.map", 3},
        {"a directory", folder / "folder.map", 5},
        {"a name ending in a separator", folder / "new/", 3},
        {"empty name", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::WriteWholeFile(c.path, Bytes("data")), c.number);
    }
    // A refused save must leave the folder as it was: nothing replaced, and neither a new file nor
    // a temporary one left behind.
    EXPECT_TRUE(fs::is_directory(folder / "folder.map"));
    EXPECT_EQ(Entries(folder.Path), (std::vector<std::string>{"file.map", "folder.map"}));
}

// Cases that need the rights of an ordinary user.
TEST(WriteWholeFile, NoPermissionIsAccessDeniedAndChangesNothing) {
    TempFolder folder;
    fs::create_directory(folder / "open");
    fs::create_directory(folder / "closed");
    PutFile(folder / "open/readonly.map", "old readonly");
    PutFile(folder / "closed/inside.map", "old inside");
    fs::permissions(folder.Path, fs::perms::all);
    fs::permissions(folder / "open", fs::perms::all);
    // Replacing a file by a rename needs write permission only on its folder, which is open here.
    // The system would let that pass, so the service has to respect the file's own read-only mode
    // to give 5.
    fs::permissions(folder / "open/readonly.map",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder may be listed and entered but not written. The new name can be looked up, and the
    // save fails only when it tries to create the file.
    fs::permissions(folder / "closed", fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(folder / "closed/inside.map", fs::perms::all);

    struct Case {
        const char* name;
        std::string path;
        std::string old;
    };
    const std::vector<Case> cases = {
        {"a read-only file in a folder open to all", folder / "open/readonly.map", "old readonly"},
        {"a new file in a folder the user may not write", folder / "closed/new.map", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildResult child = RunInChild([&] {
            if (!testing_support::DropRoot()) std::_Exit(SetupFailed);
            std::_Exit(platform::WriteWholeFile(c.path, Bytes("new")));
        });
        MAPEDIT_NEED(child.ExitCode != SetupFailed, "cannot run as another user here");
        EXPECT_EQ(child.ExitCode, 5);
        // An empty `old` marks the case where no file existed before. There is no content to
        // compare there, and the folder listings below show that none was made.
        if (!c.old.empty()) {
            EXPECT_EQ(FileBytes(c.path), Bytes(c.old));
        }
    }
    EXPECT_EQ(Entries(folder / "open"), std::vector<std::string>{"readonly.map"});
    EXPECT_EQ(Entries(folder / "closed"), std::vector<std::string>{"inside.map"});
}

// A read-only medium: the folder mounted read-only in the child's own mount namespace.
TEST(WriteWholeFile, ReadOnlyMediumIsWriteProtected) {
    TempFolder folder;
    fs::create_directory(folder / "medium");
    PutFile(folder / "medium/old.map", "old");
    const std::string medium = folder / "medium";
    const ChildResult child = RunInChild([&] {
        // The folder is first bound onto itself to make it a mount of its own and then remounted,
        // because a plain bind ignores the read-only flag. In private mounts this stays out of the
        // rest of the system's sight.
        if (!testing_support::EnterPrivateMounts(folder.Path) ||
            ::mount(medium.c_str(), medium.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, medium.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) !=
                0)
            std::_Exit(SetupFailed);
        // Both calls run before either is judged. An existing file and a new one may take
        // different ways through the service, and each has to report EROFS as 150.
        const int replace = platform::WriteWholeFile(medium + "/old.map", Bytes("new"));
        const int create = platform::WriteWholeFile(medium + "/new.map", Bytes("new"));
        std::_Exit(replace == 150 && create == 150 ? 0 : 1);
    });
    MAPEDIT_NEED(child.ExitCode != SetupFailed,
                 "cannot make a private read-only mount here (needs root)");
    EXPECT_EQ(child.ExitCode, 0) << "both a replaced and a new file must give 150";
    EXPECT_EQ(FileBytes(folder / "medium/old.map"), Bytes("old"));
    EXPECT_EQ(Entries(folder / "medium"), std::vector<std::string>{"old.map"});
}

// A file-size limit makes every write past it fail with EFBIG, as a full
// disk does: the service itself keeps SIGXFSZ from ending the program.
TEST(WriteWholeFile, FileSizeLimitIsDiskFull) {
    TempFolder folder;
    const std::string path = folder / "old.map";
    PutFile(path, "old");
    const ChildResult child = RunInChild([&] {
        // Of the 10000 bytes only the first 4096 fit, so the save fails after part of the data has
        // been written. The limit holds for a whole process, which is why it is set in a child.
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(SetupFailed);
        std::_Exit(platform::WriteWholeFile(path, std::vector<std::uint8_t>(10000, 'x')));
    });
    // Lowering a limit needs no special rights, so a setup that fails here counts as a failure of
    // the test, unlike the cases above that need root.
    ASSERT_NE(child.ExitCode, SetupFailed);
    EXPECT_EQ(child.ExitCode, 101);
    // The old content can survive a half-done write only if the new bytes went to another file
    // first. The listing then shows that this partial file was removed.
    EXPECT_EQ(FileBytes(path), Bytes("old"));
    EXPECT_EQ(Entries(folder.Path), std::vector<std::string>{"old.map"});
}

}  // namespace

namespace {

TEST(ReadFileStart, ReadsNoFurtherThanAskedAndSaysWhetherMoreIsLeft) {
    TempFolder folder;
    PutFile(folder / "ten", "0123456789");
    struct Case {
        std::size_t max;
        std::string bytes;
        bool more;
    };
    // Asking for 10 of 10 bytes is the telling case: the buffer is full, yet nothing is left, so a
    // full buffer alone does not mean more. Asking for 0 reads nothing but still has to report
    // that the file is not empty.
    for (const Case& c : {Case{4, "0123", true}, Case{10, "0123456789", false},
                          Case{11, "0123456789", false}, Case{0, "", true}}) {
        SCOPED_TRACE(c.max);
        std::vector<std::uint8_t> bytes;
        const platform::FileRead read = platform::ReadFileStart(folder / "ten", c.max, bytes);
        EXPECT_EQ(read.Error, 0);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
        EXPECT_EQ(read.More, c.more);
    }
}

// What is not a regular file is refused at once, without a wait for a
// writer or a read of what a device gives.
TEST(ReadFileStart, RefusesWhatIsNoRegularFileWithItsKindInWords) {
    TempFolder folder;
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
    // here, so a service that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    fs::create_directory(folder.Path / "dir");
    struct Case {
        std::string path;
        std::string why;
    };
    std::vector<Case> cases = {
        {folder / "pipe", "it is a named pipe (FIFO), not a file"},
        {folder / "dir", "it is a folder, not a file"},
        {folder / "none", "it does not exist"},
        {folder / "none/x", "the folder " + (folder / "none") + " does not exist"},
    };
    // This node gives zero bytes without end, so it must be refused by its kind. Making it needs
    // rights that a developer's machine may not grant: there the case is left out, but where `CI`
    // is set its absence is a failure.
    if (::mknod((folder / "zeros").c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0) {
        cases.push_back({folder / "zeros", "it is a device, not a file"});
    } else if (std::getenv("CI") != nullptr) {
        ADD_FAILURE() << "cannot make a device node for the test";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::uint8_t> bytes;
        const platform::FileRead read = platform::ReadFileStart(c.path, 1 << 20, bytes);
        // Only the reason is compared exactly. The number just has to be something other than 0,
        // and no bytes may be handed over with a refusal.
        EXPECT_NE(read.Error, 0);
        EXPECT_EQ(read.Why, c.why);
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(CheckCanSave, NamesThatCannotBeSavedGiveTheirReason) {
    TempFolder folder;
    fs::create_directory(folder.Path / "maps");
    PutFile(folder / "file", "x");
    struct Case {
        std::string name;
        int number;
        std::string why;
    };
    // The names that can be saved give 0 and an empty reason, whether or not the file exists yet.
    // A separator after an existing folder still gives 5 and is repeated in the reason, while the
    // same ending on a folder that does not exist gave 3 in the write test.
    const std::vector<Case> cases = {
        {folder / "maps/new.map", 0, ""},
        {folder / "file", 0, ""},
        {folder / "none/new.map", 3, "the folder " + (folder / "none") + " does not exist"},
        {folder / "file/new.map", 3, folder / "file" + " is a file, not a folder"},
        {folder / "maps", 5, folder / "maps" + " is a folder"},
        {folder / "maps/", 5, folder / "maps/" + " is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(platform::CheckCanSave(c.name, why), c.number);
        EXPECT_EQ(why, c.why);
    }
}

}  // namespace
