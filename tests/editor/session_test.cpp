// Whole runs of mapedit-headless on a copy of the sample data: one piped
// input carries the dialogue, the editor's keys and the final Enter. The map
// file it saves is compared byte for byte with the expected one, and the
// screen at the last key wait pixel for pixel with a committed picture.
//
// MAPEDIT_UPDATE_GOLDEN=1 rewrites the pictures under tests/editor/golden/
// from the runs instead of comparing them, and fails each run so that no
// rewritten picture passes for a check; look at each one before committing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "platform/graph/graph.h"
#include "platform/picture/png_file.h"
#include "support/screen_layout.h"

namespace editor_test {
namespace {

namespace fs = std::filesystem;

const fs::path SourceDir = MAPEDIT_SOURCE_DIR;
const fs::path Headless = MAPEDIT_HEADLESS;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool UpdateGolden() {
    const char* update = std::getenv("MAPEDIT_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

std::string Quoted(const fs::path& path) {
    EXPECT_EQ(path.string().find('\''), std::string::npos);
    return "'" + path.string() + "'";
}

// Where two pictures of the screen first differ, and in how many pixels.
std::string Difference(const std::vector<std::uint8_t>& got,
                       const std::vector<std::uint8_t>& want) {
    int count = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want[i]) {
            if (count++ == 0) first = i;
        }
    }
    if (count == 0) return "none";
    return std::to_string(count) + " pixels, the first at (" +
           std::to_string(first % platform::ScreenWidth) + ", " +
           std::to_string(first / platform::ScreenWidth) + ")";
}

// --- An independent check of the screen ------------------------------------
// The golden pictures were written by the program itself, so each screen is
// also held to what the session's keys, the sample's files and the layout
// written out in support/screen_layout.h say it must show: every view cell its
// tile's picture read straight from the tile file, the cursor's picture
// combined by exclusive or on the cursor's cell, the cell's number only inside
// its label box, the sidebar's texts only inside their boxes and the current
// tile's picture at the preview, and black everywhere else.

namespace layout = testing_support;

// A tile picture as its file holds it: width, height, one byte per pixel, a
// missing byte read as 26; the screen keeps a colour's low four bits.
Picture ReadPicture(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    const auto byte = [&](std::size_t i) -> std::uint8_t {
        return i < bytes.size() ? std::uint8_t(bytes[i]) : 26;
    };
    Picture picture{byte(0), byte(1), {}};
    for (int i = 0; i < picture.Width * picture.Height; ++i) {
        picture.Pixels.push_back(byte(std::size_t(2 + i)) & 15);
    }
    return picture;
}

// The sample's pictures by tile number: line k of "GRAPHIC.GAM" (CR LF lines,
// a name of at most 15 characters) gives tile number k - 10.
std::map<int, Picture> ReadSampleTiles(const fs::path& folder) {
    std::map<int, Picture> tiles;
    const std::string list = ReadFile(folder / "GRAPHIC.GAM");
    int tile = -9;
    for (std::size_t start = 0; start < list.size(); ++tile) {
        std::size_t end = list.find("\r\n", start);
        if (end == std::string::npos) end = list.size();
        const std::string name = list.substr(start, std::min<std::size_t>(end - start, 15));
        if (!name.empty()) tiles[tile] = ReadPicture(folder / name);
        start = end + 2;
    }
    return tiles;
}

// A saved map file: "W H", then three blocks of H rows of W fields of five
// characters, each block after an empty line.
struct SavedMap {
    int Width = 0;
    int Height = 0;
    std::vector<int> Cells[3];  // tiles, rooms, traps; row by row
    int At(int layer, int x, int y) const {
        return Cells[layer][std::size_t((y - 1) * Width + x - 1)];
    }
};

SavedMap ReadSavedMap(const std::string& text) {
    SavedMap map;
    std::istringstream header(text.substr(0, text.find("\r\n")));
    header >> map.Width >> map.Height;
    std::size_t at = text.find("\r\n") + 2;
    for (auto& layer : map.Cells) {
        at += 2;  // the empty line before the block
        for (int y = 0; y < map.Height; ++y) {
            for (int x = 0; x < map.Width; ++x, at += 5)
                layer.push_back(std::stoi(text.substr(at, 5)));
            at += 2;
        }
    }
    return map;
}

// Where the session's keys leave what the screen shows. The view shows the
// page that holds the cursor, 14 columns by 12 rows each.
struct SessionEnd {
    int CursorX = 1, CursorY = 1;
    int Tile = 0, Room = 0, Trap = 0;
    bool TrapLabels = false;
};

// The keys of a session: what follows the dialogue's lines (the answer, the
// name, and for a new map the two sizes), up to "E".
SessionEnd FollowKeys(const std::string& input, const SavedMap& map) {
    std::size_t at = 0;
    const int lines = input[0] == 'N' ? 2 : 4;
    for (int line = 0; line < lines; ++line) at = input.find('\n', at) + 1;
    SessionEnd end;
    for (; at < input.size() && input[at] != 'E'; ++at) {
        int& counter = end.TrapLabels ? end.Trap : end.Room;
        switch (input[at]) {
        case '8': end.CursorY = std::max(1, end.CursorY - 1); break;
        case '2': end.CursorY = std::min(std::max(map.Height, 1), end.CursorY + 1); break;
        case '4': end.CursorX = std::max(1, end.CursorX - 1); break;
        case '6': end.CursorX = std::min(std::max(map.Width, 1), end.CursorX + 1); break;
        case '=': end.Tile = end.Tile == 123 ? -9 : end.Tile + 1; break;
        case '-': end.Tile = end.Tile == -9 ? 123 : end.Tile - 1; break;
        case ',': counter = std::max(0, counter - 1); break;
        case '.': counter = std::min(32767, counter + 1); break;
        case 'C': end.TrapLabels = !end.TrapLabels; break;
        default: break;
        }
    }
    return end;
}

struct Box {
    int Left, Top, Width, Height;
    bool Holds(int x, int y) const {
        return x >= Left && x < Left + Width && y >= Top && y < Top + Height;
    }
};

// The box a text of `length` characters stands in at (x, y).
Box TextBox(int x, int y, int length) {
    return {x, y, (length - 1) * layout::TextAdvance + layout::CharacterWidth, layout::TextHeight};
}

// The independent check of one session's screen; "" when it holds, else what
// does not and where first.
std::string CheckScreen(const std::vector<std::uint8_t>& screen, const SavedMap& map,
                        const SessionEnd& end, const std::map<int, Picture>& tiles) {
    std::ostringstream first;
    int wrong = 0;
    const auto pixel = [&](int x, int y) { return int(screen[std::size_t(y * 640 + x)]); };
    const auto mismatch = [&](int x, int y, const std::string& what) {
        if (wrong++ == 0) {
            first << "(" << x << ", " << y << ") shows colour " << pixel(x, y) << ": " << what;
        }
    };
    for (const auto& [number, picture] : tiles) {
        if (picture.Width != layout::CellWidth || picture.Height != layout::CellHeight) {
            return "tile " + std::to_string(number) +
                   " is not a cell's size; this check needs "
                   "every sample tile to be 30 x 25";
        }
    }
    const Picture& cursor = tiles.at(35);
    const int pageX = (end.CursorX - 1) / layout::ViewColumns;
    const int pageY = (end.CursorY - 1) / layout::ViewRows;

    // The view, cell by cell.
    for (int c = 0; c < layout::ViewColumns; ++c) {
        for (int r = 0; r < layout::ViewRows; ++r) {
            const int mx = pageX * layout::ViewColumns + c + 1;
            const int my = pageY * layout::ViewRows + r + 1;
            const bool inside = mx <= map.Width && my <= map.Height;
            const int tile = inside ? map.At(0, mx, my) : 0;
            const auto found = tiles.find(tile);
            if (found == tiles.end()) continue;  // the program's own picture for a tile without one
            const Picture& picture = found->second;
            const bool cursorHere = mx == end.CursorX && my == end.CursorY;
            const int sx = c * layout::CellWidth;
            const int sy = r * layout::CellHeight;
            // A number has at most 5 characters; the box is cut at the cell's edge.
            const Box label{sx + layout::LabelOffset, sy + layout::LabelOffset,
                            layout::CellWidth - layout::LabelOffset, layout::TextHeight};
            int ink = 0;
            for (int y = 0; y < layout::CellHeight; ++y) {
                for (int x = 0; x < layout::CellWidth; ++x) {
                    const int xor_ = cursorHere ? cursor.At(x, y) : 0;
                    const int tilePixel = picture.At(x, y);
                    const int shown = pixel(sx + x, sy + y);
                    if (inside && label.Holds(sx + x, sy + y) && shown == (15 ^ xor_)) {
                        ink += tilePixel != 15;
                        continue;
                    }
                    if (shown != (tilePixel ^ xor_)) {
                        mismatch(sx + x, sy + y,
                                 "map cell (" + std::to_string(mx) + ", " + std::to_string(my) +
                                     ") of tile " + std::to_string(tile) + " wants " +
                                     std::to_string(tilePixel ^ xor_) +
                                     (cursorHere ? " (its tile under the cursor)" : ""));
                    }
                }
            }
            if (inside && ink == 0) {
                mismatch(sx + layout::LabelOffset, sy + layout::LabelOffset,
                         "map cell (" + std::to_string(mx) + ", " + std::to_string(my) +
                             ") shows no number");
            }
        }
    }

    // The sidebar, and everything below the view.
    const std::string room = std::to_string(end.Room);
    const std::string trap = std::to_string(end.Trap);
    const Box texts[] = {
        TextBox(layout::TileLabel.X, layout::TileLabel.Y, 12),
        TextBox(layout::RoomLabel.X, layout::RoomLabel.Y, 12),
        TextBox(layout::RoomCounter.X, layout::RoomCounter.Y, int(room.size())),
        TextBox(layout::TrapLabel.X, layout::TrapLabel.Y, 12),
        TextBox(layout::TrapCounter.X, layout::TrapCounter.Y, int(trap.size())),
    };
    int inkIn[5] = {};
    const Box preview{layout::TilePreview.X, layout::TilePreview.Y, layout::CellWidth,
                      layout::CellHeight};
    const auto current = tiles.find(end.Tile);
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (x < layout::ViewWidth && y < layout::ViewHeight) continue;
            if (preview.Holds(x, y)) {
                if (current == tiles.end()) continue;
                const int want = current->second.At(x - preview.Left, y - preview.Top);
                if (pixel(x, y) != want) {
                    mismatch(x, y,
                             "the preview of tile " + std::to_string(end.Tile) + " wants " +
                                 std::to_string(want));
                }
                continue;
            }
            int box = -1;
            for (int i = 0; i < 5; ++i) {
                if (texts[i].Holds(x, y)) box = i;
            }
            if (box >= 0 && pixel(x, y) == 15) {
                ++inkIn[box];
            } else if (pixel(x, y) != 0) {
                mismatch(x, y, box >= 0 ? "text is drawn in colour 15" : "black wanted");
            }
        }
    }
    const char* names[] = {"CURRENT TILE", "CURRENT ROOM", "the room counter", "CURRENT TRAP",
                           "the trap counter"};
    for (int i = 0; i < 5; ++i) {
        if (inkIn[i] == 0)
            mismatch(texts[i].Left, texts[i].Top, std::string(names[i]) + " is missing");
    }
    if (wrong == 0) return "";
    return std::to_string(wrong) + " pixels do not fit; the first at " + first.str();
}

struct Session {
    const char* Name;     // sessions/NAME.input, sessions/NAME.expected, golden/NAME.png
    const char* MapFile;  // the name the dialogue types, in the run's folder
};

// The sessions, by what their keys do:
//  new-map: a new 20 x 15 map; tiles 3 and -2 placed, room 2 and trap 5
//    stored, the cursor on page (2, 2) at its last cell, trap labels shown.
//  sample-edit: the sample map loaded; room 200 stored (saved as -56), tiles
//    placed with "=" and "-" wrapping past -9 to 123 and on to -9, trap 3
//    stored, on to page (2, 1) and back to (1, 1), room labels shown.
//  sample-keys: the sample map loaded; Insert (0, 82) stores the room number
//    and F9 (0, 67) switches to trap labels; the arrow keys and lower-case
//    letters do nothing; the map moves on to its second page and back.
const Session Sessions[] = {
    {"new-map", "NEW.MAP"},
    {"sample-edit", "SAMPLE.MAP"},
    {"sample-keys", "SAMPLE.MAP"},
};

void PrintTo(const Session& s, std::ostream* out) { *out << s.Name; }

class SessionTest : public ::testing::TestWithParam<Session> {};

TEST_P(SessionTest, SavesTheExpectedMapAndShowsTheExpectedScreen) {
    const Session& s = GetParam();
    const fs::path sessions = SourceDir / "tests/editor/sessions";
    const fs::path golden = SourceDir / "tests/editor/golden" / (std::string(s.Name) + ".png");
    const testing_support::TempFolder folder;
    const testing_support::InFolder inFolder(folder.Path);
    fs::copy(SourceDir / "sample", folder.Path, fs::copy_options::recursive);

    const fs::path screen = folder.Path / "screen.png";
    const fs::path output = folder.Path / "output.txt";
    const std::string command = "MAPEDIT_SCREENSHOT=" + Quoted(screen) + " " + Quoted(Headless) +
                                " < " + Quoted(sessions / (std::string(s.Name) + ".input")) +
                                " > " + Quoted(output) + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    ASSERT_EQ(WEXITSTATUS(status), 0) << ReadFile(output);

    EXPECT_EQ(ReadFile(folder.Path / s.MapFile),
              ReadFile(sessions / (std::string(s.Name) + ".expected")));

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> got;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(screen.string(), width, height, got, error)) << error;
    ASSERT_EQ(width, platform::ScreenWidth);
    ASSERT_EQ(height, platform::ScreenHeight);
    // Before the golden picture, and whether or not it is being rewritten.
    const SavedMap saved = ReadSavedMap(ReadFile(folder.Path / s.MapFile));
    const SessionEnd end = FollowKeys(ReadFile(sessions / (std::string(s.Name) + ".input")), saved);
    EXPECT_EQ(CheckScreen(got, saved, end, ReadSampleTiles(folder.Path)), "")
        << "the screen does not show what the keys, the sample and the layout say";
    if (UpdateGolden()) {
        ASSERT_TRUE(platform::WritePng(golden.string(), width, height, got.data(), error)) << error;
        FAIL() << "rewrote " << golden
               << ": a rewritten picture proves nothing; look at it, then run again without "
                  "MAPEDIT_UPDATE_GOLDEN";
    }
    std::vector<std::uint8_t> want;
    ASSERT_TRUE(platform::ReadPng(golden.string(), width, height, want, error))
        << error << " (MAPEDIT_UPDATE_GOLDEN=1 writes it)";
    ASSERT_EQ(want.size(), got.size());
    EXPECT_TRUE(got == want) << "the screen differs from " << golden << ": "
                             << Difference(got, want);
}

INSTANTIATE_TEST_SUITE_P(Sample, SessionTest, ::testing::ValuesIn(Sessions), [](const auto& info) {
    std::string name = info.param.Name;
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
});

}  // namespace
}  // namespace editor_test
