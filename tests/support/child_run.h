#pragma once
// Runs a piece of a test in a child process: for code that ends the process
// (the run-time error report), that must run as another user, or that must see
// a private set of mounts. The child's standard output and error are kept.
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct ChildResult {
    bool Exited = false;  // ended by exit (not by a signal)
    int ExitCode = -1;
    int Signal = 0;
    std::string Out;  // its standard output, byte for byte
    std::string Err;
};

inline std::string ReadAllFrom(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    return text;
}

// Runs `body` in a forked child with no standard input; a body that returns
// ends the child with exit code 0.
template <class Body>
ChildResult RunInChild(Body&& body) {
    std::cout.flush();
    std::fflush(nullptr);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ChildResult result;
    if (out == nullptr || err == nullptr) {
        result.Err = "cannot make the files for the child's output";
        return result;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, 0);
        ::dup2(::fileno(out), 1);
        ::dup2(::fileno(err), 2);
        body();
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        result.Err = "fork or wait failed";
        std::fclose(out);
        std::fclose(err);
        return result;
    }
    result.Exited = WIFEXITED(status);
    result.ExitCode = result.Exited ? WEXITSTATUS(status) : -1;
    result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.Out = ReadAllFrom(out);
    result.Err = ReadAllFrom(err);
    return result;
}

// In a child: gives up root for the "nobody" user (65534), so that file
// permissions apply. True when the process now runs without root's rights.
inline bool DropRoot() {
    if (::geteuid() != 0) return true;
    constexpr uid_t Nobody = 65534;
    return ::setgroups(0, nullptr) == 0 && ::setresgid(Nobody, Nobody, Nobody) == 0 &&
           ::setresuid(Nobody, Nobody, Nobody) == 0 && ::geteuid() == Nobody;
}

// In a child: runs on as the user `uid` with the group `gid` and the
// supplementary `groups`, as `setpriv --reuid --regid --groups` would. The
// ids are numbers only; no account is made. True when it worked.
inline bool BecomeUser(uid_t uid, gid_t gid, std::initializer_list<gid_t> groups = {}) {
    const std::vector<gid_t> list(groups);
    return ::setgroups(list.size(), list.data()) == 0 && ::setresgid(gid, gid, gid) == 0 &&
           ::setresuid(uid, uid, uid) == 0 && ::geteuid() == uid;
}

// Whether a mount is on `folder` (as /proc/self/mountinfo lists it, by its
// whole path), and the propagation fields of the topmost one ("shared:N"
// when it passes mounts on to peers, "master:N", or none).
inline bool MountOn(const std::string& folder, std::string* propagation = nullptr) {
    std::ifstream info("/proc/self/mountinfo");
    bool found = false;
    for (std::string line; std::getline(info, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point, options, field;
        fields >> id >> parent >> device >> root >> point >> options;
        // The mount point with its spaces, tabs, newlines and backslashes
        // written as octal escapes.
        std::string unescaped;
        for (std::size_t i = 0; i < point.size(); ++i) {
            if (point[i] == '\\' && i + 3 < point.size()) {
                unescaped += static_cast<char>(std::stoi(point.substr(i + 1, 3), nullptr, 8));
                i += 3;
            } else {
                unescaped += point[i];
            }
        }
        if (unescaped != folder) continue;
        found = true;
        std::string fieldsOfThis;
        while (fields >> field && field != "-") fieldsOfThis += field + " ";
        if (propagation != nullptr) *propagation = fieldsOfThis;
    }
    return found;
}

// `folder` bound onto itself, in a mount namespace of this process's own (a
// child's, or a test's process, which CTest starts for that test alone), and
// that mount made private: mounts made under it are seen by this process
// and its children only, vanish with them and never reach the system's
// mounts. Only the test's own folder becomes a mount point, so this works in
// a chroot or container whose / is no mount point (where / is one, its copy
// is made private too, so that the bind itself is not passed on). A bind
// that the system's mounts would share (the folder on a shared mount that
// this namespace cannot cut off), or one that cannot be seen in the list of
// mounts, is taken back at once, which the system's copy follows, and false
// returned. Needs root. A test's own process undoes it with
// LeavePrivateMounts before its folder is removed.
inline bool EnterPrivateMounts(const std::filesystem::path& folder) {
    std::error_code ec;
    const std::string path = std::filesystem::canonical(folder, ec).string();
    if (ec || ::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0) return false;
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);  // fails where / is no mount
    if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) return false;
    std::string propagation;
    if (!MountOn(path, &propagation) || propagation.find("shared:") != std::string::npos) {
        ::umount2(path.c_str(), MNT_DETACH);
        return false;
    }
    // The current folder entered again through the new mount, so that
    // relative names see the mounts made under it.
    const std::filesystem::path current = std::filesystem::current_path(ec);
    return ::mount(nullptr, path.c_str(), nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 && !ec &&
           ::chdir(current.c_str()) == 0;
}

// The folder's private mount undone, with every mount made under it.
inline void LeavePrivateMounts(const std::filesystem::path& folder) {
    std::error_code ec;
    const std::string path = std::filesystem::canonical(folder, ec).string();
    if (!ec) ::umount2(path.c_str(), MNT_DETACH);
}

// Exit codes a child uses to say it could not set up its situation.
constexpr int SetupFailed = 200;

// A program run in `folder`, its standard input on a pipe that the test
// writes, its standard output and error in the file `output`.
struct PipedChild {
    pid_t Pid = -1;  // -1 when it could not be started
    int Input = -1;  // the pipe's end the test writes
};

// `command` is the program's path and its arguments; `env` changes its
// environment ("NAME=value" sets, "NAME" alone unsets).
inline PipedChild StartOnPipe(const std::string& folder, const std::string& output,
                              const std::vector<std::string>& command,
                              const std::vector<std::string>& env = {}) {
    PipedChild child;
    int fds[2];
    if (command.empty() || ::pipe(fds) != 0) return child;
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(120);
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0) ::_exit(121);
        ::dup2(fds[0], 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::close(fds[0]);
        ::close(fds[1]);
        for (const std::string& e : env) {
            const std::size_t eq = e.find('=');
            if (eq == std::string::npos) {
                ::unsetenv(e.c_str());
            } else {
                ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
        }
        std::vector<char*> argv;
        for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(122);
    }
    ::close(fds[0]);
    if (pid < 0) {
        ::close(fds[1]);
        return child;
    }
    child.Pid = pid;
    child.Input = fds[1];
    return child;
}

}  // namespace testing_support
