// The tile painter: the current tile's picture enlarged over the view, drawn
// with the device's own operations on the shown page, as the overlays are.
#include "editor/tile_painter.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "editor/overlays.h"
#include "editor/sidebar.h"
#include "platform/files/file_service.h"
#include "platform/graph/graph.h"
#include "platform/program_name.h"
#include "tiles/tile_library.h"
#include "tiles/tile_list.h"

namespace editor {

namespace {

// Lets the user repaint a tile's picture pixel by pixel, with undo, redo and saving. Input events
// change the shared Painter state: a press on the picture starts a stroke, moves lengthen it
// through PaintLineTo and PaintAt, and EndStroke files it in Undo. Painting and Replay both write
// through SetPixel, which keeps tiles of one file alike. SaveTile encodes the picture and writes
// the file, adding the name to the tile list where there was none. OpenPainter has to run before
// input is handled, since it picks the tile that the other steps work on.
constexpr int ViewWidth = ViewColumns * tiles::CellWidth;  // 420
constexpr int ViewHeight = ViewRows * tiles::CellHeight;   // 300
// A picture that fits ends by x = 4 + 330, which with the gap of 8 stays left of the swatches'
// usual place at 346.
constexpr int PictureRoomWidth = 330;                      // the picture's room left of the colours
constexpr int PictureRoomHeight = 270;                     // above the line of text
constexpr int White = 15;
constexpr int Black = 0;
constexpr int DarkGrey = 8;
constexpr int TextY = 288;
constexpr std::uint8_t EscapeKey = 27;
// The most of a tile file kept for its backup: far more than its rules read.
constexpr std::size_t TileFileKeepMax = 1024UL * 1024;

// One pixel's change in a stroke.
struct PixelChange {
    // Row by row from the top left: y * width + x, so it holds good only for the width the picture
    // had when painted.
    int Index = 0;
    std::uint8_t Before = 0;
    std::uint8_t After = 0;
};

// One step of undo. It carries its own tile because the lists outlive a closing of the painter,
// and a step may belong to a tile other than the one now open.
struct Stroke {
    int Tile = 0;
    // In the order painted. A pixel can stand here twice when the colour is changed in the middle
    // of a stroke.
    std::vector<PixelChange> Pixels;
};

struct PainterState {
    int Tile = 0;
    std::uint8_t Color = White;
    bool Painting = false;  // the left button is down on the picture
    int LastX = 0;          // the pixel painted last in the stroke
    int LastY = 0;
    Stroke Current;
    std::vector<Stroke> Undo;
    std::vector<Stroke> Redo;
    // Holds the number painted under, not the others that share its file. Undo and redo add to it
    // too, so a picture taken back to its saved state still counts as unsaved.
    std::set<int> Unsaved;                                  // tiles painted and not written
    std::map<std::string, platform::DocumentRecord> Files;  // each file's record for its backup
};

PainterState Painter;

// Needs tile >= FirstTile: a smaller number would wrap round to a huge index.
std::size_t SlotOf(int tile) { return static_cast<std::size_t>(tile - tiles::FirstTile); }

void FillRect(int x1, int y1, int x2, int y2, int colour) {
    platform::SetFillStyle(platform::SolidFill, colour);
    platform::Bar(x1, y1, x2, y2);
}

// The tile's own picture to change, made first for a tile that has none: a
// cell's size in black.
tiles::TileImage& EditableImage(int tile) {
    auto& table = tiles::Table;
    const std::size_t slot = SlotOf(tile);
    tiles::TileImage& image = table.Images[slot];
    // A slot may point at a picture that Images does not hold. It is copied into Images before the
    // first change, so painting writes to the tile's own bytes; later calls find the slot pointing
    // there and copy nothing.
    if (table.Slots[slot] == nullptr || table.Slots[slot] != image.data()) {
        if (table.Slots[slot] != nullptr) {
            const platform::ImageHeader size = platform::HeaderOf(table.Slots[slot]);
            // ImageSize takes corner coordinates, both included: a picture 20 wide runs from 0 to
            // 19.
            const std::size_t bytes = platform::ImageSize(0, 0, size.Width - 1, size.Height - 1);
            image.assign(table.Slots[slot], table.Slots[slot] + bytes);
        } else {
            const std::vector<std::uint8_t> blank =
                platform::NewImage(tiles::CellWidth, tiles::CellHeight, Black);
            image.assign(blank.begin(), blank.end());
        }
        // Set after the assign, which may move the vector's storage. Everything that draws through
        // the slot then sees the painted bytes.
        table.Slots[slot] = image.data();
    }
    return image;
}

// What the painter shows: the tile's picture, or for a tile with none the
// black cell it starts from.
const void* PainterImage(int tile) {
    // One shared blank, made at the first call. The slot stays null, so looking at a tile without
    // painting gives it no picture, and SaveTile can tell that there is nothing to write.
    static const std::vector<std::uint8_t> blank =
        platform::NewImage(tiles::CellWidth, tiles::CellHeight, Black);
    const std::uint8_t* image = tiles::Table.Slots[SlotOf(tile)];
    return image != nullptr ? static_cast<const void*>(image) : blank.data();
}

platform::ImageHeader PictureSize(int tile) { return platform::HeaderOf(PainterImage(tile)); }

const std::uint8_t* ShownPixels(int tile) { return platform::ImagePixels(PainterImage(tile)); }

// Bar includes both corners, hence the - 1: at scale 9, column 2 covers x = 22 to 30.
void DrawPixel(const PainterLayout& layout, int x, int y, std::uint8_t colour) {
    const int left = layout.PictureX + x * layout.Scale;
    const int top = layout.PictureY + y * layout.Scale;
    FillRect(left, top, left + layout.Scale - 1, top + layout.Scale - 1, colour);
}

// All 16 are redrawn so that the frame of the colour chosen before goes grey again. Each frame is
// a larger bar under the swatch, one row above and one below: 15 + 2 rows fill the step of 17, so
// neighbouring frames touch but do not overlap.
void DrawSwatches(const PainterLayout& layout) {
    for (int c = 0; c < 16; ++c) {
        const int top = layout.SwatchY + c * layout.SwatchStep;
        FillRect(layout.SwatchX - 2, top - 1, layout.SwatchX + layout.SwatchWidth + 1,
                 top + layout.SwatchHeight, c == Painter.Color ? White : DarkGrey);
        FillRect(layout.SwatchX, top, layout.SwatchX + layout.SwatchWidth - 1,
                 top + layout.SwatchHeight - 1, c);
    }
}

void DrawPainter() {
    const int tile = Painter.Tile;
    const platform::ImageHeader size = PictureSize(tile);
    const PainterLayout layout = PainterLayoutFor(size.Width, size.Height);
    FillRect(0, 0, ViewWidth - 1, ViewHeight - 1, Black);
    const std::uint8_t* pixels = ShownPixels(tile);
    for (int y = 0; y < size.Height; ++y) {
        for (int x = 0; x < size.Width; ++x) DrawPixel(layout, x, y, pixels[y * size.Width + x]);
    }
    // Drawn after the picture, so that the colours stay on top where a very wide picture reaches
    // under them.
    DrawSwatches(layout);
    platform::OutTextXY(4, TextY,
                        "PAINT TILE " + std::to_string(tile) + ". CTRL+S SAVES, F6 CLOSES.");
}

// The picture's pixel under screen pixel (x, y); false for none.
bool PixelAt(int x, int y, int& px, int& py) {
    const platform::ImageHeader size = PictureSize(Painter.Tile);
    const PainterLayout layout = PainterLayoutFor(size.Width, size.Height);
    // Tested before dividing, because division rounds towards zero: x = 3 would give (3 - 4) / 9 =
    // 0 and pass for the first column.
    if (x < layout.PictureX || y < layout.PictureY) return false;
    px = (x - layout.PictureX) / layout.Scale;
    py = (y - layout.PictureY) / layout.Scale;
    return px < size.Width && py < size.Height;
}

bool SwatchAt(int x, int y, int& colour) {
    const platform::ImageHeader size = PictureSize(Painter.Tile);
    const PainterLayout layout = PainterLayoutFor(size.Width, size.Height);
    if (x < layout.SwatchX || x >= layout.SwatchX + layout.SwatchWidth || y < layout.SwatchY)
        return false;
    const int c = (y - layout.SwatchY) / layout.SwatchStep;
    // The rows between two swatches belong to neither. With y = 20 the offset is 16, swatch 0 with
    // remainder 16, which is past its height of 15; y = 21 is the first row of swatch 1.
    if (c > 15 || (y - layout.SwatchY) % layout.SwatchStep >= layout.SwatchHeight) return false;
    colour = c;
    return true;
}

// Every tile number whose list line names the same file as `tile` shows
// the same picture; a tile with no file is its own.
std::vector<int> TilesOfOneFile(int tile) {
    const std::string_view name = tiles::TileNameOf(tile);
    // The tile itself comes first and is there even without a name, so SetPixel reaches it in
    // either case.
    std::vector<int> numbers{tile};
    if (name.empty()) return numbers;
    for (int other = tiles::FirstTile; other <= tiles::LastTile; ++other) {
        if (other != tile && tiles::TileNameOf(other) == name) numbers.push_back(other);
    }
    return numbers;
}

void SetPixel(int tile, int index, std::uint8_t colour) {
    for (const int number : TilesOfOneFile(tile)) {
        tiles::TileImage& image = EditableImage(number);
        const platform::ImageHeader size = platform::HeaderOf(image.data());
        // Each picture is checked against its own size, which keeps the write inside a smaller
        // picture listed under the same file.
        if (index < size.Width * size.Height) platform::ImagePixels(image.data())[index] = colour;
    }
}

void PaintAt(int px, int py) {
    const int tile = Painter.Tile;
    const platform::ImageHeader size = PictureSize(tile);
    const int index = py * size.Width + px;
    const std::uint8_t before = ShownPixels(tile)[index];
    // A pixel that already has the colour is left out, so a click that changes nothing adds no
    // undo step, keeps Redo and does not mark the tile unsaved.
    if (before == Painter.Color) return;
    EditableImage(tile);  // a tile with no picture gets one at its first pixel
    SetPixel(tile, index, Painter.Color);
    Painter.Current.Tile = tile;
    Painter.Current.Pixels.push_back({index, before, Painter.Color});
    Painter.Unsaved.insert(tile);
    DrawPixel(PainterLayoutFor(size.Width, size.Height), px, py, Painter.Color);
    ShowTilePreview();
}

// The pixels of a drag from the last one painted to (px, py), each one
// (Bresenham's line), so that a quick drag leaves no gaps.
void PaintLineTo(int px, int py) {
    int x = Painter.LastX, y = Painter.LastY;
    // dy is kept negative, so a single error term serves both directions. From (0, 0) to (3, 1):
    // dx = 3, dy = -1, error = 2, and the pixels painted are (0, 0), (1, 0), (2, 1), (3, 1).
    const int dx = std::abs(px - x), dy = -std::abs(py - y);
    const int sx = x < px ? 1 : -1, sy = y < py ? 1 : -1;
    int error = dx + dy;
    while (true) {
        // The start was painted by the call before, and PaintAt passes over it. For a click, start
        // and end are the same and the loop paints one pixel.
        PaintAt(x, y);
        if (x == px && y == py) break;
        // Taken once for both tests, so that one turn can step in x and in y and go diagonally.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
    Painter.LastX = px;
    Painter.LastY = py;
}

// Harmless when no stroke is open, so every path that may interrupt a drag calls it. A stroke that
// changed something clears Redo, whose steps were recorded on a picture that is now different.
void EndStroke() {
    Painter.Painting = false;
    if (Painter.Current.Pixels.empty()) return;
    Painter.Undo.push_back(std::move(Painter.Current));
    Painter.Current = Stroke{};
    Painter.Redo.clear();
}

// A stroke taken back (undo) or done again (redo), moved to the other list.
void Replay(std::vector<Stroke>& from, std::vector<Stroke>& to, bool undo) {
    // Undo in the middle of a drag thus takes back what was just painted, and the rest of the drag
    // paints nothing. For redo, an open stroke with pixels empties Redo here, and the next test
    // returns.
    EndStroke();
    if (from.empty()) return;
    Stroke stroke = std::move(from.back());
    from.pop_back();
    if (undo) {
        // Backwards, for pixels painted twice: after 0 to 4 and 4 to 15, the reverse order
        // restores 4 and then 0, while the forward order would end on 4.
        for (auto it = stroke.Pixels.rbegin(); it != stroke.Pixels.rend(); ++it)
            SetPixel(stroke.Tile, it->Index, it->Before);
    } else {
        for (const PixelChange& pixel : stroke.Pixels)
            SetPixel(stroke.Tile, pixel.Index, pixel.After);
    }
    Painter.Unsaved.insert(stroke.Tile);
    to.push_back(std::move(stroke));
    DrawPainter();
    ShowTilePreview();
}

// The record of a file the painter writes, filled from the disk at its first use.
platform::DocumentRecord& RecordOf(const std::string& name) {
    const auto found = Painter.Files.find(name);
    if (found != Painter.Files.end()) return found->second;
    // A reference into a std::map stays good while other entries are added, so callers can hold
    // it.
    platform::DocumentRecord& record = Painter.Files[name];
    std::vector<std::uint8_t> bytes;
    const platform::FileRead read =
        platform::ReadFileStart(name, TileFileKeepMax, bytes, &record.Stamp);
    // Kept only when the whole file was read within the limit; a part of it would make a cut
    // backup. A failed read is not told here and leaves Loaded as it was.
    if (read.Error == 0 && !read.More) record.Loaded = std::move(bytes);
    return record;
}

bool Save(const std::string& name, std::span<const std::uint8_t> bytes) {
    if (const int number = platform::SaveWholeFile(name, bytes, RecordOf(name)); number != 0) {
        platform::Tell("cannot write the tile file " + name + ": " +
                       platform::FileErrorText(number, platform::ResolveFileName(name)));
        return false;
    }
    return true;
}

// Ctrl+S: the tile's file written; a tile with no file gets one named for
// its number, and the tile list names it on the tile's line.
void SaveTile() {
    // Closes a drag still going on, so what is written matches a finished undo step.
    EndStroke();
    const int tile = Painter.Tile;
    if (tiles::Table.Slots[SlotOf(tile)] == nullptr) return;  // nothing painted, nothing to write
    const std::vector<std::uint8_t> bytes = tiles::EncodeTileFile(EditableImage(tile));
    std::string name(tiles::TileNameOf(tile));
    if (name.empty()) {
        name = tiles::NewTileFileName(tile);
        platform::WriteRequest request;
        // The name is made from the number, so a file may already have it without the list
        // knowing. The write then fails and is told, and that file is not overwritten.
        request.MustBeNew = true;
        const std::string path = platform::ResolveFileName(name);
        if (const int number = platform::WritePath(path, bytes, request); number != 0) {
            platform::Tell("cannot write the new tile file " + name + " for tile " +
                           std::to_string(tile) + ": " +
                           (number == platform::DosFileExists
                                ? std::string("a file of that name is there already and the tile "
                                              "list does not name it")
                                : platform::FileErrorText(number, path)));
            return;
        }
        // The list is changed only after the picture's file is written, so it does not come to
        // name a file that could not be made.
        std::vector<std::uint8_t> list;
        const platform::FileRead read =
            platform::ReadFileStart(tiles::TileListName, TileFileKeepMax, list);
        if (read.Error != 0) {
            platform::Tell(std::string("cannot read ") + tiles::TileListName + " to name " + name +
                           " in it: " + read.Why);
            return;
        }
        if (!Save(tiles::TileListName, tiles::WithNameOnLine(list, tile, name))) return;
        // From here on the tile has a name: the next save takes the other branch, and
        // TilesOfOneFile compares by it.
        tiles::Table.Names[SlotOf(tile)] = name;
    } else if (!Save(name, bytes)) {
        return;
    }
    // The one file holds the picture for all these numbers, so those painted under another number
    // are saved as well.
    for (const int number : TilesOfOneFile(tile)) Painter.Unsaved.erase(number);
}

}  // namespace

PainterLayout PainterLayoutFor(int width, int height) {
    PainterLayout layout;
    // The largest whole scale that fits both ways: 30 x 30 gives min(11, 9) = 9. The inner max
    // guards against dividing by 0, the outer keeps scale 1 for a picture larger than the room.
    layout.Scale = std::max(1, std::min(PictureRoomWidth / std::max(width, 1),
                                        PictureRoomHeight / std::max(height, 1)));
    layout.SwatchX = std::max(layout.PictureX + width * layout.Scale + 8, 346);
    // Reached only by pictures wider than the room, at scale 1: a width of 400 gives 412, and 412
    // + 30 passes 420, so the colours move back to 388, over the picture.
    if (layout.SwatchX + layout.SwatchWidth > ViewWidth)
        layout.SwatchX = ViewWidth - layout.SwatchWidth - 2;
    return layout;
}

// The tile is fixed here until the next opening. Colour, undo lists and unsaved tiles carry over
// from the last one.
void OpenPainter() {
    auto& st = State;
    OpenOverlay(PainterOverlay);
    Painter.Tile = st.CurrentTile;
    Painter.Painting = false;
    Painter.Current = Stroke{};
    DrawPainter();
}

void ClosePainter() {
    auto& st = State;
    // Files a stroke still open under Undo; the next OpenPainter would drop it.
    EndStroke();
    CloseOverlay();
    // The view drawn again from the pictures as they are now.
    st.DrawnPageX = 1000;
    ShowTilePreview();
}

void HandlePainterInput(const platform::InputEvent& input, const KeyMeaning& meaning) {
    using platform::InputKind;
    switch (input.Kind) {
    case InputKind::Key:
        if ((meaning.Kind == KeyAction::FunctionKey && meaning.Code == 6) ||
            (meaning.Kind == KeyAction::Keys && input.Bytes[0] == EscapeKey)) {
            ClosePainter();
        } else if (meaning.Kind == KeyAction::Chord && meaning.Code == 'Z' && !meaning.Shift) {
            Replay(Painter.Undo, Painter.Redo, true);
        } else if (meaning.Kind == KeyAction::Chord &&
                   (meaning.Code == 'Y' || (meaning.Code == 'Z' && meaning.Shift))) {
            // The same routine with the lists exchanged: the stroke goes back to Undo.
            Replay(Painter.Redo, Painter.Undo, false);
        } else if (meaning.Kind == KeyAction::Chord && meaning.Code == 'S') {
            SaveTile();
        }
        break;
    case InputKind::MouseDown: {
        int px = 0, py = 0, colour = 0;
        // Asked before the picture, since the colours lie on top where the two overlap. Any button
        // chooses a colour here.
        if (SwatchAt(input.X, input.Y, colour)) {
            Painter.Color = static_cast<std::uint8_t>(colour);
            DrawSwatches(PainterLayoutFor(PictureSize(Painter.Tile).Width,
                                          PictureSize(Painter.Tile).Height));
        } else if (PixelAt(input.X, input.Y, px, py)) {
            if (input.Code == platform::LeftButton) {
                Painter.Painting = true;
                // The line starts at its own end, so a new stroke is not joined to the last one.
                Painter.LastX = px;
                Painter.LastY = py;
                PaintLineTo(px, py);
            } else {
                Painter.Color =
                    ShownPixels(Painter.Tile)[py * PictureSize(Painter.Tile).Width + px];
                DrawSwatches(PainterLayoutFor(PictureSize(Painter.Tile).Width,
                                              PictureSize(Painter.Tile).Height));
            }
        }
        break;
    }
    case InputKind::MouseMove: {
        int px = 0, py = 0;
        if (!Painter.Painting) break;
        // The button was let go without a MouseUp reaching the painter; without this the picture
        // would be painted by mere movement.
        if (input.Code != platform::LeftButton) {
            EndStroke();
        } else if (PixelAt(input.X, input.Y, px, py)) {
            // A move off the picture leaves LastX and LastY alone, so a drag that comes back is
            // joined by a straight line to the pixel painted last.
            PaintLineTo(px, py);
        }
        break;
    }
    case InputKind::MouseUp: EndStroke(); break;
    default: break;
    }
}

std::vector<std::string> PainterTitleParts() {
    std::vector<std::string> parts;
    if (State.Overlay == PainterOverlay)
        parts.push_back("painting tile " + std::to_string(Painter.Tile));
    // Told with the painter closed too, as the changes are still unwritten. The set gives the
    // numbers in rising order.
    if (!Painter.Unsaved.empty()) {
        std::string text = "tile pictures painted, not saved:";
        for (const int tile : Painter.Unsaved) text += " " + std::to_string(tile);
        parts.push_back(text);
    }
    return parts;
}

void TellUnsavedPaint() {
    if (Painter.Unsaved.empty()) return;
    std::string tilesText;
    // The comma goes before each number but the first: tiles 7 and 12 give "7, 12".
    for (const int tile : Painter.Unsaved)
        tilesText += (tilesText.empty() ? "" : ", ") + std::to_string(tile);
    platform::Tell("the pictures painted for tile" +
                   std::string(Painter.Unsaved.size() == 1 ? " " : "s ") + tilesText +
                   " were not written to their tile files (Ctrl+S in the painter writes them)");
}

// The painted pictures stay as they are in the tile table; the file records go, so the next save
// reads the disk afresh.
void ResetPainter() { Painter = PainterState{}; }

}  // namespace editor
