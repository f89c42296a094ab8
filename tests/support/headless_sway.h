#pragma once
// A Wayland compositor of the test's own: sway on wlroots' headless backend
// (no GPU, no input devices, one output HEADLESS-1 of 1280 x 1024), its
// runtime folder inside the test's folder. Sway refuses to run as root, so a
// test run as root starts it as a numeric uid of no account through setpriv,
// the runtime folder (0700) owned by that uid; the test's own programs, run
// as root, reach its socket through root's rights over files. A test run as
// another user starts it as that user. The test's clients (the editor, wtype,
// grim, swaymsg) take ClientEnvironment().
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// The uid sway runs as under root: no account has it on a usual system, and
// none is made for it.
constexpr uid_t CompositorUid = 64930;

// Runs a shell command line, its standard output returned; `ok` says
// whether it ended with 0.
inline std::string CommandOutput(const std::string& command, bool* ok = nullptr) {
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (ok != nullptr) *ok = false;
        return out;
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    const int status = pclose(pipe);
    if (ok != nullptr) *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return out;
}

// True when `uid` may pass through every folder above and at `path`
// (checked in a child that takes that uid).
inline bool UidReaches(uid_t uid, const std::filesystem::path& path) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(uid) != 0 || setuid(uid) != 0) _exit(2);
        _exit(access(path.c_str(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct HeadlessSway {
    std::filesystem::path Folder;   // holds the runtime folder, the config and the log
    std::filesystem::path Runtime;  // XDG_RUNTIME_DIR
    std::string Socket;             // WAYLAND_DISPLAY
    std::string IpcSocket;          // SWAYSOCK
    pid_t Pid = -1;
    std::string Failure;  // why it did not start

    // Starts sway with its folders in `folder` (a folder of the test's own).
    // A socket's path is at most 107 bytes, and the compositor's uid must
    // pass through the folders above: where `folder` gives neither, a folder
    // of the test's own under /tmp is taken instead (removed by Stop).
    bool Start(const std::filesystem::path& folder) {
        const bool root = geteuid() == 0;
        Folder = folder / "compositor";
        std::filesystem::create_directory(Folder);
        chmod(folder.c_str(), 0711);
        if (Folder.string().size() > 60 || (root && !UidReaches(CompositorUid, Folder))) {
            std::string pattern = "/tmp/mapedit-sway-XXXXXX";
            if (mkdtemp(pattern.data()) == nullptr) {
                Failure = "cannot make a folder under /tmp for the compositor";
                return false;
            }
            std::filesystem::remove(Folder);
            Folder = pattern;
            OwnFolder = true;
        }
        chmod(Folder.c_str(), 0711);
        Runtime = Folder / "run";
        std::filesystem::create_directory(Runtime);
        chmod(Runtime.c_str(), 0700);
        if (root && chown(Runtime.c_str(), CompositorUid, CompositorUid) != 0) {
            Failure = "cannot give the runtime folder to the compositor's uid";
            return false;
        }
        const std::filesystem::path config = Folder / "config";
        std::ofstream(config) << "output HEADLESS-1 resolution 1280x1024\n"
                                 "default_border none\n"
                                 "seat * hide_cursor 100\n";
        chmod(config.c_str(), 0644);
        const std::filesystem::path log = Folder / "sway.log";
        Pid = fork();
        if (Pid == 0) {
            std::freopen(log.c_str(), "w", stdout);
            std::freopen(log.c_str(), "a", stderr);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SWAYSOCK");
            setenv("XDG_RUNTIME_DIR", Runtime.c_str(), 1);
            setenv("WLR_BACKENDS", "headless", 1);
            setenv("WLR_LIBINPUT_NO_DEVICES", "1", 1);
            setenv("WLR_RENDERER", "pixman", 1);
            if (root) {
                const std::string uid = std::to_string(CompositorUid);
                execlp("setpriv", "setpriv", ("--reuid=" + uid).c_str(), ("--regid=" + uid).c_str(),
                       "--clear-groups", "sway", "-c", config.c_str(), static_cast<char*>(nullptr));
            } else {
                execlp("sway", "sway", "-c", config.c_str(), static_cast<char*>(nullptr));
            }
            _exit(127);
        }
        if (Pid < 0) {
            Failure = "cannot fork for sway";
            return false;
        }
        for (int i = 0; i < 200 && (Socket.empty() || IpcSocket.empty()); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(Runtime, ec)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos)
                    Socket = name;
                if (name.rfind("sway-ipc.", 0) == 0) IpcSocket = entry.path().string();
            }
            if (waitpid(Pid, nullptr, WNOHANG) == Pid) {
                Pid = -1;
                break;
            }
        }
        if (Socket.empty() || IpcSocket.empty()) {
            std::ifstream in(log);
            Failure = "sway did not start: " + std::string(std::istreambuf_iterator<char>(in), {});
            Stop();
            return false;
        }
        return true;
    }

    // The environment of a client of this compositor: its sockets, and no X display.
    std::vector<std::string> ClientEnvironment() const {
        return {"XDG_RUNTIME_DIR=" + Runtime.string(), "WAYLAND_DISPLAY=" + Socket,
                "SWAYSOCK=" + IpcSocket, "DISPLAY"};
    }

    // The same as a prefix of a shell command.
    std::string ShellEnvironment() const {
        return "env -u DISPLAY XDG_RUNTIME_DIR='" + Runtime.string() + "' WAYLAND_DISPLAY='" +
               Socket + "' SWAYSOCK='" + IpcSocket + "' ";
    }

    // `swaymsg ARGUMENTS`, its output; a failure is said in `ok`.
    std::string Msg(const std::string& arguments, bool* ok = nullptr) const {
        return CommandOutput(ShellEnvironment() + "timeout 20 swaymsg " + arguments + " 2>&1", ok);
    }

    // Ends the compositor (SIGTERM, or `signal`) and waits for it.
    void Stop(int signal = SIGTERM) {
        if (Pid > 0) {
            kill(Pid, signal);
            waitpid(Pid, nullptr, 0);
            Pid = -1;
        }
        if (OwnFolder) {
            std::error_code ec;
            std::filesystem::remove_all(Folder, ec);
            OwnFolder = false;
        }
    }

    ~HeadlessSway() { Stop(); }

    bool OwnFolder = false;
};

}  // namespace testing_support
