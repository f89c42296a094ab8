// The Windows file service on a real (Wine's) file system: the DOS numbers of
// Windows' errors, names as DOS took them, the safe replace, the rescue folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/file_service.h"
#include "platform/files/rescue_folder.h"
#include "platform/files/win/win_errors.h"
#include "platform/picture/png_file.h"
#include "support/in_folder.h"
#include "support/temp_folder.h"

namespace {

using namespace testing_support;

// Each row feeds one Windows error through DosErrorFromWin32. Low codes such as 2, 3 and 5 pass
// unchanged. The device errors in the table move up by 131: 19 gives 150, 21 gives 152, 31 gives
// 162. The rest fold into the nearest DOS number, so a sharing violation reads as access denied,
// 5.
TEST(DosErrorFromWin32, KeepsDosNumbersAndMapsTheRest) {
    struct Case {
        unsigned long win32;
        int dos;
    };
    const Case cases[] = {
        {ERROR_SUCCESS, 0},
        {ERROR_FILE_NOT_FOUND, 2},
        {ERROR_PATH_NOT_FOUND, 3},
        {ERROR_TOO_MANY_OPEN_FILES, 4},
        {ERROR_ACCESS_DENIED, 5},
        {ERROR_WRITE_PROTECT, 150},  // 19: the first critical error
        {ERROR_NOT_READY, 152},      // 21
        {ERROR_GEN_FAILURE, 162},    // 31: the last
        {ERROR_HANDLE_DISK_FULL, 101},
        {ERROR_DISK_FULL, 101},
        {ERROR_SHARING_VIOLATION, 5},
        {ERROR_FILE_EXISTS, 80},
        {ERROR_ALREADY_EXISTS, 80},
        {ERROR_INVALID_NAME, 3},
        {ERROR_FILENAME_EXCED_RANGE, 3},
        {ERROR_INVALID_DRIVE, 3},
        {ERROR_IO_DEVICE, 162},
    };
    // EXPECT lets the loop go on after a wrong row, so the streamed Windows code is what tells
    // which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(platform::DosErrorFromWin32(c.win32), c.dos) << "Windows error " << c.win32;
}

// The environment variable `name` set to `value` while it lives ("" unsets it).
struct EnvironmentGuard {
    std::wstring Name;
    std::wstring Previous;
    // False when there was no usable old value; the destructor then removes the variable instead
    // of setting it.
    bool HadValue = false;
    // Saves the old value before setting the new one. Code that looks the variable up afterwards
    // sees the new value, so the guard must be made before the call under test.
    EnvironmentGuard(const wchar_t* name, const std::wstring& value) : Name(name) {
        wchar_t old[4096];
        const DWORD n = GetEnvironmentVariableW(name, old, 4096);
        // GetEnvironmentVariableW returns the length without the terminator when the value fits, 0
        // when it finds none, and the needed size when the buffer is too small. Only 1 to 4095
        // therefore means that `old` holds the value.
        HadValue = n > 0 && n < 4096;
        if (HadValue) Previous.assign(old, n);
        // A null value deletes the variable.
        SetEnvironmentVariableW(name, value.empty() ? nullptr : value.c_str());
    }
    // Runs also when a failed ASSERT returns early from a test, so a changed variable does not
    // reach the tests that follow.
    ~EnvironmentGuard() {
        SetEnvironmentVariableW(Name.c_str(), HadValue ? Previous.c_str() : nullptr);
    }
};

// Turns file bytes into a string, so that a failed comparison prints readable text.
std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Widens byte by byte, which is right for ASCII only: a UTF-8 name with other characters would
// come out as a different name.
std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

// The numbers keep apart a missing file (2), a missing folder on the way to it (3) and a folder
// given as the file (5). An empty name counts as a missing file.
TEST(WindowsFiles, ReadFailuresGiveDosNumbers) {
    TempFolder temp;
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(platform::ReadWholeFile(temp / "NONE.MAP", bytes), 2);
    EXPECT_EQ(platform::ReadWholeFile(temp / "NOFOLDER\\X.MAP", bytes), 3);
    EXPECT_EQ(platform::ReadWholeFile(temp.Path.string(), bytes), 5);  // a folder
    EXPECT_EQ(platform::ReadWholeFile("", bytes), 2);
}

// Only a file on disk is read: a device, a folder and a missing folder are
// refused at once with their number and their cause in words.
TEST(WindowsFiles, BoundedReadsRefuseWhatIsNoFileAndSayWhy) {
    TempFolder temp;
    std::filesystem::create_directory(temp.Path / "SUB");
    PutFile(temp / "FILE", "x");
    struct Case {
        std::string Name;
        int Error;
        std::string Why;
    };
    // The names under `temp` are put together at run time, because the expected words quote the
    // full path of the folder or file at fault. The last row uses an ordinary file as if it were a
    // folder and still gets 3, but with words of its own.
    const std::vector<Case> cases = {
        {"NUL", 5, "it is a device, not a file"},
        {temp / "SUB", 5, "it is a folder, not a file"},
        {temp / "NONE.MAP", 2, "it does not exist"},
        {temp / "NOFOLDER\\X.MAP", 3, "the folder " + (temp / "NOFOLDER") + " does not exist"},
        {temp / "FILE\\X.MAP", 3, (temp / "FILE") + " is a file, not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::uint8_t> bytes;
        // The limit of 1000 plays no part here, as each name is refused before any byte is
        // delivered. The null pointer means that no stamp is wanted.
        const platform::FileRead read = platform::ReadFileStart(c.Name, 1000, bytes, nullptr);
        EXPECT_EQ(read.Error, c.Error);
        EXPECT_EQ(read.Why, c.Why);
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(WindowsFiles, ABoundedReadStopsAtItsLimitAndTellsThatTheFileGoesOn) {
    TempFolder temp;
    const std::string path = temp / "LONG.MAP";
    // 100000 bytes lie above the first limit and exactly at the second, so both sides of the
    // boundary are tried.
    PutFile(path, std::string(100000, 'a'));
    std::vector<std::uint8_t> bytes;
    platform::FileStamp stamp;
    platform::FileRead read = platform::ReadFileStart(path, 70000, bytes, &stamp);
    EXPECT_EQ(read.Error, 0);
    // 70000 of 100000 bytes were taken, so 30000 remain and More is set.
    EXPECT_TRUE(read.More);
    EXPECT_EQ(bytes.size(), 70000u);
    EXPECT_TRUE(stamp.Known);
    read = platform::ReadFileStart(path, 100000, bytes);
    EXPECT_EQ(read.Error, 0);
    // A limit equal to the file's size is no cut: all 100000 bytes arrive and More stays false. An
    // implementation that set More whenever the limit was reached would fail here.
    EXPECT_FALSE(read.More);
    EXPECT_EQ(bytes.size(), 100000u);
}

// A new map's name is checked before any editing: the save it would meet,
// with the reason; a name that can be saved leaves nothing behind.
TEST(WindowsFiles, TheSaveCheckGivesTheNumberAndTheReason) {
    TempFolder temp;
    std::filesystem::create_directory(temp.Path / "SUB");
    const std::string locked = temp / "LOCKED.MAP";
    PutFile(locked, "keep me");
    ASSERT_TRUE(SetFileAttributesW(Wide(locked).c_str(), FILE_ATTRIBUTE_READONLY));
    PutFile(temp / "OLD.MAP", "old");
    struct Case {
        std::string Name;
        int Error;
        std::string Why;
    };
    const std::vector<Case> cases = {
        {temp / "NEW.MAP", 0, ""},
        {temp / "OLD.MAP", 0, ""},
        {temp / "SUB", 5, (temp / "SUB") + " is a folder"},
        {temp / "NOFOLDER\\X.MAP", 3, "the folder " + (temp / "NOFOLDER") + " does not exist"},
        {locked, 5, locked + " is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string why;
        // `why` starts empty for each name and must stay empty when the result is 0, as the first
        // two rows expect.
        EXPECT_EQ(platform::CheckCanSave(c.Name, why), c.Error);
        EXPECT_EQ(why, c.Why);
    }
    // Windows refuses to delete a read-only file, so the attribute goes before the temporary
    // folder is cleared away.
    SetFileAttributesW(Wide(locked).c_str(), FILE_ATTRIBUTE_NORMAL);
    // NEW.MAP passed the check but is not in the list: checking a name must not create the file.
    EXPECT_EQ(Entries(temp.Path), (std::vector<std::string>{"LOCKED.MAP", "OLD.MAP", "SUB"}));
}

TEST(WindowsFiles, NamesIgnoreCaseTakeEitherSeparatorAndDropTrailingBlanks) {
    TempFolder temp;
    PutFile(temp / "Level1.Map", "abc");
    std::vector<std::uint8_t> bytes;
    // The three blanks after the name are dropped and the case differs from the file's, yet the
    // same file is opened.
    ASSERT_EQ(platform::ReadWholeFile(temp / "LEVEL1.MAP   ", bytes), 0);
    EXPECT_EQ(Text(bytes), "abc");
    std::string slashed = temp / "level1.map";
    // Every separator is turned, those of the temporary folder's own path included, so the whole
    // path is tried with forward slashes.
    for (char& c : slashed)
        if (c == '\\') c = '/';
    ASSERT_EQ(platform::ReadWholeFile(slashed, bytes), 0);
    EXPECT_EQ(Text(bytes), "abc");
}

TEST(WindowsFiles, WriteReplacesTheFileAndLeavesNothingBeside) {
    TempFolder temp;
    // The old text is longer than the new, so a write that forgot to cut the file would leave a
    // tail and fail the comparison.
    PutFile(temp / "A.MAP", "old contents, longer than the new");
    ASSERT_EQ(platform::WriteWholeFile(temp / "a.map", Bytes("new")), 0);
    EXPECT_EQ(FileText(temp / "A.MAP"), "new");
    // The save was asked for as a.map, but the folder still lists A.MAP: the existing file's
    // spelling is kept.
    EXPECT_EQ(Entries(temp.Path), std::vector<std::string>{"A.MAP"});

    ASSERT_EQ(platform::WriteWholeFile(temp / "NEW.MAP", Bytes("made")), 0);
    EXPECT_EQ(FileText(temp / "NEW.MAP"), "made");
    EXPECT_EQ(Entries(temp.Path), (std::vector<std::string>{"A.MAP", "NEW.MAP"}));
}

TEST(WindowsFiles, ANameRelativeToTheCurrentFolderIsReplacedThere) {
    TempFolder temp;
    PutFile(temp / "REL.MAP", "old");
    {
        const InFolder inFolder(temp.Path);
        // The name has no folder part, so whatever the save puts beside the file must also go to
        // the current folder. The checks after the block use full paths and do not depend on it.
        ASSERT_EQ(platform::WriteWholeFile("rel.map", Bytes("new")), 0);
    }
    EXPECT_EQ(FileText(temp / "REL.MAP"), "new");
    EXPECT_EQ(Entries(temp.Path), std::vector<std::string>{"REL.MAP"});
}

TEST(WindowsFiles, ReplaceKeepsTheOldFilesAttributes) {
    TempFolder temp;
    const std::string path = temp / "KEPT.MAP";
    PutFile(path, "old");
    // A replace that only renames a fresh file over the old one would lose this attribute; the
    // save has to carry it over.
    ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_EQ(platform::WriteWholeFile(path, Bytes("new")), 0);
    EXPECT_EQ(FileText(path), "new");
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without this check a failed query would pass
    // the test for the hidden bit below.
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(WindowsFiles, WriteFailuresGiveDosNumbersAndKeepWhatWasThere) {
    TempFolder temp;
    const std::string locked = temp / "LOCKED.MAP";
    PutFile(locked, "keep me");
    ASSERT_TRUE(SetFileAttributesW(Wide(locked).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(platform::WriteWholeFile(locked, Bytes("lost")), 5);
    EXPECT_EQ(FileText(locked), "keep me");
    // Cleared only after the contents were compared, so that the file can be deleted with the
    // folder.
    SetFileAttributesW(Wide(locked).c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_EQ(platform::WriteWholeFile(temp / "NOFOLDER\\X.MAP", Bytes("x")), 3);
    std::filesystem::create_directory(temp.Path / "SUB");
    EXPECT_EQ(platform::WriteWholeFile(temp / "SUB", Bytes("x")), 5);
    // Three failed saves, and only what the test itself made is there: a failed save takes its
    // temporary file away too.
    EXPECT_EQ(Entries(temp.Path), (std::vector<std::string>{"LOCKED.MAP", "SUB"}));
}

// One backup per run: NAME.BAK is the version the run loaded, made by its
// first save that changes the file; later saves leave it, a save of the
// bytes the file holds writes nothing, and a version another program wrote
// meanwhile is kept under a time-stamped name beside the map.
TEST(WindowsFiles, ASavedMapKeepsTheVersionItsRunLoadedAsBak) {
    TempFolder temp;
    PutFile(temp / "LEVEL1.MAP", "first");
    platform::DocumentRecord document;
    std::vector<std::uint8_t> bytes;
    // The read fills the document's stamp along with the bytes. The later saves get the same
    // record, which is how they know what this run loaded and last wrote.
    ASSERT_EQ(platform::ReadWholeFile(temp / "level1.map", bytes, document.Stamp), 0);
    EXPECT_TRUE(document.Stamp.Known);
    document.Loaded = bytes;
    ASSERT_EQ(platform::SaveWholeFile(temp / "level1.map", Bytes("second"), document), 0);
    // "second" has 6 bytes, while the loaded "first" had 5, so a stamp left over from the read
    // would show.
    EXPECT_EQ(document.Stamp.Size, 6u) << "the stamp tells the file as saved";
    ASSERT_EQ(platform::SaveWholeFile(temp / "LEVEL1.MAP", Bytes("third"), document), 0);
    EXPECT_EQ(FileText(temp / "LEVEL1.MAP"), "third");
    EXPECT_EQ(FileText(temp / "LEVEL1.BAK"), "first");
    ASSERT_EQ(platform::SaveWholeFile(temp / "LEVEL1.MAP", Bytes("third"), document), 0);
    EXPECT_TRUE(document.LastWroteNothing);
    EXPECT_EQ(Entries(temp.Path), (std::vector<std::string>{"LEVEL1.BAK", "LEVEL1.MAP"}));

    // Written past the record, so the file no longer matches what the last save left there. The
    // next save must notice that and keep these bytes before it replaces them.
    PutFile(temp / "LEVEL1.MAP", "another program's");
    ASSERT_EQ(platform::SaveWholeFile(temp / "LEVEL1.MAP", Bytes("fourth"), document), 0);
    EXPECT_EQ(FileText(temp / "LEVEL1.MAP"), "fourth");
    EXPECT_EQ(FileText(temp / "LEVEL1.BAK"), "first");
    ASSERT_EQ(document.Found.size(), 1u);
    const std::vector<std::string> entries = Entries(temp.Path);
    ASSERT_EQ(entries.size(), 3u);
    // The kept copy is entry 0 because '-' (0x2D) sorts before the '.' (0x2E) of LEVEL1.BAK and
    // LEVEL1.MAP. Calling rfind with position 0 looks only at the start of the name, so it tests
    // for a prefix.
    EXPECT_EQ(entries[0].rfind("LEVEL1-found-", 0), 0u) << entries[0];
    EXPECT_EQ(FileText(temp / entries[0]), "another program's");
}

TEST(WindowsFiles, ABackupTheFolderCannotTakeGoesToTheRescueFolder) {
    TempFolder temp;
    TempFolder local;
    // Points the rescue folder into `local`, away from the user's own. Declared after `local`, the
    // guard is destroyed first and restores the variable before that folder goes.
    EnvironmentGuard guard(L"LOCALAPPDATA", Wide(local.Path.string()));
    PutFile(temp / "A.MAP", "old");
    // A folder stands where the backup would go.
    std::filesystem::create_directory(temp.Path / "A.BAK");
    // A record with nothing loaded and no stamp: the backup's text "old" can only come from the
    // file on disk.
    platform::DocumentRecord document;
    ASSERT_EQ(platform::SaveWholeFile(temp / "A.MAP", Bytes("new"), document), 0);
    EXPECT_EQ(FileText(temp / "A.MAP"), "new");
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path / "A.BAK"));
    // Under a time-stamped name, so that another map's backup is never replaced.
    const std::vector<std::string> rescued = Entries(local.Path / "mapedit" / "rescue");
    // Stops the test here if the count is wrong, as the next lines index the first entry.
    ASSERT_EQ(rescued.size(), 1u);
    EXPECT_EQ(rescued[0].rfind("A-backup-", 0), 0u) << rescued[0];
    EXPECT_EQ(FileText(local.Path / "mapedit" / "rescue" / rescued[0]), "old");
    EXPECT_EQ(FileText(document.Backup), "old") << "the record names where the backup went";
    EXPECT_EQ(Entries(temp.Path), (std::vector<std::string>{"A.BAK", "A.MAP"}));
}

TEST(WindowsFiles, ANameThatMustBeNewIsNeverReplaced) {
    TempFolder temp;
    PutFile(temp / "SHOT.PNG", "taken");
    platform::WriteRequest request;
    // Turns a save that would replace the file into one that fails when the name is taken. The
    // same request still creates a free name, as the second write shows.
    request.MustBeNew = true;
    EXPECT_EQ(platform::WritePath(temp / "SHOT.PNG", Bytes("x"), request), platform::DosFileExists);
    EXPECT_EQ(FileText(temp / "SHOT.PNG"), "taken");
    EXPECT_EQ(platform::WritePath(temp / "FREE.PNG", Bytes("made"), request), 0);
    EXPECT_EQ(FileText(temp / "FREE.PNG"), "made");
}

TEST(WindowsFiles, TemporaryFilesOfKilledSavesGoButOneBeingWrittenStays) {
    TempFolder temp;
    PutFile(temp / "A.MAP", "old");
    // Named as a save names its temporary file: the map's full name, ".mapedit-" and six
    // hexadecimal digits. No handle is open on it, so the next save of A.MAP may remove it.
    PutFile(temp / "A.MAP.mapedit-0AB12C", "left by a killed save");
    PutFile(temp / "A.MAP.mapedit-77FFEE", "being written");
    // Share mode 0 refuses every other open, one for deletion included, while this handle lives.
    // That stands in for a save still under way in another process.
    const HANDLE held = CreateFileW(Wide(temp / "A.MAP.mapedit-77FFEE").c_str(), GENERIC_WRITE, 0,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(platform::WriteWholeFile(temp / "A.MAP", Bytes("new")), 0);
    CloseHandle(held);
    EXPECT_EQ(FileText(temp / "A.MAP"), "new");
    EXPECT_EQ(Entries(temp.Path), (std::vector<std::string>{"A.MAP", "A.MAP.mapedit-77FFEE"}));
}

TEST(WindowsFiles, AFileWithSeveralNamesIsWrittenInPlace) {
    TempFolder temp;
    PutFile(temp / "A.MAP", "old");
    // CreateHardLinkW takes the new name first, then the existing file. Both names now lead to the
    // same data.
    ASSERT_TRUE(
        CreateHardLinkW(Wide(temp / "B.MAP").c_str(), Wide(temp / "A.MAP").c_str(), nullptr));
    ASSERT_EQ(platform::WriteWholeFile(temp / "A.MAP", Bytes("new for both")), 0);
    // Renaming a fresh file over A.MAP would cut the link and leave "old" under B.MAP, so a file
    // with several names must be written through.
    EXPECT_EQ(FileText(temp / "B.MAP"), "new for both");
    EXPECT_EQ(Entries(temp.Path), (std::vector<std::string>{"A.MAP", "B.MAP"}));
}

TEST(WindowsFiles, ADeviceIsWrittenInPlace) {
    // A device cannot be swapped for a renamed temporary file, so the bytes have to go straight to
    // it.
    EXPECT_EQ(platform::WriteWholeFile("NUL", Bytes("into nothing")), 0);
}

TEST(WindowsFiles, APictureReplacesAnOldOne) {
    TempFolder temp;
    const std::string path = temp / "SHOT.PNG";
    PutFile(path, "not a picture");
    // A picture of 2 x 2, one byte of colour index for each pixel. Reading it back must give the
    // same four indices, not just a valid picture.
    const std::uint8_t pixels[4] = {0, 15, 4, 9};
    std::string error;
    ASSERT_TRUE(platform::WritePng(path, 2, 2, pixels, error)) << error;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(platform::ReadPng(path, width, height, back, error)) << error;
    EXPECT_EQ(back, std::vector<std::uint8_t>(pixels, pixels + 4));
    EXPECT_EQ(Entries(temp.Path), std::vector<std::string>{"SHOT.PNG"});
}

TEST(WindowsRescueFolder, LivesInLocalAppDataAndIsMadeWithItsParents) {
    TempFolder temp;
    EnvironmentGuard local(L"LOCALAPPDATA", Wide(temp.Path.string()));
    const std::string folder = platform::RescueFolder();
    EXPECT_EQ(folder, temp / "mapedit\\rescue");
    // The temporary folder started empty, so the call itself made both mapedit and rescue in it.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// The copies of a map file written after the map was: only those whose
// record names that very file (not a map of the same name elsewhere).
TEST(WindowsRescueFolder, FindsTheCopiesNewerThanTheMap) {
    TempFolder temp;
    EnvironmentGuard local(L"LOCALAPPDATA", Wide(temp.Path.string()));
    EnvironmentGuard tmp(L"TMP", Wide(temp.Path.string()));
    // Windows looks at TMP before TEMP when it chooses the temporary folder; setting both keeps
    // the result the same whichever is read.
    EnvironmentGuard tempVariable(L"TEMP", Wide(temp.Path.string()));
    const std::string folder = platform::RescueFolder();
    // Stops before any copy is written if the folder is not inside this test's own.
    ASSERT_EQ(folder, temp / "mapedit\\rescue");
    std::filesystem::create_directory(temp.Path / "there");
    const std::string map = temp / "LEVEL1.MAP";
    PutFile(map, "map");
    const std::string older = platform::RescueFilePath(folder, "LEVEL1-20200101-000000.MAP");
    const std::string newer = platform::RescueFilePath(folder, "LEVEL1-20300101-000000.MAP");
    const std::string other = platform::RescueFilePath(folder, "LEVEL1-20300101-000001.MAP");
    const std::string unrecorded = platform::RescueFilePath(folder, "LEVEL1-20300101-000002.MAP");
    std::string why;
    // An empty result means failure, with the reason in `why`.
    const std::string own = platform::PrivateTempFolder(why);
    ASSERT_NE(own, "") << why;
    EXPECT_TRUE(own.starts_with(temp / "mapedit-rescue-")) << own;
    const std::string inTemp = platform::RescueFilePath(own, "LEVEL1-20300101-000003.MAP");
    for (const std::string& copy : {older, newer, other, unrecorded, inTemp}) PutFile(copy, "copy");
    ASSERT_EQ(platform::NoteRescueOrigin(older, map), 0);
    ASSERT_EQ(platform::NoteRescueOrigin(newer, map), 0);
    ASSERT_EQ(platform::NoteRescueOrigin(inTemp, map), 0);
    // Same file name, other folder: this copy must not be offered for `map`. `unrecorded` gets no
    // origin at all and must be left out as well.
    ASSERT_EQ(platform::NoteRescueOrigin(other, temp / "there\\LEVEL1.MAP"), 0);
    namespace fs = std::filesystem;
    // Times are set relative to the map's own, one hour to either side, so the result does not
    // hang on the clock or on how finely the file system keeps time.
    const auto now = fs::last_write_time(map);
    fs::last_write_time(older, now - std::chrono::hours(1));
    for (const std::string& copy : {newer, other, unrecorded, inTemp})
        fs::last_write_time(copy, now + std::chrono::hours(1));
    // Of five copies two remain: `older` fails on its time, `other` on its origin, `unrecorded`
    // for want of one. They are sorted because the order of the two folders' paths is not known
    // beforehand.
    std::vector<std::string> expected = {newer, inTemp};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(platform::RescueCopiesNewerThan(map, "LEVEL1-rescue-", ".MAP"), expected);
    EXPECT_EQ(newer, folder + "\\LEVEL1-20300101-000000.MAP");
}

TEST(WindowsRescueFolder, TheTimeStampIsTheLocalTimeInDigits) {
    const std::string stamp = platform::LocalTimeStamp();
    // Eight digits of date, a dash and six of time make 15 characters, as in 20300101-000000. The
    // dash is therefore at index 8.
    ASSERT_EQ(stamp.size(), 15u) << stamp;
    EXPECT_EQ(stamp[8], '-') << stamp;
    EXPECT_EQ(stamp.find_first_not_of("0123456789-"), std::string::npos) << stamp;
    // A year that was never filled in would begin with 00.
    EXPECT_NE(stamp.substr(0, 2), "00") << stamp;
}

TEST(WindowsRescueFolder, FallsBackToTheTempFolderWithoutLocalAppData) {
    TempFolder temp;
    // The empty value makes the guard delete the variable, so the lookup finds none and the
    // temporary folder takes its place, with the same mapedit\rescue below it.
    EnvironmentGuard local(L"LOCALAPPDATA", L"");
    EnvironmentGuard tmp(L"TMP", Wide(temp.Path.string()));
    EnvironmentGuard tempVariable(L"TEMP", Wide(temp.Path.string()));
    EXPECT_EQ(platform::RescueFolder(), temp / "mapedit\\rescue");
}

}  // namespace
