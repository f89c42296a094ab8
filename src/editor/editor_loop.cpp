// The editor loop: the view refreshed, then one key read and carried out,
// until "E". Keys are the only events; the loop blocks on each key read.
#include "editor/editor_loop.h"

#include "editor/editing_commands.h"
#include "editor/map_view.h"
#include "editor/sidebar.h"
#include "map/map_grid.h"
#include "platform/console/end_request.h"
#include "platform/display.h"
#include "platform/graph/graph.h"
#include "tiles/tile_library.h"

namespace editor {

void StartEditor() {
    auto& st = State;
    platform::InitGraph(platform::EGA, platform::EGAHi, " ");
    // The tile pictures are drawn and captured on page 0 while page 1 is shown.
    platform::SetActivePage(0);
    platform::SetVisualPage(1);
    tiles::LoadTileLibrary();
    platform::SetVisualPage(0);

    // DrawnPage differs from ViewPage so that the first refresh draws the view.
    st.DrawnPageX = 2;
    st.DrawnPageY = 2;
    st.ViewPageX = 1;
    st.ViewPageY = 1;
    st.CursorX = 1;
    st.CursorY = 1;
    st.CurrentTile = 0;
    st.CurrentRoom = 0;
    st.CurrentTrap = 0;
    st.EditMode = RoomMode;

    platform::SetFillStyle(platform::SolidFill, 0);  // the counters' bars clear to black
    platform::SetActivePage(1);
    DrawSidebar();
    platform::SetActivePage(0);
    DrawSidebar();
    st.CurrentPage = 0;
}

void RunEditor() {
    auto& st = State;
    StartEditor();
    // A request to end from outside (a signal, the display lost) ends the loop
    // too; the save that follows keeps the edits in a rescue copy.
    do {
        RefreshView();
        HandleKey();
    } while (st.LastKey != 'E' && !platform::EndRequested());
    platform::CloseGraph();
}

// One character is one key: an extended key comes as 0 and then its scan
// code, two keys, so Insert (0, 82) acts as "R" and F9 (0, 67) as "C".
// Letters are commands in upper case only.
void HandleKey() {
    auto& st = State;
    auto& grid = map::Grid;
    const int key = platform::ReadKey();
    if (key < 0) return;  // the run is asked to end: no key
    st.LastKey = static_cast<char>(key);
    st.PreviousCursorX = st.CursorX;
    st.PreviousCursorY = st.CursorY;
    switch (st.LastKey) {
    case '8': CursorUp(st); break;
    case '2': CursorDown(st, grid.MapHeight); break;
    case '4': CursorLeft(st); break;
    case '6': CursorRight(st, grid.MapWidth); break;
    case '=': NextTile(); break;
    case '-': PreviousTile(); break;
    case ' ': PlaceTile(); break;
    case ',': LowerCounter(); break;
    case '.': RaiseCounter(); break;
    case 'R': StoreRoom(); break;
    case 'T': StoreTrap(); break;
    case 'C': SwitchMode(); break;
    case 'E': break;  // the loop ends once this key is handled
    default: break;
    }
}

}  // namespace editor
