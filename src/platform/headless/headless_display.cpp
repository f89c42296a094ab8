// The display that is never shown: the program runs as with a window, but its
// keys come from standard input (one byte per key, from the same stream the
// console reads) and its screen can be written as a picture at every key wait.
// Tests drive whole runs through it. Standard input gives keys only; window
// actions reach it only from a test, through headless_keys.h.
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/console/end_request.h"
#include "platform/console/input_stream.h"
#include "platform/display.h"
#include "platform/graph/graph.h"
#include "platform/headless/headless_keys.h"
#include "platform/picture/png_file.h"
#include "platform/run_error.h"

namespace platform {

namespace {

struct HeadlessState {
    std::deque<InputEvent> Queued;  // read before standard input
    std::string Title;
    std::string ScreenshotError;  // the last failure told, so that it is told once
};

HeadlessState Headless;

// MAPEDIT_SCREENSHOT names the file that shows the screen at the last key
// wait. A picture that cannot be written (a full disk, a missing folder) is
// told once on standard error, and the run goes on: the edits matter more.
void WriteScreenshotIfAsked() {
    auto& h = Headless;
    auto& g = Graph;
    const char* path = std::getenv("MAPEDIT_SCREENSHOT");
    if (path == nullptr || *path == '\0') return;
    std::string error;
    if (WritePng(path, ScreenWidth, ScreenHeight, g.Pages[g.VisualPage].Pixels.data(), error)) {
        h.ScreenshotError.clear();
        return;
    }
    if (error == h.ScreenshotError) return;
    h.ScreenshotError = error;
    Tell("the screen picture was not written (cannot write " + std::string(path) + ": " + error +
         "); editing goes on");
}

}  // namespace

void headless::QueueKeys(std::string_view keys) {
    auto& h = Headless;
    for (const char c : keys) {
        InputEvent key;
        key.Code = static_cast<unsigned char>(c);
        h.Queued.push_back(key);
    }
}

void headless::QueueInput(const InputEvent& input) {
    auto& h = Headless;
    h.Queued.push_back(input);
}

const std::string& headless::Title() {
    auto& h = Headless;
    return h.Title;
}

bool DisplayOpen(std::string& failureReason) {
    failureReason.clear();
    return true;
}

void DisplayClose() {}

int ReadKey() {
    auto& h = Headless;
    // From the first key wait on, an ending signal is noted and ends the wait;
    // a program that never waits for a key (mapedit-render) keeps the default.
    WatchEndingSignals();
    WriteScreenshotIfAsked();
    while (!h.Queued.empty()) {
        const InputEvent input = h.Queued.front();
        h.Queued.pop_front();
        if (input.Kind == InputKind::Key) return input.Code;
        if (input.Kind == InputKind::Quit) return 'E';
    }
    for (;;) {
        const int key = ReadInputByte();
        if (key == InputSignalled) {
            TakeWake();
            if (EndRequested()) return -1;
            continue;
        }
        if (key < 0) {
            // A terminal that hangs up ends the input just before SIGHUP comes.
            if (EndRequested()) return -1;
            Break();
        }
        return key;
    }
}

InputEvent ReadInput() {
    auto& h = Headless;
    if (!h.Queued.empty()) {
        WriteScreenshotIfAsked();
        const InputEvent input = h.Queued.front();
        h.Queued.pop_front();
        return input;
    }
    InputEvent key;
    key.Code = ReadKey();
    return key;
}

void SetDisplayTitle(std::string_view title) {
    auto& h = Headless;
    h.Title = title;
}

}  // namespace platform
