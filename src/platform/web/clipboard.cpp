// The system's clipboard in the browser, through the page
// (web/page/mapedit-page.js): navigator.clipboard where the browser lets the
// page have it, else a clipboard the page keeps, which copies and pastes
// between the page's own maps. Reading the system's may ask the user first;
// the editor waits for the answer meanwhile (Asyncify).
#include <emscripten.h>

#include <string>
#include <utility>

#include "platform/display.h"

namespace platform {

namespace {

// clang-format off
EM_ASYNC_JS(int, WriteClipboardOnPage, (const char* text, int size), {
    return await Module.mapedit.writeClipboard(UTF8ToString(text, size)) ? 1 : 0;
});

// The text's length in UTF-8 bytes, kept by the page for TakeClipboardText.
EM_ASYNC_JS(int, ReadClipboardOnPage, (), {
    Module.mapeditClipboardText = await Module.mapedit.readClipboard();
    return lengthBytesUTF8(Module.mapeditClipboardText);
});

EM_JS(void, TakeClipboardText, (char* out, int size), {
    stringToUTF8(Module.mapeditClipboardText, out, size);
    Module.mapeditClipboardText = null;
});
// clang-format on

}  // namespace

bool SetClipboardText(std::string_view text, std::string& failureReason) {
    failureReason.clear();
    if (WriteClipboardOnPage(text.data(), static_cast<int>(text.size())) == 0) {
        failureReason = "the page could not keep the text";
        return false;
    }
    return true;
}

bool GetClipboardText(std::string& text, std::string& failureReason) {
    failureReason.clear();
    const int size = ReadClipboardOnPage();
    std::string held(static_cast<std::size_t>(size) + 1, '\0');
    TakeClipboardText(held.data(), size + 1);
    held.resize(static_cast<std::size_t>(size));
    text = std::move(held);
    return true;
}

}  // namespace platform
