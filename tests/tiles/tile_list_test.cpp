// The tile list's lines as the library reads them, a name put on a tile's
// line, the new files' names, and a picture as a tile file's bytes.
#include "tiles/tile_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graph/page.h"
#include "support/in_folder.h"
#include "support/temp_folder.h"
#include "support/tile_files.h"

namespace {

using testing_support::Bytes;

// Checks the functions that work on a tile list's bytes and on a tile file's bytes, mostly in
// memory. ReadTileList turns a list into numbered lines, and WithNameOnLine gives back a list with
// one name placed, which is read again to confirm it. One test loads the real library from a
// folder, so that its names and those of ReadTileList cannot drift apart. The last one encodes
// decoded pictures and expects the original file bytes.
std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(TileList, ItsLinesAreReadAsTheLibraryReadsThem) {
    const tiles::TileList list =
        tiles::ReadTileList(Bytes("A.TIL\r\n\r\nABCDEFGHIJKLMNOPQ\r\nB.TIL"));
    ASSERT_EQ(list.Lines.size(), 4u);
    EXPECT_EQ(list.Lines[0].Tile, -9);
    EXPECT_EQ(list.Lines[0].Name, "A.TIL");
    EXPECT_EQ(list.Lines[1].Name, "");
    // Name is cut to 15 characters, while Text keeps all 17 of the line.
    EXPECT_EQ(list.Lines[2].Name, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(list.Lines[2].Text, "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(list.Lines[3].Tile, -6);
    EXPECT_EQ(list.Lines[3].Line, 4);
    EXPECT_FALSE(list.LineFeedEndsLine);
    EXPECT_TRUE(list.PastLastTile.empty());
    // Byte 26 ends the list; a list of LF lines is read by its LFs.
    EXPECT_EQ(tiles::ReadTileList(Bytes("A\r\nB\x1A\r\nC\r\n")).Lines.size(), 2u);
    const tiles::TileList unix = tiles::ReadTileList(Bytes("A\nB\n"));
    EXPECT_TRUE(unix.LineFeedEndsLine);
    ASSERT_EQ(unix.Lines.size(), 2u);
    EXPECT_EQ(unix.Lines[1].Name, "B");
    // The lines after tile 123's.
    std::string long_list;
    // This makes T0 to T134. Tiles -9 to 123 take the first 133 lines, T0 to T132, so two names
    // are left over.
    for (int i = 0; i < 135; ++i) long_list += "T" + std::to_string(i) + "\r\n";
    const tiles::TileList past = tiles::ReadTileList(Bytes(long_list));
    EXPECT_EQ(past.Lines.size(), 133u);
    EXPECT_EQ(past.PastLastTile, (std::vector<std::string>{"T133", "T134"}));
}

// The table the library loads from a list names the files ReadTileList gives.
TEST(TileList, TheLibraryLoadsTheNamesItGives) {
    // The folder is declared first because the next object needs its path; being destroyed in
    // reverse order, that object goes before the folder does.
    const testing_support::TempFolder folder;
    const testing_support::InFolder in(folder.Path);
    // The third name ends in three spaces. The library must still find A.TIL for it, yet report
    // the name with its spaces, as the check on tile -7 shows.
    const std::vector<std::uint8_t> list = Bytes("A.TIL\r\n\r\nA.TIL   \r\nB.TIL\r\n");
    testing_support::WriteBytes(folder.Path / "GRAPHIC.GAM", list);
    testing_support::WriteBytes(folder.Path / "A.TIL", testing_support::SolidTile(2, 2, 1));
    testing_support::WriteBytes(folder.Path / "B.TIL", testing_support::SolidTile(2, 2, 2));
    tiles::LoadTileLibrary();
    for (const tiles::ListLine& line : tiles::ReadTileList(list).Lines)
        EXPECT_EQ(tiles::TileNameOf(line.Tile), line.Name);
    EXPECT_EQ(tiles::TileNameOf(-7), "A.TIL   ");
    // There is no fixture here to release the library, so the test does it itself.
    tiles::ReleaseTileLibrary();
}

TEST(TileList, ANameGoesOnItsTilesLineAndTheRestIsKept) {
    const struct {
        const char* what;
        std::string list;
        int tile;
        std::string expected;
    } cases[] = {
        {"an empty line", "A\r\n\r\nC\r\n", -8, "A\r\nNEW\r\nC\r\n"},
        {"a line that names a file", "A\r\nB\r\n", -9, "NEW\r\nB\r\n"},
        {"the line after the last", "A\r\nB\r\n", -7, "A\r\nB\r\nNEW\r\n"},
        {"lines past the end", "A\r\n", -6, "A\r\n\r\n\r\nNEW\r\n"},
        {"a last line without its end", "A", -7, "A\r\n\r\nNEW\r\n"},
        {"an empty list", "", -8, "\r\nNEW\r\n"},
        {"before byte 26", "A\r\n\x1A", -8, "A\r\nNEW\r\n\x1A"},
        {"a list of LF lines", "A\nB\n", -6, "A\nB\n\nNEW\n"},
        {"text past 15 characters kept out of the way", "ABCDEFGHIJKLMNOPQ\r\n", -9, "NEW\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> out = tiles::WithNameOnLine(Bytes(c.list), c.tile, "NEW");
        EXPECT_EQ(Text(out), c.expected);
        const tiles::TileList read = tiles::ReadTileList(out);
        // Fatal, because the next check indexes Lines; tile -6 gives index 3 and so needs at least
        // four lines.
        ASSERT_GT(read.Lines.size(), static_cast<std::size_t>(c.tile - tiles::FirstTile));
        EXPECT_EQ(read.Lines[static_cast<std::size_t>(c.tile - tiles::FirstTile)].Name, "NEW");
    }
}

TEST(TileList, NewFilesAreNamedForTheirTileNumbers) {
    // The minus sign becomes an M in the file name.
    EXPECT_EQ(tiles::NewTileFileName(-9), "TILEM9.TIL");
    EXPECT_EQ(tiles::NewTileFileName(0), "TILE0.TIL");
    EXPECT_EQ(tiles::NewTileFileName(123), "TILE123.TIL");
}

TEST(TileList, APictureAsATileFileDecodesToItself) {
    // All pixels are at most 15, so decoding, which keeps the low four bits, loses nothing. A byte
    // of 16 would come back as 0.
    const std::vector<std::uint8_t> file = testing_support::TileFile(3, 2, {0, 15, 7, 1, 2, 3});
    const tiles::TileImage image = tiles::DecodeTileImage(file);
    EXPECT_EQ(tiles::EncodeTileFile(image), file);
    // With a width of 0 there are no pixels to show the size, so the image has to carry the height
    // of 25 itself.
    const tiles::TileImage empty = tiles::DecodeTileImage(testing_support::TileFile(0, 25, {}));
    EXPECT_EQ(tiles::EncodeTileFile(empty), testing_support::TileFile(0, 25, {}));
}

}  // namespace
