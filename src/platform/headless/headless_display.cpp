// The display that is never shown: the program runs as with a window, but its
// keys come from standard input (one byte per key, from the same stream the
// console reads) and its screen can be written as a picture at every key wait.
// Tests drive whole runs through it, and can read the title the window would
// show from a file (MAPEDIT_TITLE). Standard input gives keys only; window
// actions come from the script that MAPEDIT_ACTIONS names (action_script.h),
// each after the number of keys it says, or from a test (headless_keys.h).
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/console/end_request.h"
#include "platform/console/input_stream.h"
#include "platform/display.h"
#include "platform/files/file_service.h"
#include "platform/graph/graph.h"
#include "platform/headless/action_script.h"
#include "platform/headless/headless_keys.h"
#include "platform/keyboard/input_queue.h"
#include "platform/picture/png_file.h"
#include "platform/run_error.h"
#include "platform/sdl/screenshot.h"

namespace platform {

namespace {

// A script longer than this is no hand-written list of actions.
constexpr std::size_t ActionScriptMax = 1 << 20;
// A script that cannot be used ends the run as a wrong command line does.
constexpr int ActionScriptExit = 2;

struct HeadlessState {
    InputQueue Queued;  // read before standard input
    std::string Title;
    std::string ScreenshotError;  // the last failure told, so that it is told once
    bool TitleWritten = false;    // MAPEDIT_TITLE holds WrittenTitle
    std::string WrittenTitle;
    std::string TitleError;
    bool ScriptRead = false;
    std::vector<headless::ScriptAction> Script;
    std::size_t NextAction = 0;  // the first of Script not yet queued
    long KeysRead = 0;           // bytes read from standard input by ReadKey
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

// MAPEDIT_TITLE names the file that holds the title, as the window would
// show it (UTF-8, one line), at the last key wait; written when it changed.
// A failure is told once, as for the picture.
void WriteTitleIfAsked() {
    auto& h = Headless;
    const char* path = std::getenv("MAPEDIT_TITLE");
    if (path == nullptr || *path == '\0') return;
    if (h.TitleWritten && h.WrittenTitle == h.Title) return;
    const std::string line = h.Title + "\n";
    const std::vector<std::uint8_t> bytes(line.begin(), line.end());
    const int error = WritePath(path, bytes, WriteRequest{});
    if (error == 0) {
        h.TitleWritten = true;
        h.WrittenTitle = h.Title;
        h.TitleError.clear();
        return;
    }
    const std::string why = FileErrorText(error, path);
    if (why == h.TitleError) return;
    h.TitleError = why;
    Tell("the title was not written to " + std::string(path) + " (" + why + "); editing goes on");
}

// What the display shows at a key wait, into the files asked for.
void WriteShownIfAsked() {
    WriteScreenshotIfAsked();
    WriteTitleIfAsked();
}

// MAPEDIT_ACTIONS names the script of window actions, read at the display's
// first key wait (a program that never waits for a key never reads it). A script that
// cannot be read, or has a wrong line, ends the run before any key is read.
void ReadScriptIfAsked() {
    auto& h = Headless;
    if (h.ScriptRead) return;
    h.ScriptRead = true;
    const char* path = std::getenv("MAPEDIT_ACTIONS");
    if (path == nullptr || *path == '\0') return;
    std::vector<std::uint8_t> bytes;
    const FileRead read = ReadFileStart(path, ActionScriptMax, bytes, nullptr);
    std::string why;
    if (read.Error != 0) {
        why = read.Why.empty() ? FileErrorText(read.Error, read.Path) : read.Why;
    } else if (read.More) {
        why = "it is longer than " + std::to_string(ActionScriptMax) + " bytes";
    } else {
        const std::string text(bytes.begin(), bytes.end());
        if (headless::ParseActionScript(text, h.Script, why)) return;
    }
    TellAndEnd(
        "the window actions of MAPEDIT_ACTIONS=" + std::string(path) + " cannot be used: " + why,
        ActionScriptExit);
}

// The script's actions whose place in the key stream has come, queued once
// nothing else waits: they come before the next key of standard input.
void QueueDueActions() {
    auto& h = Headless;
    ReadScriptIfAsked();
    if (!h.Queued.empty()) return;
    while (h.NextAction < h.Script.size() && h.Script[h.NextAction].AfterKeys <= h.KeysRead) {
        h.Queued.push_back(h.Script[h.NextAction].Input);
        ++h.NextAction;
    }
}

// F12 alone and PrintScreen are the display's own keys, as in the window:
// the screen is saved as a picture, and no program reads them.
bool IsDisplayKey(const InputEvent& input) {
    return input.Kind == InputKind::Key && input.ByteCount == 0 &&
           (input.Pressed == Key::F12 || input.Pressed == Key::PrintScreen);
}

// Carries out the display's keys at the front of the queue, in their turn:
// for ReadInput the first of them becomes the report of what it did (Told);
// for ReadKey (`passMouse`) they and the mouse are passed over.
void TakeDisplayKeys(bool passMouse) {
    auto& h = Headless;
    auto& g = Graph;
    while (!h.Queued.empty()) {
        InputEvent& front = h.Queued.front();
        if (IsDisplayKey(front)) {
            std::string line = sdl::SaveScreenshot(g.Pages[g.VisualPage]);
            if (!passMouse) {
                front = InputEvent{};
                front.Kind = InputKind::Told;
                front.Text = std::move(line);
                return;
            }
        } else if (!passMouse || front.ByteCount != 0) {
            return;
        }
        h.Queued.pop_front();
    }
}

}  // namespace

void headless::QueueKeys(std::string_view keys) {
    auto& h = Headless;
    for (const char c : keys) QueueTypedByte(h.Queued, static_cast<unsigned char>(c));
}

void headless::QueueInput(const InputEvent& input) {
    auto& h = Headless;
    InputEvent entry = input;
    // The window's close reads as "E" for ReadKey.
    if (entry.Kind == InputKind::Quit && entry.ByteCount == 0) {
        entry.Bytes[0] = 'E';
        entry.ByteCount = 1;
    }
    h.Queued.push_back(entry);
}

const std::string& headless::Title() {
    auto& h = Headless;
    return h.Title;
}

bool DisplayOpen(std::string& failureReason) {
    auto& h = Headless;
    // Each display opened reads the script afresh at its first key wait, and
    // counts the keys from there.
    h.ScriptRead = false;
    h.Script.clear();
    h.NextAction = 0;
    h.KeysRead = 0;
    failureReason.clear();
    return true;
}

void DisplayClose() {}

int ReadKey() {
    auto& h = Headless;
    // From the first key wait on, an ending signal is noted and ends the wait;
    // a program that never waits for a key (mapedit-render) keeps the default.
    WatchEndingSignals();
    WriteShownIfAsked();
    QueueDueActions();
    TakeDisplayKeys(true);
    int byte = 0;
    if (NextKeyByte(h.Queued, byte)) return byte;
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
        ++h.KeysRead;
        return key;
    }
}

InputEvent ReadInput() {
    auto& h = Headless;
    QueueDueActions();
    TakeDisplayKeys(false);
    if (!h.Queued.empty()) {
        WriteShownIfAsked();
        return NextInput(h.Queued);
    }
    const int key = ReadKey();
    InputEvent input;
    if (key < 0) {
        input.Kind = InputKind::End;
        return input;
    }
    input.Bytes[0] = static_cast<std::uint8_t>(key);
    input.ByteCount = 1;
    return input;
}

InputEvent ReadInputWithin(int milliseconds) {
    auto& h = Headless;
    QueueDueActions();
    TakeDisplayKeys(false);
    if (h.Queued.empty()) {
        WriteShownIfAsked();
        if (!InputByteWithin(milliseconds)) {
            InputEvent waited;
            waited.Kind = InputKind::Waited;
            return waited;
        }
    }
    return ReadInput();
}

void SetDisplayTitle(std::string_view title) {
    auto& h = Headless;
    h.Title = title;
}

}  // namespace platform
