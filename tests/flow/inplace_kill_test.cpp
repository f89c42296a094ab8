// A map with a second name is saved in place, changing its only copy; the
// program killed at any moment of that save never leaves a file that loads
// as neither the old map nor the new one without a word. Whole runs of
// mapedit-headless, killed before each write step of the save in turn
// (strace injects SIGKILL at the Nth call of each system call that changes
// a file), and at random moments after "E"; after each kill the next load
// (map::ReadMapFile, as every program loads a map) is judged.
//
// The random kills are 40 here; MAPEDIT_RANDOM_KILLS=1000 in the
// environment asks for as many, for a longer look outside the suite.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "map/map_file.h"
#include "support/child_run.h"
#include "support/needs.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

const std::string Headless = MAPEDIT_BINARY_DIR "/src/mapedit-headless";
const fs::path Sample = fs::path(MAPEDIT_SOURCE_DIR) / "sample";

// The dialogue and keys of the run that saves: they place tiles, a room and
// a trap, so that the new map differs from the old in every layer.
const std::string Dialogue = "N\nSAMPLE.MAP\n";
const std::string EditKeys = "== 666 -- 2..R C.T 6 =";

// The system calls that change a file or a name; the save is killed before
// each call of each of them in turn.
const std::vector<std::string> WriteCalls = {
    "openat", "write",  "pwrite64",  "ftruncate", "fallocate", "fsync", "fchmod",
    "fchown", "rename", "renameat2", "link",      "unlink",    "flock", "fsetxattr"};

std::string FindStrace() {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/strace";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// What the kills left, counted.
struct Tally {
    int Runs = 0;
    int Killed = 0;
    int OldWhole = 0;
    int NewWhole = 0;
    int Mended = 0;  // a mix, told of and put back by the next load
    int Untold = 0;  // a mix that loads without a word: must stay 0
    int RecordsLeft = 0;
};

class InPlaceKill : public ::testing::Test {
protected:
    void SetUp() override {
        Work = Temp.Path / "work";
        Data = Temp.Path / "data";
        fs::copy(Sample, Work, fs::copy_options::recursive);
        fs::create_directory(Data);
        for (const auto& entry : fs::directory_iterator(Work))
            Original.insert(entry.path().filename().string());
        Original.insert("OTHER.MAP");
    }

    std::vector<std::string> Env() const {
        return {"XDG_DATA_HOME=" + Data.string(), "MAPEDIT_SCREENSHOT",
                "HOME=" + Temp.Path.string()};
    }

    std::string MapPath() const { return (Work / "SAMPLE.MAP").string(); }

    // Puts `old` in SAMPLE.MAP, a file with a second name OTHER.MAP, and
    // removes whatever an earlier run left beside it.
    void PutOld(const std::string& old) {
        for (const auto& entry : fs::directory_iterator(Work))
            if (!Original.contains(entry.path().filename().string())) fs::remove(entry.path());
        fs::remove(Work / "OTHER.MAP");
        fs::remove(Work / "SAMPLE.MAP");
        PutFile(MapPath(), old);
        fs::create_hard_link(Work / "SAMPLE.MAP", Work / "OTHER.MAP");
        fs::remove_all(Data);
        fs::create_directory(Data);
    }

    // The map the keys save from `old`, by an undisturbed run; also checks
    // that the save is in place (the second name shows it).
    std::string SavedUndisturbed(const std::string& old) {
        PutOld(old);
        const ProgramEnd end = RunProgram(Headless, Work, Dialogue + EditKeys + "E\n", Env());
        EXPECT_EQ(end.ExitCode, 0) << end.Err;
        EXPECT_EQ(FileText(Work / "OTHER.MAP"), FileText(Work / "SAMPLE.MAP")) << "in place";
        EXPECT_EQ(FileText(Work / "SAMPLE.BAK"), old);
        return FileText(Work / "SAMPLE.MAP");
    }

    // Judges what a killed run left, as the next run's load finds it.
    void Judge(const std::string& old, const std::string& saved, Tally& tally,
               const std::string& how) {
        SCOPED_TRACE(how);
        const std::string found = FileText(MapPath());
        for (const auto& entry : fs::directory_iterator(Work))
            if (entry.path().filename().string().starts_with(".mapedit-unfinished-"))
                ++tally.RecordsLeft;
        const ChildResult load = RunInChild([&] {
            ::setenv("XDG_DATA_HOME", Data.c_str(), 1);
            map::ReadMapFile(MapPath());
        });
        const std::string after = FileText(MapPath());
        EXPECT_EQ(FileText(Work / "OTHER.MAP"), after) << "the second name shows the same file";
        if (found == old || found == saved) {
            (found == old ? tally.OldWhole : tally.NewWhole) += 1;
            EXPECT_EQ(load.ExitCode, 0) << load.Err;
            EXPECT_EQ(after, found) << load.Err;
        } else if (load.Err.find("neither its old nor its new version; its old version is put "
                                 "back") != std::string::npos &&
                   after == old && load.ExitCode == 0) {
            ++tally.Mended;
        } else {
            ++tally.Untold;
            ADD_FAILURE() << "a mixed file of " << found.size()
                          << " bytes; the load said: " << load.Err;
        }
        // No record outlives the load that mends it.
        for (const auto& entry : fs::directory_iterator(Work))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".mapedit-unfinished-"))
                << entry.path();
        // A backup, when the kill left one, is the old map whole.
        if (fs::exists(Work / "SAMPLE.BAK")) {
            EXPECT_EQ(FileText(Work / "SAMPLE.BAK"), old);
        }
    }

    static void Report(const char* what, const Tally& tally) {
        std::cout << what << ": " << tally.Runs << " runs, " << tally.Killed
                  << " killed: old map whole " << tally.OldWhole << ", new map whole "
                  << tally.NewWhole << ", mixed and mended by the next load " << tally.Mended
                  << ", mixed without a word " << tally.Untold << "; records left by kills "
                  << tally.RecordsLeft << "\n";
    }

    TempFolder Temp;
    fs::path Work;
    fs::path Data;
    std::set<std::string> Original;
};

// The sample map with LF line ends: the new file (CR LF) is longer. And
// with every blank doubled: the new file is shorter, and a mix of the two
// still reads as a map.
std::vector<std::pair<std::string, std::string>> OldMaps() {
    const std::string sample = FileText(Sample / "SAMPLE.MAP");
    std::string lf, wide;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        if (sample[i] == '\r' && i + 1 < sample.size() && sample[i + 1] == '\n') continue;
        lf += sample[i];
    }
    for (const char c : sample) wide += c == ' ' ? std::string("  ") : std::string(1, c);
    return {{"longer new contents (old with LF ends)", lf},
            {"shorter new contents (old with wide columns)", wide}};
}

TEST_F(InPlaceKill, KilledBeforeEachWriteStepNeverLeavesAMixUntold) {
    const std::string strace = FindStrace();
    MAPEDIT_NEED(!strace.empty(), "strace is not installed (scripts/install-deps test)");
    for (const auto& [name, old] : OldMaps()) {
        SCOPED_TRACE(name);
        const std::string saved = SavedUndisturbed(old);
        ASSERT_NE(saved, old);
        ASSERT_EQ(saved.size() > old.size(), name.starts_with("longer"));
        // LeakSanitizer cannot look at a traced program; a sanitized build's run skips it.
        std::vector<std::string> env = Env();
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back("ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") +
                      (asan != nullptr && *asan != '\0' ? ":" : "") + "detect_leaks=0");
        Tally tally;
        for (const std::string& call : WriteCalls) {
            for (int nth = 1;; ++nth) {
                PutOld(old);
                const std::string trace = (Temp.Path / "trace").string();
                const ProgramEnd end = RunProgram(
                    strace, Work, Dialogue + EditKeys + "E\n", env,
                    {"-o", trace, "-e", "trace=" + call, "-e",
                     "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(nth), Headless});
                ++tally.Runs;
                // strace ends as its program ended: 128 + 9 for a kill.
                const bool killed = end.Signal == SIGKILL || (end.Exited && end.ExitCode == 137);
                if (!killed) {
                    ASSERT_EQ(end.ExitCode, 0) << call << " " << nth << ": " << end.Err;
                    Judge(old, saved, tally, call + " " + std::to_string(nth) + ", not killed");
                    break;
                }
                ++tally.Killed;
                Judge(old, saved, tally, "killed before " + call + " " + std::to_string(nth));
                ASSERT_LT(nth, 1000) << "a call that never ends";
            }
        }
        Report(name.c_str(), tally);
        EXPECT_EQ(tally.Untold, 0);
        EXPECT_GT(tally.OldWhole, 0);
        EXPECT_GT(tally.NewWhole, 0);
        if (HasFailure()) return;
    }
}

TEST_F(InPlaceKill, KilledAtRandomMomentsAfterENeverLeavesAMixUntold) {
    const char* asked = std::getenv("MAPEDIT_RANDOM_KILLS");
    const int kills = asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : 40;
    std::mt19937 random(std::random_device{}());
    for (const auto& [name, old] : OldMaps()) {
        SCOPED_TRACE(name);
        const std::string saved = SavedUndisturbed(old);
        // How long the save after "E" takes, undisturbed: the kills come
        // from at once to half as long again.
        PutOld(old);
        RunningProgram timed = StartProgram(Headless, {}, Work.string(), Env());
        Type(timed, Dialogue + EditKeys);
        ASSERT_TRUE(WaitUntilIdle(timed));
        const auto start = std::chrono::steady_clock::now();
        Type(timed, "E\n");
        ASSERT_EQ(FinishProgram(timed).ExitCode, 0);
        const auto span = std::chrono::steady_clock::now() - start;
        long upper = std::chrono::duration_cast<std::chrono::microseconds>(span).count() * 3 / 2;

        Tally tally;
        // Until as many runs were killed as asked (a kill after the end kills
        // nothing). A busy machine makes the saves slower or faster than the
        // one timed: each run that ended before its kill brings the latest
        // moment in, so the kills keep landing inside the save.
        for (int i = 0; tally.Killed < kills && i < 20 * kills; ++i) {
            std::uniform_int_distribution<long> delay(0, upper);
            PutOld(old);
            RunningProgram run = StartProgram(Headless, {}, Work.string(), Env());
            Type(run, Dialogue + EditKeys);
            ASSERT_TRUE(WaitUntilIdle(run));
            Type(run, "E\n");
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            Signal(run, SIGKILL);
            const ProgramEnd end = FinishProgram(run);
            ++tally.Runs;
            if (!end.Exited) {
                ++tally.Killed;
            } else {
                upper = std::max(1L, upper * 9 / 10);
            }
            Judge(old, saved, tally, "random kill " + std::to_string(i));
            if (tally.Untold > 0) break;
        }
        Report(name.c_str(), tally);
        RecordProperty(name.starts_with("longer") ? "LongerUntold" : "ShorterUntold", tally.Untold);
        EXPECT_EQ(tally.Untold, 0);
        EXPECT_EQ(tally.Killed, kills);
    }
}

// A record that is not one of ours whole (cut, or another program's file
// under the name) is never applied: the load says so and leaves the map and
// the record as they are.
TEST_F(InPlaceKill, ARecordThatCannotBeReadIsLeftAndTold) {
    const std::string old = FileText(Sample / "SAMPLE.MAP");
    PutOld(old);
    struct stat st {};
    ASSERT_EQ(::stat(MapPath().c_str(), &st), 0);
    const std::string record = (Work / (".mapedit-unfinished-" + std::to_string(st.st_dev) + "-" +
                                        std::to_string(st.st_ino)))
                                   .string();
    for (const std::string& text :
         {std::string("mapedit unfinished in-place save\n1 2 3"),
          "mapedit unfinished in-place save\n" + std::to_string(st.st_dev) + " " +
              std::to_string(st.st_ino) + " 99999999999999999999 1 1\nxy",
          std::string("not a record at all")}) {
        SCOPED_TRACE(text);
        PutFile(record, text);
        const ChildResult load = RunInChild([&] {
            ::setenv("XDG_DATA_HOME", Data.c_str(), 1);
            map::ReadMapFile(MapPath());
        });
        EXPECT_EQ(load.ExitCode, 0) << load.Err;
        EXPECT_NE(load.Err.find("the record " + record + " of an unfinished save of " + MapPath() +
                                " cannot be read; it is left as it is"),
                  std::string::npos)
            << load.Err;
        EXPECT_EQ(FileText(MapPath()), old);
        EXPECT_EQ(FileText(record), text);
    }
}

// A record that a live save holds under its lock is that save's: a load
// meanwhile waits for it, and when the save has finished and removed its
// record, leaves the file as the save made it.
TEST_F(InPlaceKill, ARecordHeldByASaveUnderWayIsLeftToIt) {
    const std::string old = FileText(Sample / "SAMPLE.MAP");
    const std::string made =
        "3 1\r\n\r\n    1    2    3\r\n\r\n    0    0    0\r\n\r\n    0    0    0";
    const std::string half = made.substr(0, 12) + old.substr(12);  // the save half way
    PutOld(half);
    struct stat st {};
    ASSERT_EQ(::stat(MapPath().c_str(), &st), 0);
    const std::string record = (Work / (".mapedit-unfinished-" + std::to_string(st.st_dev) + "-" +
                                        std::to_string(st.st_ino)))
                                   .string();
    const std::string path = MapPath();
    PutFile(record, "mapedit unfinished in-place save\n" + std::to_string(st.st_dev) + " " +
                        std::to_string(st.st_ino) + " " + std::to_string(old.size()) + " " +
                        std::to_string(made.size()) + " " + std::to_string(path.size()) + "\n" +
                        path + old + made);
    // The save under way: holds the record, finishes the file, removes the record.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::fflush(nullptr);
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        const int fd = ::open(record.c_str(), O_RDWR);
        const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)::write(ready[1], &ok, 1);
        ::usleep(300000);
        PutFile(path, made);
        ::unlink(record.c_str());
        std::_Exit(0);
    }
    ::close(ready[1]);
    char ok = 'n';
    EXPECT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(ok, 'y');
    const ChildResult load = RunInChild([&] {
        ::setenv("XDG_DATA_HOME", Data.c_str(), 1);
        map::ReadMapFile(path);
    });
    int status = 0;
    ::waitpid(saver, &status, 0);
    EXPECT_EQ(load.ExitCode, 0) << load.Err;
    EXPECT_EQ(load.Err, "");
    EXPECT_EQ(FileText(path), made);
    EXPECT_FALSE(fs::exists(record));
}

}  // namespace
