// The program's entry: the start dialogue, the editor, the closing save.
#include "editor/editor_loop.h"
#include "flow/ask_for_map.h"
#include "flow/save_map.h"

int main() {
    flow::AskForMap();
    editor::RunEditor(flow::MapName);
    flow::SaveMap();
    return 0;
}
