// mapedit-tiles run as a child process: the sample's sheet there and back
// without a byte changed, a sheet edited by ImageMagick, photographs brought
// to the 16 colours, new tiles named in the tile list, and the check's table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/picture/png_file.h"
#include "support/child_run.h"
#include "support/temp_folder.h"
#include "support/tile_files.h"
#include "tileset/sheet.h"

namespace {

namespace fs = std::filesystem;
using testing_support::DosLines;
using testing_support::FileBytes;
using testing_support::FileText;
using testing_support::SolidTile;
using testing_support::TempFolder;
using testing_support::TileFile;
using testing_support::WriteBytes;

// Runs the built program, and ImageMagick beside it, in a temporary folder and judges them by exit
// code, printed text and the bytes left on disk. RunIn starts the child and gathers its results
// into a ToolRun; Tiles and Convert only choose the program. A typical test lays out tile files
// and GRAPHIC.GAM, exports a sheet, reads it with ReadPng and SheetIndices, changes some indices,
// writes them with WriteSheet and imports the result. Contents, taken before and after, shows
// whether files other than the expected ones were touched. The export must come before the edit,
// since it sets the sheet's size and cells.
struct ToolRun {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Changes into the folder before the program starts, so the tests can pass bare names such as
// "sheet.png". The arguments go to the program without a shell, so "(" or "#FF5555" needs no
// quoting.
ToolRun RunIn(const fs::path& folder, const std::string& program,
              const std::vector<std::string>& args) {
    const testing_support::ChildResult child = testing_support::RunInChild([&] {
        // _Exit ends the child at once, without running the exit handlers or flushing the stream
        // buffers it has from the test process. The special code tells a failed setup from a
        // result of the program.
        if (::chdir(folder.c_str()) != 0) std::_Exit(testing_support::SetupFailed);
        // execve wants pointers to non-const char, hence the casts. The pointers lead into the
        // caller's strings, which outlive this call, so growing the vector does not harm them.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        // execve finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        // The child gets PATH and nothing else, so the locale or home folder of whoever runs the
        // tests cannot change the output. An array rather than a literal, as envp needs writable
        // characters.
        char path[] = "PATH=/usr/bin:/bin";
        char* envp[] = {path, nullptr};
        ::execve(program.c_str(), argv.data(), envp);
        // Reached only when execve failed, since it does not return on success.
        std::_Exit(testing_support::SetupFailed);
    });
    // A crash has no exit code of its own to compare, so it is reported here with the signal and
    // what the child had written to standard error.
    EXPECT_TRUE(child.Exited) << program << " ended by signal " << child.Signal << "\n"
                              << child.Err;
    return {child.ExitCode, child.Out, child.Err};
}

// The program's path has to be absolute: the child has already changed its folder when execve
// looks the path up.
ToolRun Tiles(const fs::path& folder, const std::vector<std::string>& args) {
    return RunIn(folder, MAPEDIT_TILES_PROGRAM, args);
}

// ImageMagick's convert, the real one, as Debian installs it.
ToolRun Convert(const fs::path& folder, const std::vector<std::string>& args) {
    return RunIn(folder, "/usr/bin/convert", args);
}

// Every file of a folder and its bytes.
std::map<std::string, std::vector<std::uint8_t>> Contents(const fs::path& folder) {
    // Keyed by file name, so comparing two of these maps finds changed bytes as well as files that
    // were added or are gone, a stray .BAK for example.
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = FileBytes(entry.path().string());
    return files;
}

// The tests write into the tiles, so they work on a copy and leave the source tree alone. Without
// the recursive option fs::copy takes the files directly in the sample folder, not those of deeper
// folders.
fs::path CopyOfSample(const TempFolder& folder) {
    const fs::path tiles = folder.Path / "tiles";
    fs::copy(fs::path(MAPEDIT_SOURCE_DIR) / "sample", tiles);
    return tiles;
}

platform::PngPixels ReadPng(const fs::path& path) {
    platform::PngPixels png;
    std::string error;
    // A failed decode is recorded but does not end the test, because a function with a return
    // value cannot use ASSERT. The caller then gets whatever was decoded so far.
    EXPECT_TRUE(platform::DecodePng(FileBytes(path.string()), png, error)) << error;
    return png;
}

// The sheet's pixels as indices into the sheet's palette, whatever palette the file has.
std::vector<std::uint8_t> SheetIndices(const platform::PngPixels& png) {
    const auto palette = tileset::SheetPalette();
    // 99 stays where no palette entry matches the pixel, so a foreign colour shows up in a
    // comparison instead of passing as colour 0.
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(png.Width) * png.Height, 99);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const std::uint32_t argb = platform::PixelArgb(png, i);
        // Compares the full ARGB value, so a pixel of the right colour but another alpha does not
        // match.
        for (std::size_t c = 0; c < palette.size(); ++c)
            if (palette[c] == argb) indices[i] = static_cast<std::uint8_t>(c);
    }
    return indices;
}

// The indices go to the encoder as a bare pointer, so the vector must hold width x height entries.
// A failed ASSERT leaves this function without writing the file, but the calling test goes on.
void WriteSheet(const fs::path& path, int width, int height,
                const std::vector<std::uint8_t>& indices) {
    // The same palette SheetIndices looks up, so an index read from a sheet, changed or not, is
    // written back with the same meaning.
    const auto palette = tileset::SheetPalette();
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(platform::EncodePalettePng(width, height, indices.data(), palette, bytes, error))
        << error;
    WriteBytes(path, bytes);
}

TEST(TilesProgram, TheSampleExportedAndImportedAgainChangesNoByte) {
    const TempFolder folder;
    const fs::path tiles = CopyOfSample(folder);
    const auto before = Contents(tiles);
    const ToolRun out = Tiles(folder.Path, {"export", "sheet.png", "--tiles", "tiles"});
    ASSERT_EQ(out.ExitCode, 0) << out.Err;
    // 14 cells of 30 pixels make 420, and 10 cells of 25 make 250.
    EXPECT_EQ(out.Out, "wrote sheet.png: 420 x 250 pixels, cells of 30 x 25\n");
    const platform::PngPixels png = ReadPng(folder.Path / "sheet.png");
    EXPECT_TRUE(png.Indexed);
    // Tile -9's cell holds CHEST.TIL's first pixel; a cell past tile 123 is empty.
    const std::vector<std::uint8_t> chest = FileBytes((tiles / "CHEST.TIL").string());
    // The first two bytes of a tile file are its width and height, so its first pixel is at 2.
    EXPECT_EQ(SheetIndices(png)[0], chest[2]);
    // The last pixel belongs to the 140th cell, which would be tile -9 + 139 = 130, beyond the
    // last tile, 123.
    EXPECT_EQ(SheetIndices(png).back(), tileset::EmptyIndex);

    const ToolRun in = Tiles(folder.Path, {"import", "sheet.png", "--tiles", "tiles"});
    ASSERT_EQ(in.ExitCode, 0) << in.Err;
    EXPECT_EQ(in.Out, "no tile changed: nothing written\n");
    // The message alone would not prove it: the folder must also hold the same files as before,
    // with no backup added.
    EXPECT_EQ(Contents(tiles), before);
    // A sheet in the 16 colours is taken as it is, whatever the dithering asked for.
    for (const std::string dither : {"ordered", "floyd-steinberg"}) {
        const ToolRun again =
            Tiles(folder.Path, {"import", "sheet.png", "--tiles", "tiles", "--dither", dither});
        EXPECT_EQ(again.Out, "no tile changed: nothing written\n") << dither << again.Err;
    }
    EXPECT_EQ(Contents(tiles), before);
}

TEST(TilesProgram, OddTileFilesGoThereAndBackUnchanged) {
    const TempFolder folder;
    const fs::path tiles = folder.Path / "tiles";
    fs::create_directory(tiles);
    WriteBytes(tiles / "GRAPHIC.GAM", DosLines({"SHORT.TIL", "HIGH.TIL", "", "LONG.TIL", "BIG.TIL",
                                                "NONE.TIL", "SHORT.TIL"}));
    WriteBytes(tiles / "SHORT.TIL", TileFile(4, 3, {1, 2, 3}));            // 9 pixels missing
    // The sheet can hold only the 16 colours, so 0x1F appears there as 15 and 0x80 as 0. The
    // import must not take that difference for an edit, or the file would lose its high bits.
    WriteBytes(tiles / "HIGH.TIL", TileFile(2, 2, {0x1F, 0x80, 7, 255}));  // above 15
    WriteBytes(tiles / "LONG.TIL", TileFile(1, 1, {5, 9, 9, 9}));  // bytes after the picture
    WriteBytes(tiles / "BIG.TIL", SolidTile(40, 31, 14));          // larger than a cell
    WriteBytes(tiles / "NONE.TIL", TileFile(0, 25, {}));           // no pixels
    const auto before = Contents(tiles);
    ASSERT_EQ(Tiles(folder.Path, {"export", "sheet.png", "--tiles", "tiles"}).ExitCode, 0);
    const platform::PngPixels png = ReadPng(folder.Path / "sheet.png");
    // The cells grow to the largest picture, here BIG.TIL: 14 x 40 = 560 wide and 10 x 31 = 310
    // high.
    EXPECT_EQ(png.Width, 14 * 40);
    EXPECT_EQ(png.Height, 10 * 31);
    const ToolRun in = Tiles(folder.Path, {"import", "sheet.png", "--tiles", "tiles"});
    EXPECT_EQ(in.ExitCode, 0) << in.Err;
    EXPECT_EQ(in.Out, "no tile changed: nothing written\n");
    EXPECT_EQ(Contents(tiles), before);
}

TEST(TilesProgram, ASheetEditedByImageMagickChangesExactlyThosePixels) {
    const TempFolder folder;
    const fs::path tiles = CopyOfSample(folder);
    const auto before = Contents(tiles);
    ASSERT_EQ(Tiles(folder.Path, {"export", "sheet.png", "--tiles", "tiles"}).ExitCode, 0);
    // A point in tile -9's cell (CHEST.TIL) and a rectangle in tile 8's (RUBBLE.TIL,
    // the 18th cell: row 1, column 3), in light red, #FF5555, the sheet kept indexed.
    const ToolRun edit =
        Convert(folder.Path, {"sheet.png", "-fill", "#FF5555", "-stroke", "none", "-draw",
                              "point 3,4", "-draw", "rectangle 92,35 96,37", "PNG8:edited.png"});
    ASSERT_EQ(edit.ExitCode, 0) << edit.Err;
    // Makes sure the edited sheet really is a palette picture; ImageMagick may order its palette
    // in its own way, so this also tries an import that goes by colour.
    EXPECT_TRUE(ReadPng(folder.Path / "edited.png").Indexed);

    const ToolRun in = Tiles(folder.Path, {"import", "edited.png", "--tiles", "tiles"});
    ASSERT_EQ(in.ExitCode, 0) << in.Err;
    // What each file should hold: the old bytes with those pixels light red (12).
    std::map<std::string, std::vector<std::uint8_t>> expected = before;
    std::set<std::string> changed;
    // Does to the expected bytes what ImageMagick did to the sheet and notes which files really
    // differ. The file must be in the map already: operator[] would otherwise add an empty vector,
    // and bytes[0] would read past its end.
    const auto paint = [&](const std::string& file, int x, int y) {
        std::vector<std::uint8_t>& bytes = expected[file];
        // Two size bytes, then the rows; bytes[0] is the width. In a tile 30 wide, point (3, 4) is
        // byte 2 + 4 x 30 + 3 = 125.
        std::uint8_t& pixel = bytes[static_cast<std::size_t>(2 + y * bytes[0] + x)];
        // Compared before the write below, as afterwards the pixel would always be 12.
        if (pixel != 12) changed.insert(file);
        pixel = 12;
    };
    // Tile -9's cell starts at the sheet's corner, so the point keeps its coordinates.
    paint("CHEST.TIL", 3, 4);
    // The cell starts at x = 3 x 30 = 90 and y = 1 x 25 = 25, so the rectangle from 92,35 to 96,37
    // covers x 2 to 6 and y 10 to 12 of the tile.
    for (int y = 10; y <= 12; ++y)
        for (int x = 2; x <= 6; ++x) paint("RUBBLE.TIL", x, y);
    // Guards the test itself: if the sample already had light red at those places, nothing would
    // change and the import would be right to write nothing.
    ASSERT_EQ(changed, (std::set<std::string>{"CHEST.TIL", "RUBBLE.TIL"}));
    for (const std::string& file : changed) {
        // Drops "TIL" and adds "BAK", so CHEST.TIL gives CHEST.BAK with the old bytes. These
        // entries make the comparison below demand the backups too.
        expected[file.substr(0, file.size() - 3) + "BAK"] = before.at(file);
        EXPECT_NE(in.Out.find("wrote " + file + ": tile "), std::string::npos) << in.Out;
    }
    EXPECT_NE(in.Out.find("2 tile files written"), std::string::npos) << in.Out;
    EXPECT_EQ(Contents(tiles), expected);
}

TEST(TilesProgram, PicturesInEmptyCellsBecomeNewFilesNamedOnTheirLines) {
    const TempFolder folder;
    const fs::path tiles = folder.Path / "tiles";
    fs::create_directory(tiles);
    // Tile -8's line is empty, and the list ends at tile -7's line.
    const std::vector<std::uint8_t> list = DosLines({"A.TIL", "", "B.TIL"});
    WriteBytes(tiles / "GRAPHIC.GAM", list);
    WriteBytes(tiles / "A.TIL", SolidTile(30, 25, 1));
    WriteBytes(tiles / "B.TIL", SolidTile(30, 25, 2));
    ASSERT_EQ(Tiles(folder.Path, {"export", "sheet.png", "--tiles", "tiles"}).ExitCode, 0);
    const platform::PngPixels png = ReadPng(folder.Path / "sheet.png");
    std::vector<std::uint8_t> indices = SheetIndices(png);
    // A 3 x 2 picture in tile -8's cell, a 1 x 1 one in tile 5's (the 15th cell: row 1, column 0).
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) indices[static_cast<std::size_t>(y * 420 + 30 + x)] = 9;
    // Row 25, column 0 of the sheet is the first pixel of the cell below tile -9's. That is 14
    // cells on, so tile -9 + 14 = 5.
    indices[25 * 420] = 15;
    WriteSheet(folder.Path / "edited.png", 420, 250, indices);

    const ToolRun in = Tiles(folder.Path, {"import", "edited.png", "--tiles", "tiles"});
    ASSERT_EQ(in.ExitCode, 0) << in.Err;
    EXPECT_EQ(in.Out,
              "new TILEM8.TIL: tile -8, a new picture of 3 x 2\n"
              "new TILE5.TIL: tile 5, a new picture of 1 x 1\n"
              "wrote GRAPHIC.GAM: the new files named on lines 2, 15; the old file is kept as "
              "GRAPHIC.BAK\n"
              "2 tile files written\n");
    // The file takes the size of the painted part, not of the 30 x 25 cell, which stays empty
    // around it.
    EXPECT_EQ(FileBytes((tiles / "TILEM8.TIL").string()), TileFile(3, 2, {9, 9, 9, 9, 9, 9}));
    EXPECT_EQ(FileBytes((tiles / "TILE5.TIL").string()), TileFile(1, 1, {15}));
    EXPECT_EQ(FileBytes((tiles / "GRAPHIC.GAM").string()),
              DosLines({"A.TIL", "TILEM8.TIL", "B.TIL", "", "", "", "", "", "", "", "", "", "", "",
                        "TILE5.TIL"}));
    EXPECT_EQ(FileBytes((tiles / "GRAPHIC.BAK").string()), list);
    // The editor's reading takes the new list: the check finds it sound.
    EXPECT_EQ(Tiles(folder.Path, {"check", "--tiles", "tiles"}).ExitCode, 0);
}

TEST(TilesProgram, CellsOfOneFileThatDisagreeWriteNothing) {
    const TempFolder folder;
    const fs::path tiles = folder.Path / "tiles";
    fs::create_directory(tiles);
    // The names differ in case only and stand for one file, so tiles -9 and -8 show the same
    // picture in two cells.
    WriteBytes(tiles / "GRAPHIC.GAM", DosLines({"A.TIL", "a.til"}));
    WriteBytes(tiles / "A.TIL", SolidTile(30, 25, 1));
    ASSERT_EQ(Tiles(folder.Path, {"export", "sheet.png", "--tiles", "tiles"}).ExitCode, 0);
    std::vector<std::uint8_t> indices = SheetIndices(ReadPng(folder.Path / "sheet.png"));
    // Index 0 is the first pixel of tile -9's cell and index 30 that of tile -8's: the same pixel
    // of A.TIL, now asked to be both 4 and 5.
    indices[0] = 4;
    indices[30] = 5;
    WriteSheet(folder.Path / "two.png", 420, 250, indices);
    const auto before = Contents(tiles);
    const ToolRun in = Tiles(folder.Path, {"import", "two.png", "--tiles", "tiles"});
    EXPECT_EQ(in.ExitCode, 1);
    EXPECT_EQ(in.Err,
              "mapedit-tiles: two.png: tiles -9 and -8 are both a.til, but their cells were "
              "changed into different pictures\n"
              "mapedit-tiles: cannot import two.png: nothing written\n");
    // Neither version may win, and no backup may be left either.
    EXPECT_EQ(Contents(tiles), before);
    // The same change in one cell only is that file's change.
    indices[30] = 1;
    // Index 30 is back at 1, the tile's old colour, so tile -8's cell counts as unchanged and the
    // 4 from tile -9's cell is taken.
    WriteSheet(folder.Path / "one.png", 420, 250, indices);
    const ToolRun one = Tiles(folder.Path, {"import", "one.png", "--tiles", "tiles"});
    EXPECT_EQ(one.ExitCode, 0) << one.Err;
    EXPECT_EQ(FileBytes((tiles / "A.TIL").string())[2], 4);
}

TEST(TilesProgram, APictureThatIsNoSheetIsRefused) {
    const TempFolder folder;
    const fs::path tiles = CopyOfSample(folder);
    // A valid PNG of a single cell, 30 x 25 = 750 pixels, so the refusal comes from its size and
    // not from the decoding.
    WriteSheet(folder.Path / "small.png", 30, 25, std::vector<std::uint8_t>(750, 3));
    testing_support::PutFile((folder.Path / "text.png").string(), "not a picture");
    const auto before = Contents(tiles);
    const ToolRun small = Tiles(folder.Path, {"import", "small.png", "--tiles", "tiles"});
    EXPECT_EQ(small.ExitCode, 1);
    EXPECT_EQ(small.Err,
              "mapedit-tiles: cannot import small.png: it is 30 x 25 pixels, not a sheet of 14 x "
              "10 cells as export writes it; nothing written\n");
    const ToolRun text = Tiles(folder.Path, {"import", "text.png", "--tiles", "tiles"});
    EXPECT_EQ(text.ExitCode, 1);
    // rfind from position 0 finds the text only at the very start, so this is a test for a prefix.
    // The reason inside the brackets is left open, and the message is shown if the check fails.
    EXPECT_EQ(text.Err.rfind("mapedit-tiles: cannot read text.png: it is no PNG picture (", 0), 0u)
        << text.Err;
    const ToolRun missing = Tiles(folder.Path, {"import", "gone.png", "--tiles", "tiles"});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_EQ(missing.Err, "mapedit-tiles: cannot read gone.png: it does not exist\n");
    EXPECT_EQ(Contents(tiles), before);
}

TEST(TilesProgram, ATileFileAsAnEnlargedPictureAndBack) {
    const TempFolder folder;
    // 0x1C is above 15 on purpose: its low 4 bits are 12, the colour that must come out.
    WriteBytes(folder.Path / "T.TIL", TileFile(3, 2, {0, 1, 15, 7, 8, 0x1C}));
    const ToolRun out = Tiles(folder.Path, {"to-png", "T.TIL", "t.png", "--scale", "4"});
    ASSERT_EQ(out.ExitCode, 0) << out.Err;
    const platform::PngPixels png = ReadPng(folder.Path / "t.png");
    ASSERT_EQ(png.Width, 12);
    ASSERT_EQ(png.Height, 8);
    EXPECT_TRUE(png.Indexed);
    const std::vector<std::uint8_t> colors = {0, 1, 15, 7, 8, 12};
    // Each tile pixel becomes a 4 x 4 block. Picture pixel (7, 5), for example, lies in tile
    // column 7 / 4 = 1 and row 5 / 4 = 1, entry 1 x 3 + 1 = 4, colour 8.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(SheetIndices(png)[static_cast<std::size_t>(y * 12 + x)],
                      colors[static_cast<std::size_t>((y / 4) * 3 + x / 4)]);
    // Back at its own size: the colour byte above 15 is written as the editor showed it.
    const ToolRun back = Tiles(folder.Path, {"from-png", "t.png", "N.TIL", "--size", "3x2"});
    ASSERT_EQ(back.ExitCode, 0) << back.Err;
    EXPECT_EQ(FileBytes((folder.Path / "N.TIL").string()), TileFile(3, 2, {0, 1, 15, 7, 8, 12}));
    // The second run finds the bytes it would write already there. Were it to write all the same,
    // the old file would become N.BAK, which the check below rules out.
    const ToolRun same = Tiles(folder.Path, {"from-png", "t.png", "N.TIL", "--size", "3x2"});
    EXPECT_EQ(same.Out, "N.TIL holds that picture already: not written\n");
    EXPECT_FALSE(fs::exists(folder.Path / "N.BAK"));
    // Written over an existing tile file, the old one is its .BAK.
    const ToolRun over = Tiles(folder.Path, {"from-png", "t.png", "T.TIL", "--size", "3x2"});
    ASSERT_EQ(over.ExitCode, 0) << over.Err;
    // T.TIL holds 0x1C where the new picture has 12. They look alike, but from-png goes by the
    // bytes, so the file is written and the old one kept.
    EXPECT_EQ(over.Out, "wrote T.TIL: 3 x 2 pixels; the old file is kept as T.BAK\n");
    EXPECT_EQ(FileBytes((folder.Path / "T.BAK").string()), TileFile(3, 2, {0, 1, 15, 7, 8, 0x1C}));
}

TEST(TilesProgram, ATruecolourPhotographWithEachDitheringGivesTheSixteenColours) {
    const TempFolder folder;
    // A photograph of 300 x 200 pixels: two gradients across each other, in true colour.
    const ToolRun make = Convert(
        folder.Path, {"-size", "300x200", "gradient:#2040C0-#F0D060", "(", "-size", "200x300",
                      "gradient:#000000-#FFFFFF", "-rotate", "90", ")", "-compose", "multiply",
                      "-composite", "-alpha", "off", "PNG24:photo.png"});
    ASSERT_EQ(make.ExitCode, 0) << make.Err;
    // The rest of the test means something only for a truecolour picture, so it stops here if
    // ImageMagick wrote a palette.
    ASSERT_FALSE(ReadPng(folder.Path / "photo.png").Indexed);
    // Width and height are one byte each in a tile file, so 300 does not fit. Without --size the
    // program must refuse rather than shrink or cut the picture by itself.
    const ToolRun large = Tiles(folder.Path, {"from-png", "photo.png", "P.TIL"});
    EXPECT_EQ(large.ExitCode, 1);
    EXPECT_EQ(large.Err,
              "mapedit-tiles: photo.png is 300 x 200 pixels, and a tile is at most 255 x 255: "
              "give --size WxH to fit it; nothing written\n");
    EXPECT_FALSE(fs::exists(folder.Path / "P.TIL"));

    std::map<std::string, std::vector<std::uint8_t>> results;
    for (const std::string dither : {"none", "ordered", "floyd-steinberg"}) {
        SCOPED_TRACE(dither);
        const std::string file = dither + ".TIL";
        const ToolRun run = Tiles(
            folder.Path, {"from-png", "photo.png", file, "--size", "60x40", "--dither", dither});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const std::vector<std::uint8_t> bytes = FileBytes((folder.Path / file).string());
        // Two size bytes and 60 x 40 pixels: 2402 bytes. An ASSERT, because the lines below index
        // into the vector.
        ASSERT_EQ(bytes.size(), 2u + 60 * 40);
        EXPECT_EQ(bytes[0], 60);
        EXPECT_EQ(bytes[1], 40);
        std::set<int> used;
        for (std::size_t i = 2; i < bytes.size(); ++i) {
            // Colours above 15 would be shown by their low 4 bits, so a converted picture must not
            // contain them.
            ASSERT_LE(bytes[i], 15);
            used.insert(bytes[i]);
        }
        EXPECT_GE(used.size(), 4u) << "a gradient over the whole range takes many colours";
        results[dither] = bytes;
    }
    // Dithering mixes colours where the plain nearest colour gives bands.
    EXPECT_NE(results["none"], results["ordered"]);
    // Shows that --dither reaches the conversion: if the option were ignored, the three files
    // would be the same.
    EXPECT_NE(results["none"], results["floyd-steinberg"]);
    EXPECT_NE(results["ordered"], results["floyd-steinberg"]);
    // A picture of at most 255 x 255 is kept at its size.
    ASSERT_EQ(
        Convert(folder.Path, {"photo.png", "-crop", "255x17+0+0", "PNG24:strip.png"}).ExitCode, 0);
    ASSERT_EQ(Tiles(folder.Path, {"from-png", "strip.png", "S.TIL", "--dither", "floyd-steinberg"})
                  .ExitCode,
              0);
    const std::vector<std::uint8_t> strip = FileBytes((folder.Path / "S.TIL").string());
    // 255 is the largest width one byte can hold, so the strip tries the limit itself: 2 + 255 x
    // 17 = 4337 bytes.
    ASSERT_EQ(strip.size(), 2u + 255 * 17);
    EXPECT_EQ(strip[0], 255);
    EXPECT_EQ(strip[1], 17);
}

TEST(TilesProgram, SeeThroughPixelsAreColourZeroUnlessTold) {
    const TempFolder folder;
    // Four see-through pixels with one painted over in #55FF55, which is colour 10. The painted
    // one must stay 10 whatever the others become.
    const ToolRun make = Convert(folder.Path, {"-size", "4x1", "xc:none", "-fill", "#55FF55",
                                               "-draw", "point 1,0", "PNG32:clear.png"});
    ASSERT_EQ(make.ExitCode, 0) << make.Err;
    ASSERT_EQ(Tiles(folder.Path, {"from-png", "clear.png", "A.TIL"}).ExitCode, 0);
    EXPECT_EQ(FileBytes((folder.Path / "A.TIL").string()), TileFile(4, 1, {0, 10, 0, 0}));
    ASSERT_EQ(Tiles(folder.Path, {"from-png", "clear.png", "B.TIL", "--transparent", "6"}).ExitCode,
              0);
    EXPECT_EQ(FileBytes((folder.Path / "B.TIL").string()), TileFile(4, 1, {6, 10, 6, 6}));
}

TEST(TilesProgram, TheCheckNamesEachFaultOfTheTileList) {
    // One row for each kind of remark, with a tile list and the files beside it. The numbers
    // follow from the rows: a 4 x 2 tile with 3 pixel bytes is 8 - 3 = 5 short and 5 bytes long in
    // all; a size of 26 x 26 needs 676 pixels.
    const struct {
        const char* what;
        std::vector<std::string> list;
        std::map<std::string, std::vector<std::uint8_t>> files;
        std::string remark;  // in the first row, or a line of its own
        // 1 when the check counts a fault, 0 when it has nothing to say or just notes something in
        // brackets, such as two tiles that share a file.
        int exitCode;
    } cases[] = {
        {"sound",
         {"A.TIL"},
         {{"A.TIL", SolidTile(30, 25, 3)}},
         "the tile list is sound: 1 file checked",
         0},
        {"missing",
         {"A.TIL", "GONE.TIL"},
         {{"A.TIL", SolidTile(30, 25, 3)}},
         "  -8     2  GONE.TIL         no     -              -  not found: the editor stops with "
         "runtime error 2",
         1},
        {"short",
         {"A.TIL"},
         {{"A.TIL", TileFile(4, 2, {1, 2, 3})}},
         "  -9     1  A.TIL            yes    4 x 2          5  short: 5 pixels show as colour 10",
         1},
        {"empty file",
         {"A.TIL"},
         {{"A.TIL", {}}},
         "empty: the size reads as 26 x 26; short: 676 pixels show as colour 10",
         1},
        {"colour bytes",
         {"A.TIL"},
         {{"A.TIL", TileFile(2, 1, {16, 0xFF})}},
         "2 colour bytes above 15, shown as their low 4 bits",
         1},
        {"name cut",
         {"ABCDEFGHIJKL.TILE"},
         {{"ABCDEFGHIJKL.TI", SolidTile(1, 1, 0)}},
         "the line is cut at 15 characters: \"ABCDEFGHIJKL.TILE\" names ABCDEFGHIJKL.TI",
         1},
        {"two tiles of one file",
         {"A.TIL", "a.til"},
         {{"A.TIL", SolidTile(1, 1, 0)}},
         "  -8     2  a.til            yes    1 x 1          3  (the same file as tile -9)",
         0},
        {"bytes after",
         {"A.TIL"},
         {{"A.TIL", TileFile(1, 1, {1, 2, 3, 4})}},
         "(3 bytes after the picture, not read)",
         0},
        {"lines past tile 123", std::vector<std::string>(133, ""), {}, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder folder;
        std::vector<std::string> list = c.list;
        if (list.size() == 133) {
            list.push_back("");
            list.push_back("EXTRA.TIL");
        }
        WriteBytes(folder.Path / "GRAPHIC.GAM", DosLines(list));
        for (const auto& [name, bytes] : c.files) WriteBytes(folder.Path / name, bytes);
        // Run without --tiles: the list and the files lie in the folder the child starts in.
        const ToolRun run = Tiles(folder.Path, {"check"});
        EXPECT_EQ(run.ExitCode, c.exitCode) << run.Out << run.Err;
        // The output must begin with the table's heading, whatever faults follow.
        EXPECT_EQ(
            run.Out.rfind("tile  line  file             found  size       bytes  remarks\n", 0),
            0u);
        std::string remark = c.remark;
        // An empty line past the last harms nothing; one that names a file is never read.
        if (list.size() > 133) {
            remark =
                "\nline 135 (\"EXTRA.TIL\") is past tile 123's line and is never read\n1 fault";
        }
        EXPECT_NE(run.Out.find(remark), std::string::npos) << run.Out;
        // Faults in the tiles are the check's result and belong on standard output, even when the
        // exit code is 1.
        EXPECT_EQ(run.Err, "");
    }
}

TEST(TilesProgram, AMissingTileListEndsWithTheEditorsReport) {
    const TempFolder folder;
    const ToolRun run = Tiles(folder.Path, {"check"});
    // 2, not the 1 of a list with faults: without the list there is nothing to check. The report
    // comes on standard output and ends in a DOS line end.
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "Runtime error 002 at 0003:0001.\r\n");
}

}  // namespace

namespace {

TEST(TilesProgram, EachChangedPixelIsCountedWhateverItsColourWas) {
    const TempFolder folder;
    const fs::path tiles = folder.Path / "tiles";
    fs::create_directory(tiles);
    WriteBytes(tiles / "GRAPHIC.GAM", DosLines({"BLACK.TIL"}));
    WriteBytes(tiles / "BLACK.TIL", SolidTile(30, 25, 0));
    ASSERT_EQ(Tiles(folder.Path, {"export", "sheet.png", "--tiles", "tiles"}).ExitCode, 0);
    std::vector<std::uint8_t> indices = SheetIndices(ReadPng(folder.Path / "sheet.png"));
    // Sheet rows are 420 wide, so these are pixels (1, 1) and (5, 2) of tile -9's cell. Both were
    // colour 0, a value that could be mistaken for no pixel when changes are counted.
    indices[1 * 420 + 1] = 7;
    indices[2 * 420 + 5] = 15;
    WriteSheet(folder.Path / "edited.png", 420, 250, indices);
    const ToolRun in = Tiles(folder.Path, {"import", "edited.png", "--tiles", "tiles"});
    EXPECT_EQ(in.ExitCode, 0) << in.Err;
    EXPECT_EQ(in.Out,
              "wrote BLACK.TIL: tile -9, 2 pixels changed; the old file is kept as BLACK.BAK\n"
              "1 tile file written\n");
    std::vector<std::uint8_t> expected = SolidTile(30, 25, 0);
    // The same two pixels in the file, whose rows are 30 wide after the 2 size bytes: 1 x 30 + 1 =
    // 31 and 2 x 30 + 5 = 65.
    expected[2 + 31] = 7;
    expected[2 + 65] = 15;
    EXPECT_EQ(FileBytes((tiles / "BLACK.TIL").string()), expected);
}

}  // namespace
