// The editor loop: the view refreshed, then one key (or window action) read
// and carried out, until "E". The loop blocks on each read.
#include "editor/editor_loop.h"

#include <cstdio>
#include <string>

#include "editor/editing_commands.h"
#include "editor/map_view.h"
#include "editor/overlays.h"
#include "editor/pointer.h"
#include "editor/sidebar.h"
#include "editor/status.h"
#include "editor/undo.h"
#include "map/map_file.h"
#include "map/map_grid.h"
#include "platform/console/console.h"
#include "platform/console/end_request.h"
#include "platform/display.h"
#include "platform/files/file_service.h"
#include "platform/graph/graph.h"
#include "tiles/tile_library.h"

namespace editor {

namespace {

// One character is one key: an extended key comes as 0 and then its scan
// code, two keys, so Insert (0, 82) acts as "R" and F9 (0, 67) as "C".
// Letters are commands in upper case only.
void CarryOutKey(char key) {
    auto& st = State;
    auto& grid = map::Grid;
    switch (key) {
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

// The arrow keys, by their scan codes, move the cursor as 8, 2, 4 and 6 do.
void CarryOutArrow(int scanCode) {
    switch (scanCode) {
    case 72: CarryOutKey('8'); break;
    case 80: CarryOutKey('2'); break;
    case 75: CarryOutKey('4'); break;
    case 77: CarryOutKey('6'); break;
    default: break;
    }
}

// F1 help, F2 palette, F4 overview, F5 the cursor cell's tile. F3 and F9 are
// keys ("=" and "C"); F6 to F8, F10 and F11 do nothing yet.
void CarryOutFunctionKey(int number) {
    auto& st = State;
    switch (number) {
    case 1: OpenOverlay(HelpOverlay); break;
    case 2: OpenOverlay(PaletteOverlay); break;
    case 4: OpenOverlay(OverviewOverlay); break;
    case 5: TakeTile(st.CursorX, st.CursorY); break;
    default: break;
    }
}

// Ctrl+letter chords: Z undo, Shift+Z and Y redo, S save now.
void CarryOutChord(char letter, bool shift) {
    switch (letter) {
    case 'Z':
        if (shift) {
            RedoNextStep();
        } else {
            UndoLastStep();
        }
        break;
    case 'Y': RedoNextStep(); break;
    case 'S': SaveNow(); break;
    default: break;
    }
}

}  // namespace

void StartEditor(std::string_view mapName, platform::NameLength length) {
    auto& st = State;
    // The device's report of a display that did not open reads as text on
    // the terminal, which the editor's side puts back first.
    platform::BeforeGraphicsReport = platform::RestoreTerminal;
    platform::InitGraph(platform::EGA, platform::EGAHi, " ");
    // The first use of the device: a display that did not open is reported
    // here, before any tile file is read.
    platform::SetActivePage(0);
    tiles::LoadTileLibrary();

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
    st.Overlay = NoOverlay;
    st.ViewUnderOverlay.clear();
    st.Drag = DragState{};
    st.History = UndoHistory{};
    st.MapName = mapName;
    st.MapNameLength = length;
    st.SaveError = 0;
    st.ShownTitle.clear();

    platform::SetActivePage(1);
    DrawSidebar();
    platform::SetActivePage(0);
    DrawSidebar();
    st.CurrentPage = 0;
}

void RunEditor(std::string_view mapName, platform::NameLength length) {
    auto& st = State;
    StartEditor(mapName, length);
    // A request to end from outside (a signal, the display lost) ends the loop
    // too; the save that follows keeps the edits in a rescue copy.
    do {
        RefreshView();
        ShowStatus();
        HandleKey();
    } while (st.LastKey != 'E' && !platform::EndRequested());
    platform::CloseGraph();
}

void HandleKey() {
    auto& st = State;
    using platform::InputKind;
    const platform::InputEvent input = platform::ReadInput();
    if (input.Kind == InputKind::Key && input.Code < 0) return;  // the run is asked to end
    st.LastKey = input.Kind == InputKind::Key ? static_cast<char>(input.Code) : '\0';
    st.PreviousCursorX = st.CursorX;
    st.PreviousCursorY = st.CursorY;

    // A drag goes on only through the mouse's moves and its release; any
    // other input ends it first.
    const bool dragInput = input.Kind == InputKind::MouseMove || input.Kind == InputKind::MouseUp;
    if (!dragInput) EndDrag();
    if (input.Kind == InputKind::Quit) {
        // Closing the window ends editing as "E" does, over an overlay too.
        CloseOverlay();
        st.LastKey = 'E';
        return;
    }
    if (st.Overlay != NoOverlay) {
        // The input that closes an overlay is not carried out: not even "E".
        st.LastKey = '\0';
        HandleOverlayInput(input);
        return;
    }
    switch (input.Kind) {
    case InputKind::Key: CarryOutKey(st.LastKey); break;
    case InputKind::Arrow: CarryOutArrow(input.Code); break;
    case InputKind::FunctionKey: CarryOutFunctionKey(input.Code); break;
    case InputKind::Chord: CarryOutChord(static_cast<char>(input.Code), input.Shift); break;
    case InputKind::MouseDown: PointerDown(input); break;
    case InputKind::MouseMove:
        // A move with the button up: the release was not seen (it happened
        // outside the window); the drag ends there.
        if (input.Code == platform::LeftButton) {
            PointerMove(input);
        } else {
            platform::InputEvent release = input;
            release.Code = platform::LeftButton;
            PointerUp(release);
        }
        break;
    case InputKind::MouseUp: PointerUp(input); break;
    case InputKind::Wheel: WheelTurned(input); break;
    case InputKind::Quit: break;
    }
}

void SaveNow() {
    auto& st = State;
    const int error = map::SaveMapFile(st.MapName, st.MapNameLength);
    st.SaveError = error;
    if (error == 0) {
        NoteMapSaved();
        std::fprintf(stderr, "mapedit: the map is saved as %s\n", st.MapName.c_str());
    } else {
        std::fprintf(stderr,
                     "mapedit: the map could not be saved as %s: %s (run-time error %03d); it is "
                     "still in the editor, and editing goes on\n",
                     st.MapName.c_str(), std::string(platform::DosErrorText(error)).c_str(), error);
    }
}

}  // namespace editor
