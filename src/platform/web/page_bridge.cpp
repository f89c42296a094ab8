// The calls into the page, in JavaScript. Module.mapedit is the page's side
// (web/page/mapedit-page.js); its waits are promises that Asyncify awaits.
#include "platform/web/page_bridge.h"

#include <emscripten.h>

#include <string>

namespace platform::web {

namespace {

// clang-format off
EM_JS(void, WriteToPage, (const char* text, int size), {
    Module.mapedit.write(HEAPU8.slice(text, text + size));
});

EM_JS(void, ReadingKeyOnPage, (int key), {
    Module.mapedit.readingKey(key !== 0);
});

EM_ASYNC_JS(int, NextByteFromPage, (), {
    return await Module.mapedit.nextByte();
});

EM_ASYNC_JS(int, ByteFromPageWithin, (int milliseconds), {
    return await Module.mapedit.byteWithin(milliseconds) ? 1 : 0;
});

EM_JS(void, FileWrittenToPage, (const char* path), {
    Module.mapedit.fileWritten(UTF8ToString(path));
});
// clang-format on

}  // namespace

void PageWrite(std::string_view text) {
    if (!text.empty()) WriteToPage(text.data(), static_cast<int>(text.size()));
}

void PageReadingKey(bool key) { ReadingKeyOnPage(key ? 1 : 0); }

int PageNextByte() { return NextByteFromPage(); }

bool PageByteWithin(int milliseconds) { return ByteFromPageWithin(milliseconds) != 0; }

void PageFileWritten(std::string_view path) { FileWrittenToPage(std::string(path).c_str()); }

}  // namespace platform::web
