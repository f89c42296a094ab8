// The editor loop: the view refreshed, then one key (or window action) read
// and carried out, until "E". The loop blocks on each read.
#include "editor/editor_loop.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/clipboard.h"
#include "editor/drag_pages.h"
#include "editor/editing_commands.h"
#include "editor/flood_fill.h"
#include "editor/key_actions.h"
#include "editor/map_view.h"
#include "editor/messages.h"
#include "editor/number_entry.h"
#include "editor/overlays.h"
#include "editor/pointer.h"
#include "editor/selection.h"
#include "editor/sidebar.h"
#include "editor/status.h"
#include "editor/tile_painter.h"
#include "editor/undo.h"
#include "map/map_file.h"
#include "map/map_grid.h"
#include "map/open_map.h"
#include "platform/console/console.h"
#include "platform/console/end_request.h"
#include "platform/display.h"
#include "platform/files/file_service.h"
#include "platform/graph/graph.h"
#include "platform/program_name.h"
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

// The arrow keys, by their scan codes, move the cursor as 8, 2, 4 and 6 do;
// with Shift they span the selection from the cursor.
void CarryOutArrow(int scanCode, bool shift) {
    if (shift) {
        ExtendSelection(scanCode);
        return;
    }
    switch (scanCode) {
    case 72: CarryOutKey('8'); break;
    case 80: CarryOutKey('2'); break;
    case 75: CarryOutKey('4'); break;
    case 77: CarryOutKey('6'); break;
    default: break;
    }
}

// F1 help, F2 palette, F4 overview, F5 the cursor cell's tile, F6 the tile
// painter, F8 the counter typed, F10 the map's size. F3 and F9 are keys ("="
// and "C"); F7 and F11 do nothing yet.
void CarryOutFunctionKey(int number) {
    auto& st = State;
    switch (number) {
    case 1: OpenOverlay(HelpOverlay); break;
    case 2: OpenOverlay(PaletteOverlay); break;
    case 4: OpenOverlay(OverviewOverlay); break;
    case 5: TakeTile(st.CursorX, st.CursorY); break;
    case 6: OpenPainter(); break;
    case 8: OpenNumberEntry(); break;
    case 10: OpenResizeEntry(); break;
    default: break;
    }
}

// Ctrl+letter chords: Z undo, Shift+Z and Y redo, S save now; C copy, X
// cut, V paste; F flood fill (Shift: the counter).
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
    case 'C': CopySelection(); break;
    case 'X': CutSelection(); break;
    case 'V': PasteAtCursor(); break;
    case 'F':
        if (shift) {
            FloodFillCounter();
        } else {
            FloodFillTile();
        }
        break;
    default: break;
    }
}

}  // namespace

void StartEditor() {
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
    st.Selection = SelectionState{};
    st.History = UndoHistory{};
    st.SaveError = 0;
    st.KeptVersion.clear();
    st.ShownTitle.clear();
    st.Message.clear();
    st.MessageWaiting = false;
    st.UnderMessage.clear();
    st.EntryText.clear();
    st.UnderEntry.clear();
    st.SecondByte = -1;
    ResetPainter();
    map::NoteEditingBegins();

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
        ShowStatus();
        HandleKey();
    } while (st.LastKey != 'E' && !platform::EndRequested());
    map::NoteEditingEnded(st.LastKey == 'E' ? map::EditingEnd::KeyE
                                            : map::EditingEnd::EndRequested);
    platform::CloseGraph();
    TellUnsavedPaint();
}

void HandleKey() {
    auto& st = State;
    using platform::InputKind;
    platform::InputEvent input;
    if (st.SecondByte >= 0) {
        // An extended key's second byte, a key of its own.
        input.Bytes[0] = static_cast<std::uint8_t>(st.SecondByte);
        input.ByteCount = 1;
        st.SecondByte = -1;
    } else {
        // A wait with an end: the message band's time, a drag's pause at an edge.
        const int band = MessageBandLeftMs();
        const int page = DragPageLeftMs();
        const int left = band < 0 ? page : page < 0 ? band : std::min(band, page);
        input = left >= 0 ? platform::ReadInputWithin(left) : platform::ReadInput();
    }
    if (input.Kind == InputKind::End) return;  // the run is asked to end
    if (input.Kind == InputKind::MouseMove && input.Code == 0 && st.Drag.Shape == NoDrag &&
        st.Selection.Drag == NoSelectionDrag && st.Overlay != PainterOverlay) {
        // The pointer moved with no button held: only the palette minds it
        // (it names the tile under the pointer); the band and the outline stay.
        NamePaletteTile(input.X, input.Y);
        st.PreviousCursorX = st.CursorX;
        st.PreviousCursorY = st.CursorY;
        st.LastKey = '\0';
        return;
    }
    // Nothing drawn from here on meets the message band or the selection's outline.
    HideMessageBand();
    if (input.Kind == InputKind::Told) {
        // The display's own key (F12) did its work and told standard error:
        // the band shows the line too. A drag, the selection and an overlay
        // go on as if nothing had come.
        if (st.Overlay == NoOverlay) ShowInBand(input.Text);
        st.PreviousCursorX = st.CursorX;
        st.PreviousCursorY = st.CursorY;
        st.LastKey = '\0';
        return;
    }
    if (input.Kind == InputKind::Waited) {
        // A drag's pause at an edge is over: the view a page on.
        if (DragPageLeftMs() == 0) {
            HideSelectionOutline();
            TurnDragPage();
            st.LastKey = '\0';
            return;
        }
        // The band's time is up: nothing else happens.
        st.PreviousCursorX = st.CursorX;
        st.PreviousCursorY = st.CursorY;
        st.LastKey = '\0';
        return;
    }
    HideSelectionOutline();
    const KeyMeaning meaning = input.Kind == InputKind::Key ? MeaningOf(input) : KeyMeaning{};
    const bool keys = input.Kind == InputKind::Key && meaning.Kind == KeyAction::Keys;
    if (keys && input.ByteCount == 2) st.SecondByte = input.Bytes[1];
    st.LastKey = keys ? static_cast<char>(input.Bytes[0]) : '\0';
    st.PreviousCursorX = st.CursorX;
    st.PreviousCursorY = st.CursorY;

    // A drag goes on only through the mouse's moves and its release; any
    // other input ends it first.
    const bool dragInput = input.Kind == InputKind::MouseMove || input.Kind == InputKind::MouseUp;
    if (!dragInput) {
        EndDrag();
        EndSelectionDrag();
    }
    if (input.Kind == InputKind::Quit) {
        // Closing the window ends editing as "E" does, over an overlay too.
        CloseNumberEntry();
        if (st.Overlay == PainterOverlay) ClosePainter();
        CloseOverlay();
        st.LastKey = 'E';
        return;
    }
    if (NumberEntryOpen()) {
        // Every key goes to the entry, none is carried out.
        st.LastKey = '\0';
        HandleNumberEntryInput(input);
        return;
    }
    if (st.Overlay != NoOverlay) {
        // The input that closes an overlay is not carried out: not even "E".
        st.LastKey = '\0';
        if (st.Overlay == PainterOverlay) {
            HandlePainterInput(input, meaning);
        } else {
            HandleOverlayInput(input);
        }
        return;
    }
    // An old key does what it always did, and gives the selection up.
    if (keys || (meaning.Kind == KeyAction::Arrow && !meaning.Shift)) GiveUpSelection();
    switch (input.Kind) {
    case InputKind::Key:
        switch (meaning.Kind) {
        case KeyAction::Keys: CarryOutKey(st.LastKey); break;
        case KeyAction::Arrow: CarryOutArrow(meaning.Code, meaning.Shift); break;
        case KeyAction::FunctionKey: CarryOutFunctionKey(meaning.Code); break;
        case KeyAction::Chord: CarryOutChord(static_cast<char>(meaning.Code), meaning.Shift); break;
        }
        break;
    case InputKind::MouseDown:
        ForgetDragPointer();
        if (SelectionPointerDown(input)) break;
        // A click outside the selection gives it up.
        if (input.Code == platform::LeftButton) GiveUpSelection();
        PointerDown(input);
        break;
    case InputKind::MouseMove:
        // A move with the button up: the release was not seen (it happened
        // outside the window); the drag ends there.
        if (input.Code != 0) {
            if (!SelectionPointerMove(input) && input.Code == platform::LeftButton) {
                PointerMove(input);
            }
            NoteDragPointer(input);
        } else if (State.Selection.Drag != NoSelectionDrag) {
            EndSelectionDrag();
        } else {
            platform::InputEvent release = input;
            release.Code = platform::LeftButton;
            PointerUp(release);
        }
        break;
    case InputKind::MouseUp:
        if (!SelectionPointerUp(input)) PointerUp(input);
        break;
    case InputKind::Wheel: WheelTurned(input); break;
    case InputKind::Quit:
    case InputKind::End:
    case InputKind::Waited:
    case InputKind::Told: break;
    }
}

void SaveNow() {
    auto& st = State;
    const std::string& path = map::OpenMap().Path;
    const std::size_t foundBefore = map::MapDocument().Found.size();
    const int error = map::SaveMapFile(path);
    st.SaveError = error;
    // The title names where a version another program wrote is kept, until the next save.
    const std::vector<std::string>& found = map::MapDocument().Found;
    st.KeptVersion = found.size() > foundBefore ? found.back() : std::string();
    if (error == 0) {
        Say("the map is saved as " + path);
        // The write service told that another program had changed the file:
        // that is what the band shows (it says the map is saved too).
        const std::string& changed = map::MapDocument().ChangedLine;
        if (!changed.empty()) ShowInBand(changed);
    } else {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", error);
        Say("the map could not be saved as " + path + ": " +
            platform::FileErrorText(error, platform::ResolveFileName(path)) + " (run-time error " +
            number + "); it is still in the editor, and " + "editing goes on");
    }
}

}  // namespace editor
