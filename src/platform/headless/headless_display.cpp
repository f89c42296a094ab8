// The display that is never shown: the program runs as with a window, but its
// keys come from standard input (one byte per key, from the same stream the
// console reads) and its screen can be written as a picture at every key wait.
// Tests drive whole runs through it.
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/console/input_stream.h"
#include "platform/display.h"
#include "platform/graph/graph.h"
#include "platform/headless/headless_keys.h"
#include "platform/picture/png_file.h"
#include "platform/run_error.h"

namespace platform {

namespace {

struct HeadlessState {
    std::deque<unsigned char> QueuedKeys;  // read before standard input
};

HeadlessState Headless;

// MAPEDIT_SCREENSHOT names the file that shows the screen at the last key wait.
void WriteScreenshotIfAsked() {
    auto& g = Graph;
    const char* path = std::getenv("MAPEDIT_SCREENSHOT");
    if (path == nullptr || *path == '\0') return;
    std::string error;
    if (!WritePng(path, ScreenWidth, ScreenHeight, g.Pages[g.VisualPage].Pixels.data(), error)) {
        Fatal("mapedit: " + error, 1);
    }
}

}  // namespace

void headless::QueueKeys(std::string_view keys) {
    auto& h = Headless;
    h.QueuedKeys.insert(h.QueuedKeys.end(), keys.begin(), keys.end());
}

bool DisplayOpen(std::string& failureReason) {
    failureReason.clear();
    return true;
}

void DisplayClose() {}

int ReadKey() {
    auto& h = Headless;
    WriteScreenshotIfAsked();
    if (!h.QueuedKeys.empty()) {
        const int key = h.QueuedKeys.front();
        h.QueuedKeys.pop_front();
        return key;
    }
    const int key = ReadInputByte();
    if (key < 0) Break();
    return key;
}

}  // namespace platform
