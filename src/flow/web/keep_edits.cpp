// The browser's rescue copy while editing goes on. A tab can be closed at any
// moment, and the program with it, without a word: so the page keeps the
// edits as they are made, calling mapedit_keep_edits (between keys, while the
// program waits) after each change the title shows. It writes a rescue copy
// by the rules of every rescue copy (flow/rescue.h) into the rescue folder,
// which the page moves into the browser's own storage.
#include <emscripten.h>

#include <string>

#include "flow/rescue.h"
#include "map/open_map.h"

// 1: a rescue copy was written; 0: there are no edits to keep; -1: none
// could be written (the program has said why on standard error).
extern "C" EMSCRIPTEN_KEEPALIVE int mapedit_keep_edits() {
    if (map::OpenMap().Path.empty() || !map::OpenMapChanged()) return 0;
    std::string why;
    std::string passed;
    return flow::WriteRescueCopy(why, passed).empty() ? -1 : 1;
}
