#pragma once
// An X display of a test's own, for what must not meet the other window tests:
// an Xvfb server on a number it chooses itself (-displayfd), and a window
// manager (openbox) on it. Both are started in the test's folder, with their
// output and any files of their own there, and both are ended with the
// record. While it lives, DISPLAY names its server, so that the programs the
// test starts and xdotool use it; the old DISPLAY comes back after.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "support/child_run.h"
#include "support/temp_folder.h"

namespace testing_support {

struct PrivateX {
    pid_t Server = -1;
    pid_t Manager = -1;
    std::string Name;  // ":N", once the server answers
    std::optional<std::string> OldDisplay;
    bool DisplaySet = false;

    PrivateX() = default;
    PrivateX(const PrivateX&) = delete;
    PrivateX& operator=(const PrivateX&) = delete;

    ~PrivateX() {
        for (pid_t* pid : {&Manager, &Server}) {
            if (*pid <= 0) continue;
            kill(*pid, SIGTERM);
            waitpid(*pid, nullptr, 0);
            *pid = -1;
        }
        if (!DisplaySet) return;
        if (OldDisplay) {
            setenv("DISPLAY", OldDisplay->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }

    // Xvfb with one screen of `screen` ("1280x1024x24"), its output in
    // `folder`; true once it answers, with DISPLAY set to it.
    bool StartServer(const std::filesystem::path& folder, const std::string& screen) {
        const std::filesystem::path number = folder / "display-number.txt";
        const PipedChild child =
            StartOnPipe(folder.string(), (folder / "xvfb.txt").string(),
                        {"/bin/sh", "-c",
                         "exec Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 " + screen +
                             " 3>" + number.string()});
        if (child.Pid < 0) return false;
        close(child.Input);
        Server = child.Pid;
        // The number comes with its line end once the server listens.
        for (int i = 0; i < 200 && Name.empty(); ++i) {
            const std::string text = FileText(number);
            if (!text.empty() && text.back() == '\n') Name = ":" + text.substr(0, text.size() - 1);
            if (waitpid(Server, nullptr, WNOHANG) == Server) {
                Server = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (Name.empty()) return false;
        if (const char* old = std::getenv("DISPLAY")) OldDisplay = old;
        setenv("DISPLAY", Name.c_str(), 1);
        DisplaySet = true;
        Display* x = XOpenDisplay(Name.c_str());
        if (x == nullptr) return false;
        XCloseDisplay(x);
        return true;
    }

    // Openbox on that server, its settings, cache and output in `folder`;
    // true once it manages the screen (it names its check window on the root).
    bool StartWindowManager(const std::filesystem::path& folder) {
        const std::string home = folder.string();
        const PipedChild child = StartOnPipe(
            home, (folder / "openbox.txt").string(), {"/bin/sh", "-c", "exec openbox --sm-disable"},
            {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
             "XDG_CACHE_HOME=" + home + "/cache", "XDG_DATA_HOME=" + home + "/data"});
        if (child.Pid < 0) return false;
        close(child.Input);
        Manager = child.Pid;
        Display* x = XOpenDisplay(Name.c_str());
        if (x == nullptr) return false;
        const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
        bool managing = false;
        for (int i = 0; i < 200 && !managing; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            managing =
                XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, AnyPropertyType,
                                   &type, &format, &count, &after, &data) == Success &&
                type != None && count == 1;
            if (data != nullptr) XFree(data);
            if (!managing) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        XCloseDisplay(x);
        return managing;
    }
};

}  // namespace testing_support
