// The tile library on small tile sets in a folder of their own.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/graph/graph.h"
#include "support/child_run.h"
#include "tile_test_support.h"
#include "tiles/tile_library.h"

namespace {

using testing_support::Picture;
using testing_support::PictureOfImage;
using testing_support::SolidTile;
using testing_support::TileFile;
using tiles_test::OnEdge;
using tiles_test::ReadCursor;

class TileLibrary : public tiles_test::TileFolder {};

TEST_F(TileLibrary, FillsSlotsFromMinusNineInListOrder) {
    Write("RED.TIL", SolidTile(2, 2, 4));
    Write("GREEN.TIL", SolidTile(3, 1, 2));
    Write("BIG.TIL", SolidTile(40, 30, 9));
    WriteTileList({"RED.TIL", "GREEN.TIL", "BIG.TIL"});

    tiles::LoadTileLibrary();

    const Picture red = PictureOfImage(Slot(-9));
    EXPECT_EQ(red.Width, 2);
    EXPECT_EQ(red.Height, 2);
    EXPECT_EQ(red.Pixels, std::vector<std::uint8_t>(4, 4));
    const Picture green = PictureOfImage(Slot(-8));
    EXPECT_EQ(green.Width, 3);
    EXPECT_EQ(green.Height, 1);
    EXPECT_EQ(green.Pixels, std::vector<std::uint8_t>(3, 2));
    // Any size is taken, larger than a cell too.
    const Picture big = PictureOfImage(Slot(-7));
    EXPECT_EQ(big.Width, 40);
    EXPECT_EQ(big.Height, 30);
    EXPECT_EQ(big.Pixels, std::vector<std::uint8_t>(40 * 30, 9));
    // The list has three lines, for tiles -9, -8 and -7, so the next slot must stay null.
    EXPECT_EQ(Slot(-6), nullptr);
    // For a filled slot TileImageOf hands out the table's own pointer, not a copy.
    EXPECT_EQ(tiles::TileImageOf(-9), Slot(-9));
}

TEST_F(TileLibrary, TheListEndsAtItsLastByteOrAtByte26) {
    Write("A.TIL", SolidTile(1, 1, 1));
    Write("B.TIL", SolidTile(1, 1, 2));
    struct Case {
        const char* name;
        std::string list;
        bool loadsB;
    };
    // The literals are split after \x1A because a hex escape takes in every hex digit that
    // follows, and the B of B.TIL is one.
    const std::vector<Case> cases = {
        {"last line without a line end", "A.TIL\r\nB.TIL", true},
        {"byte 26 after a line",
         "A.TIL\r\n\x1A"
         "B.TIL\r\n",
         false},
        {"byte 26 ends a name",
         "A.TIL\x1A"
         "B.TIL\r\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes are written as they stand instead of through WriteTileList, so that each case
        // decides how its last line ends.
        Write("GRAPHIC.GAM", std::vector<std::uint8_t>(c.list.begin(), c.list.end()));
        tiles::LoadTileLibrary();
        EXPECT_EQ(PictureOfImage(Slot(-9)).Pixels, std::vector<std::uint8_t>{1});
        EXPECT_EQ(Slot(-8) != nullptr, c.loadsB);
        // The first case fills slot -8. Releasing here keeps that image from influencing the cases
        // that expect the slot to be null. TearDown releases once more after the last round, so a
        // second release in a row has to work.
        tiles::ReleaseTileLibrary();
    }
}

TEST_F(TileLibrary, TakesTheFirstFifteenCharactersOfALine) {
    // This name is exactly 15 characters long, 11 letters and ".TIL". The rest of its list line
    // must be skipped up to the line end, or NEXT.TIL would not land in slot -8.
    Write("ABCDEFGHIJK.TIL", SolidTile(1, 1, 5));
    Write("NEXT.TIL", SolidTile(1, 1, 6));
    WriteTileList({"ABCDEFGHIJK.TILXYZ ignored", "NEXT.TIL"});

    tiles::LoadTileLibrary();

    EXPECT_EQ(PictureOfImage(Slot(-9)).Pixels, std::vector<std::uint8_t>{5});
    EXPECT_EQ(PictureOfImage(Slot(-8)).Pixels, std::vector<std::uint8_t>{6});
}

TEST_F(TileLibrary, AMissingByteReadsAsColour26) {
    // 26 is drawn as it is; the display keeps its low four bits, 10.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int width;
        int height;
        std::vector<std::uint8_t> pixels;
    };
    // The first two bytes are width and height, and a missing one reads as 26 too. {3, 2, 5} lacks
    // five of its six pixels; {2} lacks its height, giving 2 x 26 pixels; no bytes at all give 26
    // x 26.
    const std::vector<Case> cases = {
        {"pixels missing", {3, 2, 5}, 3, 2, {5, 10, 10, 10, 10, 10}},
        {"height missing", {2}, 2, 26, std::vector<std::uint8_t>(2 * 26, 10)},
        {"empty file", {}, 26, 26, std::vector<std::uint8_t>(26 * 26, 10)},
    };
    std::vector<std::string> list;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string name = "SHORT" + std::to_string(i) + ".TIL";
        Write(name, cases[i].bytes);
        list.push_back(name);
    }
    WriteTileList(list);

    tiles::LoadTileLibrary();

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The list follows the order of the cases, so case 0 is tile -9, case 1 is -8 and case 2
        // is -7.
        const Picture image = PictureOfImage(Slot(tiles::FirstTile + int(i)));
        EXPECT_EQ(image.Width, cases[i].width);
        EXPECT_EQ(image.Height, cases[i].height);
        EXPECT_EQ(image.Pixels, cases[i].pixels);
    }
}

TEST_F(TileLibrary, PixelZeroKeepsTheClearedBackground) {
    // A white picture first: the page must be clear again before the next one.
    Write("WHITE.TIL", SolidTile(4, 3, 15));
    std::vector<std::uint8_t> holes(12, 0);
    // In a picture 4 pixels wide, index 5 is x = 1, y = 1, the one pixel that is not 0.
    holes[5] = 7;
    Write("HOLES.TIL", TileFile(4, 3, holes));
    WriteTileList({"HOLES.TIL", "WHITE.TIL", "HOLES.TIL"});

    tiles::LoadTileLibrary();

    EXPECT_EQ(PictureOfImage(Slot(-9)).Pixels, holes) << "captured from the freshly opened display";
    EXPECT_EQ(PictureOfImage(Slot(-7)).Pixels, holes) << "captured after a white picture";

    // Put with CopyPut, a 0 pixel shows colour 0 whatever was under it.
    auto& g = platform::Graph;
    // Page 0 is filled with 14 first, so a 0 read back below can only come from the picture put
    // over it.
    platform::SetFillStyle(platform::SolidFill, 14);
    platform::Bar(0, 0, 20, 20);
    platform::PutImage(10, 10, Slot(-7), platform::CopyPut);
    EXPECT_EQ(g.Pages[0].Pixels[10 * platform::ScreenWidth + 10], 0);
    // The picture's pixel (1, 1) put at (10, 10) falls on (11, 11); pages are stored row by row,
    // hence y * ScreenWidth + x.
    EXPECT_EQ(g.Pages[0].Pixels[11 * platform::ScreenWidth + 11], 7);
}

TEST_F(TileLibrary, DrawsOnlyOnTheHiddenPageAndLeavesItClear) {
    Write("A.TIL", SolidTile(30, 25, 12));
    // The same file on two lines fills two slots, so the page is checked after more than one
    // picture has been loaded.
    WriteTileList({"A.TIL", "A.TIL"});

    tiles::LoadTileLibrary();

    const auto& g = platform::Graph;
    const auto isClear = [](const platform::Page& page) {
        return std::all_of(page.Pixels.begin(), page.Pixels.end(), [](auto c) { return c == 0; });
    };
    EXPECT_TRUE(isClear(g.Pages[0]));
    EXPECT_TRUE(isClear(g.Pages[1]));
    // SetUp chose active page 0 and shown page 1, and loading must leave both choices as they
    // were.
    EXPECT_EQ(g.ActivePage, 0);
    EXPECT_EQ(g.VisualPage, 1);
}

TEST_F(TileLibrary, AnEmptyLineLeavesItsSlotWithoutAnImage) {
    Write("A.TIL", SolidTile(1, 1, 1));
    Write("B.TIL", SolidTile(1, 1, 2));
    WriteTileList({"A.TIL", "", "B.TIL"});

    tiles::LoadTileLibrary();

    EXPECT_NE(Slot(-9), nullptr);
    // An empty line still uses up its tile number, so B.TIL goes to -7 and not to -8.
    EXPECT_EQ(Slot(-8), nullptr);
    EXPECT_EQ(PictureOfImage(Slot(-7)).Pixels, std::vector<std::uint8_t>{2});
    EXPECT_EQ(tiles::TileImageOf(-8), tiles::TileImageOf(tiles::LastTile + 1))
        << "drawn as the picture for a tile without one";
}

TEST_F(TileLibrary, AnEmptyListLoadsNothing) {
    // A list of zero bytes is valid and loads nothing, whereas a list that does not exist stops
    // the program with error 2.
    Write("GRAPHIC.GAM", {});

    tiles::LoadTileLibrary();

    EXPECT_TRUE(std::all_of(tiles::Table.Slots.begin(), tiles::Table.Slots.end(),
                            [](const std::uint8_t* image) { return image == nullptr; }));
}

TEST_F(TileLibrary, FortyFiveLinesDefineTheOutsideImageAndTheCursor) {
    std::vector<std::string> list;
    for (int line = 1; line <= 45; ++line) {
        const std::string name = "T" + std::to_string(line) + ".TIL";
        Write(name, SolidTile(1, 1, std::uint8_t(line % 15 + 1)));
        list.push_back(name);
    }
    WriteTileList(list);

    tiles::LoadTileLibrary();

    for (int line = 1; line <= 45; ++line) {
        SCOPED_TRACE("line " + std::to_string(line));
        ASSERT_NE(Slot(line - 10), nullptr);
        EXPECT_EQ(PictureOfImage(Slot(line - 10)).Pixels,
                  std::vector<std::uint8_t>{std::uint8_t(line % 15 + 1)});
    }
    EXPECT_EQ(Slot(36), nullptr);
    EXPECT_EQ(tiles::OutsideImage(), Slot(tiles::OutsideTile));
    EXPECT_EQ(tiles::CursorImage(), Slot(tiles::CursorTile));
    EXPECT_EQ(tiles::TileImageOf(tiles::CursorTile), Slot(tiles::CursorTile));
}

TEST_F(TileLibrary, LinesPastTheLastSlotAreNeverOpened) {
    Write("T.TIL", SolidTile(1, 1, 3));
    // One line for each slot, so the line added next is the first without a slot of its own.
    std::vector<std::string> list(tiles::SlotCount, "T.TIL");
    list.push_back("MISSING.TIL");  // would stop the program with error 2 if opened
    WriteTileList(list);

    tiles::LoadTileLibrary();

    EXPECT_NE(Slot(tiles::LastTile), nullptr);
    EXPECT_TRUE(std::all_of(tiles::Table.Slots.begin(), tiles::Table.Slots.end(),
                            [](const std::uint8_t* image) { return image != nullptr; }));
}

TEST_F(TileLibrary, AWidthOrHeightOfZeroGivesAnEmptyImage) {
    Write("FLAT.TIL", TileFile(5, 0, {}));
    Write("THIN.TIL", TileFile(0, 5, {}));
    Write("AFTER.TIL", SolidTile(1, 1, 9));
    WriteTileList({"FLAT.TIL", "THIN.TIL", "AFTER.TIL"});

    tiles::LoadTileLibrary();

    auto& g = platform::Graph;
    // The files of 5 x 0 and 0 x 5 still get an image that is not null, unlike an empty line, so
    // their tiles draw nothing instead of the picture for a missing tile.
    for (int tile : {-9, -8}) {
        SCOPED_TRACE("tile " + std::to_string(tile));
        ASSERT_NE(Slot(tile), nullptr);
        EXPECT_TRUE(PictureOfImage(Slot(tile)).Pixels.empty());
        platform::SetFillStyle(platform::SolidFill, 14);
        platform::Bar(0, 0, 40, 40);
        // This is a copy of the whole page, taken after the fill, so any pixel changed by PutImage
        // makes the comparison fail.
        const platform::Page before = g.Pages[0];
        platform::PutImage(1, 1, tiles::TileImageOf(tile), platform::CopyPut);
        EXPECT_EQ(g.Pages[0].Pixels, before.Pixels) << "an empty image draws nothing";
    }
    // A picture without pixels must not upset the reading of the files listed after it.
    EXPECT_EQ(PictureOfImage(Slot(-7)).Pixels, std::vector<std::uint8_t>{9});
}

TEST_F(TileLibrary, ATileWithoutAnImageIsDrawnAsOneFixedCell) {
    Write("A.TIL", SolidTile(1, 1, 1));
    WriteTileList({"A.TIL"});

    tiles::LoadTileLibrary();

    // A slot the list did not reach, the outside image's own, and tile numbers
    // a map file can hold that have no slot at all.
    const void* picture = tiles::TileImageOf(-8);
    for (int tile : {tiles::OutsideTile, tiles::CursorTile, tiles::LastTile, tiles::LastTile + 1,
                     tiles::FirstTile - 1, -128, 127}) {
        SCOPED_TRACE("tile " + std::to_string(tile));
        EXPECT_EQ(tiles::TileImageOf(tile), picture);
    }
    EXPECT_EQ(tiles::OutsideImage(), picture);

    // It covers a whole cell, so nothing of a page drawn before stays.
    const Picture image = PictureOfImage(picture);
    EXPECT_EQ(image.Width, tiles::CellWidth);
    EXPECT_EQ(image.Height, tiles::CellHeight);
    auto& g = platform::Graph;
    platform::SetFillStyle(platform::SolidFill, 14);
    platform::Bar(0, 0, 100, 100);
    platform::PutImage(30, 25, picture, platform::CopyPut);
    for (int y = 25; y < 25 + tiles::CellHeight; ++y) {
        for (int x = 30; x < 30 + tiles::CellWidth; ++x) {
            // Colour 14 marks a pixel left from the fill, so the picture itself must not use 14
            // anywhere.
            ASSERT_NE(g.Pages[0].Pixels[y * platform::ScreenWidth + x], 14) << x << "," << y;
        }
    }
    // A picture, not a plain colour, so that it is told apart from a dark tile.
    EXPECT_GE(std::set<std::uint8_t>(image.Pixels.begin(), image.Pixels.end()).size(), 2u);
}

TEST_F(TileLibrary, WithoutSlot35TheCursorIsAWhiteFrame) {
    Write("A.TIL", SolidTile(1, 1, 1));
    WriteTileList({"A.TIL"});

    tiles::LoadTileLibrary();

    Picture cursor;
    // A failed ASSERT inside ReadCursor returns from that helper alone. This wrapper ends the test
    // as well, before the loops rely on the cursor's size.
    ASSERT_NO_FATAL_FAILURE(ReadCursor(cursor));
    for (int y = 0; y < cursor.Height; ++y) {
        for (int x = 0; x < cursor.Width; ++x) {
            const bool edge = OnEdge(cursor, x, y);
            ASSERT_EQ(cursor.Pixels[y * cursor.Width + x], edge ? 15 : 0) << x << "," << y;
        }
    }
}

// The run-time error report goes to standard output; the death test reads
// standard error, so the child sends the one into the other.
void LoadWithReportOnStderr() {
    // Descriptor 1 becomes a copy of descriptor 2, so the order of the arguments matters.
    // EXPECT_EXIT runs this in a child process, which leaves the parent's output alone.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    tiles::LoadTileLibrary();
}

using TileLibraryDeathTest = TileLibrary;

// The suite name ends in DeathTest because GoogleTest runs such suites before the others; the
// alias keeps the same fixture. The first file exists, so the stop comes from the second line.
TEST_F(TileLibraryDeathTest, AMissingTileFileStopsWithError2) {
    Write("A.TIL", SolidTile(1, 1, 1));
    WriteTileList({"A.TIL", "NOFILE.TIL"});
    EXPECT_EXIT(LoadWithReportOnStderr(), ::testing::ExitedWithCode(2),
                "Runtime error 002 at 0003:0002\\.");
}

TEST_F(TileLibraryDeathTest, AMissingFolderStopsWithError3) {
    // The list holds NODIR\A.TIL. Error 3 instead of 2 shows that the backslash was taken as a
    // folder separator and not as part of a file name.
    WriteTileList({"NODIR\\A.TIL"});
    EXPECT_EXIT(LoadWithReportOnStderr(), ::testing::ExitedWithCode(3),
                "Runtime error 003 at 0003:0002\\.");
}

TEST_F(TileLibraryDeathTest, AMissingTileListStopsWithError2) {
    // Nothing was written to the test's fresh folder. The report ends in 0001 for the list, where
    // a tile file that cannot be opened gives 0002.
    EXPECT_EXIT(LoadWithReportOnStderr(), ::testing::ExitedWithCode(2),
                "Runtime error 002 at 0003:0001\\.");
}

// Bytes of address space the process holds now.
long AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    // The first field of statm is the total program size, counted in pages, so it is multiplied by
    // the page size.
    statm >> pages;
    return pages * ::sysconf(_SC_PAGESIZE);
}

// No memory for a picture: in a child whose address space is held to what it
// has, and whose heap is then used up in blocks of the picture's size, the
// library's allocation of a 255 x 255 picture fails.
TEST_F(TileLibrary, NoMemoryForAPictureStopsWithError203) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP()
        << "AddressSanitizer's allocator reserves its memory up front, so an address-space "
           "limit does not bind it; the plain build runs this test";
#endif
    // Two bytes only: every pixel is a missing byte, so reading the file needs
    // almost no memory, and only the captured picture needs much.
    Write("BIG.TIL", {255, 255});
    WriteTileList({"BIG.TIL"});
    const std::size_t pictureBytes = platform::ImageSize(1, 1, 255, 255);
    const testing_support::ChildResult child = testing_support::RunInChild([&] {
        std::vector<void*> used;
        // Space for the pointers is set aside before the limit, so that push_back need not
        // allocate once the heap is used up.
        used.reserve(1 << 20);
        void* spare = std::malloc(16384);  // room for the report's small allocations
        // The limit is measured after the two allocations above, so it includes them, and adds 1
        // MiB, which the loop below then uses up.
        const rlim_t held = rlim_t(AddressSpaceInUse()) + (rlim_t(1) << 20);
        const rlimit limit{held, held};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(testing_support::SetupFailed);
        while (void* block = std::malloc(pictureBytes)) used.push_back(block);
        // Freed after the heap is full, so the library has a little room for its report but not
        // enough for the picture.
        std::free(spare);
        tiles::LoadTileLibrary();
        // Reached if the load did not stop the program; exit code 0 then fails the check for 203.
        std::_Exit(0);
    });
    ASSERT_NE(child.ExitCode, testing_support::SetupFailed) << "cannot limit the address space";
    EXPECT_EQ(child.ExitCode, 203) << child.Err;
    // The whole of standard output is compared, line end included, while the death tests above
    // search for a pattern.
    EXPECT_EQ(child.Out, "Runtime error 203 at 0003:0003.\r\n");
}

}  // namespace
