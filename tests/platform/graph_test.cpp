// The graphics device at the pixel level: pages, colours, bars, images,
// clipping at every edge, and the end of a program that draws without a display.
#include "platform/graph/graph.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graph_fixture.h"
#include "platform/graph/small_font.h"
#include "platform/program_name.h"
#include "support/child_run.h"

namespace {

using namespace platform;
using namespace graph_fixture;

// The tests of a closed device compare this with the whole of standard output, line end included,
// so anything printed before or after it fails them.
constexpr const char* NotInitialized = "BGI Error: Graphics not initialized (use InitGraph)\n";

// The global device, opened on the headless display for each test.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitGraph(EGA, EGAHi, " ");
        ASSERT_TRUE(Graph.Initialized);
    }
    // `CloseGraph` on a device that is not open ends the program, as the tests at the end show.
    // Without this check, a test that left the device closed would take the whole test run down
    // with it.
    void TearDown() override {
        if (Graph.Initialized) CloseGraph();
    }
};

bool AllColor(const Page& page, std::uint8_t color) {
    for (std::uint8_t p : page.Pixels) {
        if (p != color) return false;
    }
    return true;
}

// The values run from 1 to 15 and are never 0. Each image pixel therefore differs from a cleared
// page and changes whatever it is xored onto.
std::uint8_t Pattern(int x, int y) { return static_cast<std::uint8_t>((x + 2 * y) % 15 + 1); }

// --- Pages -------------------------------------------------------------------

TEST_F(DeviceTest, InitGraphClearsBothPagesAndEverySetting) {
    // Both pages and the settings are first moved away from their starting values, so that each
    // check below can fail. Page 1 is made active and shown, filled, and then left for page 0.
    SetActivePage(1);
    SetVisualPage(1);
    Bar(0, 0, 639, 349);
    SetActivePage(0);
    PutPixel(3, 3, 7);
    SetFillStyle(SolidFill, 4);
    SetTextStyle(SmallFont, HorizDir, 3);
    MoveTo(100, 200);

    // The device is still open at this second call, so the reset must not depend on a `CloseGraph`
    // in between.
    InitGraph(EGA, EGAHi, " ");

    EXPECT_TRUE(AllColor(Graph.Pages[0], 0));
    EXPECT_TRUE(AllColor(Graph.Pages[1], 0));
    EXPECT_EQ(Graph.ActivePage, 0);
    EXPECT_EQ(Graph.VisualPage, 0);
    EXPECT_EQ(Graph.DrawColor, 15);
    EXPECT_EQ(Graph.FillColor, 15);
    EXPECT_EQ(Graph.CharSize, 1);
    EXPECT_EQ(Graph.CurrentX, 0);
    EXPECT_EQ(Graph.CurrentY, 0);
}

TEST_F(DeviceTest, TheTwoPagesAreIndependent) {
    SetActivePage(1);
    PutPixel(5, 5, 9);
    SetFillStyle(SolidFill, 12);
    Bar(100, 100, 120, 110);
    // Page 0 is checked before anything is drawn on it, so ink found here can only have come from
    // the drawing on page 1.
    EXPECT_TRUE(AllColor(Graph.Pages[0], 0)) << "drawing on page 1 reached page 0";
    EXPECT_EQ(At(Graph.Pages[1], 5, 5), 9);
    EXPECT_EQ(At(Graph.Pages[1], 110, 105), 12);

    SetActivePage(0);
    PutPixel(5, 5, 3);
    ClearDevice();
    EXPECT_TRUE(AllColor(Graph.Pages[0], 0));
    EXPECT_EQ(At(Graph.Pages[1], 5, 5), 9) << "drawing on page 0 reached page 1";
    EXPECT_EQ(At(Graph.Pages[1], 110, 105), 12) << "ClearDevice cleared the inactive page";
}

TEST_F(DeviceTest, ActiveAndVisualPagesAreSetApart) {
    SetActivePage(0);
    SetVisualPage(1);
    EXPECT_EQ(Graph.ActivePage, 0);
    EXPECT_EQ(Graph.VisualPage, 1);
    PutPixel(1, 1, 6);
    EXPECT_EQ(At(Graph.Pages[0], 1, 1), 6) << "drawing went to the shown page, not the active one";
    EXPECT_EQ(At(Graph.Pages[1], 1, 1), 0);

    // Each call may change only its own number. Both pages are moved in turn while the other
    // number is checked, so a setter that moved the two together would show.
    SetActivePage(1);
    EXPECT_EQ(Graph.VisualPage, 1);
    SetVisualPage(0);
    EXPECT_EQ(Graph.ActivePage, 1);
}

TEST_F(DeviceTest, APageNumberOtherThanZeroOrOneKeepsThePageSetBefore) {
    for (int bad : {-1, 2, 3, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(bad);
        // Both numbers are set to 1 because 0 is the value after `InitGraph`. A bad number that
        // fell back to page 0 would then be noticed.
        SetActivePage(1);
        SetVisualPage(1);
        SetActivePage(bad);
        SetVisualPage(bad);
        EXPECT_EQ(Graph.ActivePage, 1);
        EXPECT_EQ(Graph.VisualPage, 1);
    }
}

TEST_F(DeviceTest, ClearDeviceBlanksTheActivePageAndHomesTheCurrentPosition) {
    SetFillStyle(SolidFill, 5);
    Bar(0, 0, 639, 349);
    MoveTo(40, 50);
    ClearDevice();
    EXPECT_TRUE(AllColor(Graph.Pages[0], 0));
    EXPECT_EQ(Graph.CurrentX, 0);
    EXPECT_EQ(Graph.CurrentY, 0);
}

// --- Colours and bars ------------------------------------------------------

TEST_F(DeviceTest, AColourIsKeptAsItsLowFourBits) {
    struct Case {
        int Given;
        std::uint8_t Kept;
    };
    // 26 is 16 + 10, so 10 is kept. A negative number counts by its two's complement bits: -1 has
    // all of them set and gives 15, and -16 has the low four clear and gives 0.
    const Case cases[] = {{26, 10}, {15, 15}, {16, 0},   {31, 15},
                          {-1, 15}, {-16, 0}, {255, 15}, {INT_MAX, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Given);
        PutPixel(10, 10, c.Given);
        EXPECT_EQ(At(Graph.Pages[0], 10, 10), c.Kept);
        SetFillStyle(SolidFill, c.Given);
        EXPECT_EQ(Graph.FillColor, c.Kept);
        // The bar is two pixels wide and high, and its far corner is the pixel looked at. That
        // checks the colour that reaches the page as well as the one that is stored.
        Bar(20, 20, 21, 21);
        EXPECT_EQ(At(Graph.Pages[0], 21, 21), c.Kept);
    }
}

TEST_F(DeviceTest, AnEmptyFillPaintsColourZero) {
    SetFillStyle(SolidFill, 9);
    Bar(0, 0, 10, 10);
    SetFillStyle(EmptyFill, 9);
    // The empty fill is given colour 9 as well, yet the bar must paint 0. The pixel at (5, 5) lies
    // just outside the small bar and keeps the 9 of the first one.
    Bar(2, 2, 4, 4);
    EXPECT_EQ(At(Graph.Pages[0], 3, 3), 0);
    EXPECT_EQ(At(Graph.Pages[0], 5, 5), 9);
}

TEST(BarOn, FillsTheRectangleCornersIncludedWhateverTheCornerOrder) {
    struct Case {
        const char* Name;
        int X1, Y1, X2, Y2;
    };
    const Case cases[] = {
        {"top-left to bottom-right", 10, 20, 13, 22},
        {"bottom-right to top-left", 13, 22, 10, 20},
        {"top-right to bottom-left", 13, 20, 10, 22},
        {"bottom-left to top-right", 10, 22, 13, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto page = MakeGuardedPage();
        BarOn(page->Screen, c.X1, c.Y1, c.X2, c.Y2, 4);
        const auto ink = Ink(page->Screen);
        // Columns 10 to 13 and rows 20 to 22 make 4 x 3 pixels. Twelve inked pixels inside bounds
        // of that same size leave no gap, so count and bounds together prove the full rectangle.
        EXPECT_EQ(ink.size(), 4u * 3u);
        const Box b = Bounds(ink);
        EXPECT_EQ(b.Left, 10);
        EXPECT_EQ(b.Top, 20);
        EXPECT_EQ(b.Right, 13);
        EXPECT_EQ(b.Bottom, 22);
    }
    auto page = MakeGuardedPage();
    BarOn(page->Screen, 7, 8, 7, 8, 4);
    EXPECT_EQ(Ink(page->Screen), (std::vector<Point>{{7, 8}}));
}

// --- Clipping at every edge --------------------------------------------------

struct EdgeCase {
    const char* Name;
    int X, Y;  // top-left corner of a 6 x 5 block
};
constexpr int BlockW = 6;
constexpr int BlockH = 5;
// At X = -3 the last three of six columns stay on the page, and at 637 the first three do. The
// cases just outside touch the edge without showing anything. The far corners stop at 2000000000,
// because the tests add the block's size to them in an `int`, which would overflow at INT_MAX.
constexpr EdgeCase BlockCases[] = {
    {"inside", 300, 170},
    {"over the left edge", -3, 170},
    {"over the right edge", 637, 170},
    {"over the top edge", 300, -2},
    {"over the bottom edge", 300, 347},
    {"over the top-left corner", -3, -2},
    {"over the top-right corner", 637, -2},
    {"over the bottom-left corner", -3, 347},
    {"over the bottom-right corner", 637, 347},
    {"just left of the page", -BlockW, 170},
    {"just right of the page", 640, 170},
    {"just above the page", 300, -BlockH},
    {"just below the page", 300, 350},
    {"far left and below", -1000000000, 2000000000},
    {"far right and above", 2000000000, -1000000000},
};

bool InBlock(const EdgeCase& c, int x, int y) {
    // The differences are taken in 64 bits, so that a far corner cannot overflow and appear to lie
    // near the page.
    const long long dx = static_cast<long long>(x) - c.X;
    const long long dy = static_cast<long long>(y) - c.Y;
    return dx >= 0 && dx < BlockW && dy >= 0 && dy < BlockH;
}

// Compares a page drawn on a busy background with what `expected` says each
// pixel should be, and checks that nothing was written outside the page.
template <class Expected>
void ExpectPage(const GuardedPage& page, Expected expected) {
    // In a helper, a failed ASSERT returns only from the helper. The pixel report is skipped once
    // a guard band is damaged, but the calling test goes on to its next case.
    ASSERT_TRUE(GuardsIntact(page)) << "a write landed outside the page";
    int wrong = 0;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const std::uint8_t want = expected(x, y);
            // The count goes up only when the colour differs, because `&&` does not reach it
            // otherwise. The first five wrong pixels are printed, and the check after the loops
            // still gives the full number.
            if (At(page.Screen, x, y) != want && ++wrong <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is "
                              << int(At(page.Screen, x, y)) << ", expected " << int(want);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Clipping, APixelIsDrawnOnlyOnThePage) {
    struct Case {
        const char* Name;
        int X, Y;
        bool Shows;
    };
    // A pixel off the side can land inside the buffer: (-1, 10) gives index 6399, which is the
    // pixel (639, 9). Only the comparison of the whole page catches that. (-1, 0) and (640, 349)
    // give -1 and 224000, just before and just after the pixels, where a guard band would show the
    // write.
    const Case cases[] = {
        {"top-left pixel", 0, 0, true},          {"bottom-right pixel", 639, 349, true},
        {"top-right pixel", 639, 0, true},       {"bottom-left pixel", 0, 349, true},
        {"left of the page", -1, 10, false},     {"right of the page", 640, 10, false},
        {"above the page", 10, -1, false},       {"below the page", 10, 350, false},
        {"left of the first row", -1, 0, false}, {"right of the last row", 640, 349, false},
        {"far away", INT_MIN, INT_MAX, false},   {"far the other way", INT_MAX, INT_MIN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto page = MakeGuardedPage();
        FillBusy(page->Screen);
        PutPixelOn(page->Screen, c.X, c.Y, 15);
        ExpectPage(*page, [&](int x, int y) {
            return c.Shows && x == c.X && y == c.Y ? std::uint8_t{15} : BusyColor(x, y);
        });
    }
}

TEST(Clipping, ABarDrawsOnlyItsPartOnThePage) {
    for (const EdgeCase& c : BlockCases) {
        SCOPED_TRACE(c.Name);
        auto page = MakeGuardedPage();
        FillBusy(page->Screen);
        // A bar includes both of its corners, so the far one is the near one plus the size minus
        // 1.
        BarOn(page->Screen, c.X, c.Y, c.X + BlockW - 1, c.Y + BlockH - 1, 15);
        ExpectPage(*page, [&](int x, int y) {
            return InBlock(c, x, y) ? std::uint8_t{15} : BusyColor(x, y);
        });
    }
}

TEST(Clipping, ABarReachingPastBothEdgesFillsTheWholePage) {
    auto page = MakeGuardedPage();
    // This bar is 2^32 pixels wide, which an `int` cannot hold. The device has to clip the corners
    // first or work in a wider type, since a width that overflowed would draw too little or
    // nothing.
    BarOn(page->Screen, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 3);
    ExpectPage(*page, [](int, int) { return std::uint8_t{3}; });
}

TEST(Clipping, AnImageDrawsOnlyItsPartOnThePage) {
    const auto image = MakeImage(BlockW, BlockH, Pattern);
    for (const int op : {CopyPut, XORPut}) {
        for (const EdgeCase& c : BlockCases) {
            SCOPED_TRACE(std::string(c.Name) + (op == CopyPut ? ", CopyPut" : ", XORPut"));
            auto page = MakeGuardedPage();
            FillBusy(page->Screen);
            PutImageOn(page->Screen, c.X, c.Y, image.data(), op);
            ExpectPage(*page, [&](int x, int y) {
                if (!InBlock(c, x, y)) return BusyColor(x, y);
                // The image pixel is counted from the block's corner, not from the first visible
                // column. At X = -3, page column 0 must show image column 3, so clipping on the
                // left or top also has to move the start within the image.
                const std::uint8_t p = Pattern(x - c.X, y - c.Y);
                return op == CopyPut ? p : static_cast<std::uint8_t>(BusyColor(x, y) ^ p);
            });
        }
    }
}

TEST(Clipping, ACaptureReadsColourZeroOffThePage) {
    auto page = MakeGuardedPage();
    FillBusy(page->Screen);
    for (const EdgeCase& c : BlockCases) {
        SCOPED_TRACE(c.Name);
        // The buffer starts as 0xEE, which is not a colour, so a byte that the capture skipped is
        // not mistaken for the 0 expected off the page.
        std::vector<std::uint8_t> bitmap(ImageSize(0, 0, BlockW - 1, BlockH - 1), 0xEE);
        GetImageFrom(page->Screen, c.X, c.Y, c.X + BlockW - 1, c.Y + BlockH - 1, bitmap.data());
        ImageHeader header;
        std::memcpy(&header, bitmap.data(), sizeof header);
        // The header must give the full size asked for even when part or all of the block is off
        // the page. Clipping changes the pixel values, not the shape of the image.
        ASSERT_EQ(header.Width, BlockW);
        ASSERT_EQ(header.Height, BlockH);
        for (int y = 0; y < BlockH; ++y) {
            for (int x = 0; x < BlockW; ++x) {
                const long long px = static_cast<long long>(c.X) + x;
                const long long py = static_cast<long long>(c.Y) + y;
                const bool onPage = px >= 0 && px < ScreenWidth && py >= 0 && py < ScreenHeight;
                const std::uint8_t want =
                    onPage ? BusyColor(static_cast<int>(px), static_cast<int>(py))
                           : std::uint8_t{0};
                EXPECT_EQ(bitmap[sizeof header + static_cast<std::size_t>(y * BlockW + x)], want)
                    << "image pixel (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(Clipping, TextDrawsOnlyItsPartOnThePage) {
    // "-128" at size 3 covers 20 x 7 pixels; its strokes drawn well inside
    // the page give the ink that each clipped drawing must keep.
    const auto reference = MakeGuardedPage();
    DrawSmallText(reference->Screen, 200, 150, "-128", 3, 15);
    const auto ink = Ink(reference->Screen);
    ASSERT_FALSE(ink.empty());
    // Offsets are taken from the reference drawing's corner at (200, 150), so one set of ink
    // serves for each position below. They are 64 bits wide because the far cases reach INT_MIN
    // and INT_MAX, where an `int` difference would overflow.
    auto isInk = [&](long long dx, long long dy) {
        for (const Point& p : ink) {
            if (p.X - 200 == dx && p.Y - 150 == dy) return true;
        }
        return false;
    };
    // At X = -7, 13 of the 20 columns remain, and at 630 the first 10 do. At Y = -3 and at 346,
    // four of the seven rows remain. The far cases can use the limits of `int` because the test
    // adds nothing to the corner, so the device itself must add its stroke offsets without
    // overflow.
    const EdgeCase cases[] = {
        {"inside", 300, 170},
        {"over the left edge", -7, 170},
        {"over the right edge", 630, 170},
        {"over the top edge", 300, -3},
        {"over the bottom edge", 300, 346},
        {"over the top-left corner", -7, -3},
        {"over the top-right corner", 630, -3},
        {"over the bottom-left corner", -7, 346},
        {"over the bottom-right corner", 630, 346},
        {"just left of the page", -20, 170},
        {"just right of the page", 640, 170},
        {"just above the page", 300, -7},
        {"just below the page", 300, 350},
        {"far left and below", INT_MIN, INT_MAX},
        {"far right and above", INT_MAX, INT_MIN},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto page = MakeGuardedPage();
        FillBusy(page->Screen);
        DrawSmallText(page->Screen, c.X, c.Y, "-128", 3, 15);
        ExpectPage(*page, [&](int x, int y) {
            return isInk(static_cast<long long>(x) - c.X, static_cast<long long>(y) - c.Y)
                       ? std::uint8_t{15}
                       : BusyColor(x, y);
        });
    }
}

// --- Images ------------------------------------------------------------------

TEST(ImageSize, CountsTheHeaderAndEveryPixelCornersIncluded) {
    struct Case {
        const char* Name;
        int X1, Y1, X2, Y2;
        std::size_t Pixels;
    };
    // A map cell is 30 x 25 = 750 pixels of one byte each. Reversed corners count as an empty
    // image, unlike in a bar, where they are put in order. The last case has one row, and its
    // width stops at 65535, the most that the header's 16 bits can hold.
    const Case cases[] = {
        {"one pixel", 5, 5, 5, 5, 1},
        {"a map cell", 0, 0, 29, 24, 750},
        {"the whole screen", 0, 0, 639, 349, 640 * 350},
        {"width 0", 5, 5, 4, 9, 0},
        {"height 0", 5, 5, 9, 4, 0},
        {"corners the wrong way", 10, 10, 0, 0, 0},
        {"wider than a header holds", INT_MIN, 0, INT_MAX, 0, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ImageSize(c.X1, c.Y1, c.X2, c.Y2), sizeof(ImageHeader) + c.Pixels);
    }
}

TEST(GetImageFrom, WritesExactlyImageSizeBytes) {
    auto page = MakeGuardedPage();
    FillBusy(page->Screen);
    struct Case {
        const char* Name;
        int X1, Y1, X2, Y2;
    };
    // The second case asks for 71 x 61 = 4331 pixels, although only 10 x 10 of them are on the
    // page, and the buffer has to take them all. With width 0 only the header may be written. The
    // last case spans 140001 columns, and the capture must cut them just as `ImageSize` does.
    const Case cases[] = {
        {"a map cell", 30, 25, 59, 49},
        {"off the bottom-right corner", 630, 340, 700, 400},
        {"width 0", 30, 25, 29, 49},
        {"wider than a header holds", -70000, 0, 70000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::size_t size = ImageSize(c.X1, c.Y1, c.X2, c.Y2);
        // The 64 extra bytes hold a known value, so a capture that runs on past the promised size
        // changes one of them.
        std::vector<std::uint8_t> buffer(size + 64, 0xCD);
        GetImageFrom(page->Screen, c.X1, c.Y1, c.X2, c.Y2, buffer.data());
        for (std::size_t i = size; i < buffer.size(); ++i) {
            ASSERT_EQ(buffer[i], 0xCD) << "byte " << i << " past the image was written";
        }
    }
}

TEST_F(DeviceTest, AnImageCapturedAndPutBackIsTheSamePicture) {
    FillBusy(Graph.Pages[0]);
    std::vector<std::uint8_t> image(ImageSize(100, 50, 129, 74));
    GetImage(100, 50, 129, 74, image.data());
    SetActivePage(1);
    PutImage(300, 200, image.data(), CopyPut);
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const bool inside = x >= 300 && x < 330 && y >= 200 && y < 225;
            // The block moved by (200, 150), from (100, 50) to (300, 200), so subtracting that
            // finds the pixel it came from. The rest of page 1 must still be 0.
            const std::uint8_t want = inside ? BusyColor(x - 200, y - 150) : std::uint8_t{0};
            ASSERT_EQ(At(Graph.Pages[1], x, y), want) << "(" << x << ", " << y << ")";
        }
    }
}

TEST_F(DeviceTest, XorPutTwiceRestoresABusyBackgroundExactly) {
    FillBusy(Graph.Pages[0]);
    const Page before = Graph.Pages[0];
    const auto cursor = MakeImage(30, 25, [](int x, int y) {
        return static_cast<std::uint8_t>(x == 0 || y == 0 || x == 29 || y == 24 ? 15
                                                                                : (x * y) % 16);
    });
    PutImage(30, 25, cursor.data(), XORPut);
    // Without this check the test would also pass if `XORPut` drew nothing at all.
    EXPECT_NE(Graph.Pages[0].Pixels, before.Pixels);
    // The background here is 3 and the cursor's border is 15, so the pixel becomes 12. Xoring 12
    // with 15 a second time gives 3 again.
    EXPECT_EQ(At(Graph.Pages[0], 30, 25), BusyColor(30, 25) ^ 15);
    PutImage(30, 25, cursor.data(), XORPut);
    EXPECT_EQ(Graph.Pages[0].Pixels, before.Pixels);
}

TEST_F(DeviceTest, AnImageOfWidthOrHeightZeroDrawsNothing) {
    FillBusy(Graph.Pages[0]);
    const Page before = Graph.Pages[0];
    // The three far corners give a width of 0 with height 10, a height of 0 with width 1, and 0
    // both ways. The buffer then holds just a header, so reading even one pixel would go past its
    // end.
    for (const auto& [x2, y2] : {std::pair{9, 19}, std::pair{10, 9}, std::pair{9, 9}}) {
        SCOPED_TRACE(testing::Message() << "corner (10, 10) to (" << x2 << ", " << y2 << ")");
        std::vector<std::uint8_t> image(ImageSize(10, 10, x2, y2));
        GetImage(10, 10, x2, y2, image.data());
        PutImage(0, 0, image.data(), CopyPut);
        PutImage(0, 0, image.data(), XORPut);
        EXPECT_EQ(Graph.Pages[0].Pixels, before.Pixels);
    }
}

TEST(PutImageOn, PutsRowsOfEveryLengthWhole) {
    // Rows are copied and xored in blocks of 16, the last one overlapping: lengths around
    // those sizes, and rows cut short by the right edge.
    for (const int width : {1, 7, 8, 9, 15, 16, 17, 30, 31, 32, 33, 639, 640}) {
        // The last position leaves about half of the row past the right edge: width 33 starts at
        // 624 and shows 16 pixels. Width 1 starts at 640 and is wholly off the page, and the
        // widest rows are already cut at x = 3.
        for (const int x : {0, 3, 640 - width / 2}) {
            for (const int op : {CopyPut, XORPut}) {
                SCOPED_TRACE(testing::Message() << "width " << width << " at x " << x
                                                << (op == CopyPut ? ", CopyPut" : ", XORPut"));
                // Three rows let a block copied too far show up as wrong pixels, either in the
                // background to the right or in the row that follows.
                const auto image = MakeImage(width, 3, Pattern);
                auto page = MakeGuardedPage();
                FillBusy(page->Screen);
                PutImageOn(page->Screen, x, 100, image.data(), op);
                ExpectPage(*page, [&](int px, int py) {
                    if (px < x || px >= x + width || py < 100 || py >= 103)
                        return BusyColor(px, py);
                    const std::uint8_t p = Pattern(px - x, py - 100);
                    return op == CopyPut ? p : static_cast<std::uint8_t>(BusyColor(px, py) ^ p);
                });
            }
        }
    }
}

TEST(PutImageOn, KeepsOnlyTheLowFourBitsOfAnImageMadeByHand) {
    auto page = MakeGuardedPage();
    const auto image =
        MakeImage(2, 1, [](int x, int) { return static_cast<std::uint8_t>(x == 0 ? 0xFF : 0x1A); });
    PutImageOn(page->Screen, 0, 0, image.data(), CopyPut);
    EXPECT_EQ(At(page->Screen, 0, 0), 15);
    EXPECT_EQ(At(page->Screen, 1, 0), 10);
    // The page holds 15 and 10, and the same image is xored onto it. With only the low four bits
    // used, both become 0. Using the whole byte would leave the high bits of 0xFF and 0x1A in the
    // page.
    PutImageOn(page->Screen, 0, 0, image.data(), XORPut);
    EXPECT_EQ(At(page->Screen, 0, 0), 0);
    EXPECT_EQ(At(page->Screen, 1, 0), 0);
}

// --- A device that is not open -------------------------------------------------

struct Operation {
    const char* Name;
    // A lambda that captures nothing converts to a plain function pointer, so each call can carry
    // its own arguments and still fit in one table.
    void (*Run)();
};
const Operation Operations[] = {
    {"CloseGraph", [] { CloseGraph(); }},
    {"SetActivePage", [] { SetActivePage(0); }},
    {"SetVisualPage", [] { SetVisualPage(1); }},
    {"ClearDevice", [] { ClearDevice(); }},
    {"PutPixel", [] { PutPixel(1, 1, 15); }},
    {"GetImage",
     [] {
         // The four-byte header and two pixels take 6 of these 8 bytes, so the call would be valid
         // on an open device. What ends the program is the closed device, not the arguments.
         std::uint8_t b[8];
         GetImage(0, 0, 1, 0, b);
     }},
    {"PutImage",
     [] {
         // The first four bytes are the header with its low bytes first, width 1 and height 1,
         // followed by a single pixel of colour 7.
         const std::uint8_t b[5] = {1, 0, 1, 0, 7};
         PutImage(0, 0, b, CopyPut);
     }},
    {"SetFillStyle", [] { SetFillStyle(SolidFill, 0); }},
    {"Bar", [] { Bar(0, 0, 1, 1); }},
    {"SetTextStyle", [] { SetTextStyle(SmallFont, HorizDir, 3); }},
    {"MoveTo", [] { MoveTo(490, 40); }},
    {"OutText", [] { OutText("CURRENT TILE"); }},
    {"OutTextXY", [] { OutTextXY(515, 110, "0"); }},
};

TEST(NotInitialized, EveryOperationBeforeInitGraphEndsTheProgramWithTheBgiMessage) {
    for (const Operation& op : Operations) {
        SCOPED_TRACE(op.Name);
        // Each operation is meant to end the process, so it runs in a child. The fields are set by
        // hand there, so the result does not depend on what earlier tests did with the global
        // device.
        const auto result = testing_support::RunInChild([&] {
            Graph.Initialized = false;
            Graph.InitAttempted = false;
            Graph.FailureReason.clear();
            op.Run();
            // If the operation returned, this text would follow on standard output and the exact
            // comparison below would fail.
            std::fputs("went on", stdout);
        });
        EXPECT_TRUE(result.Exited);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Out, NotInitialized);
        EXPECT_EQ(result.Err, "");
    }
}

TEST(NotInitialized, AfterADisplayThatFailedToOpenTheReasonGoesToStandardError) {
    const auto result = testing_support::RunInChild([] {
        // What a failed InitGraph leaves: the headless display never fails.
        Graph.Initialized = false;
        // The attempt and its reason add the line on standard error. The message on standard
        // output and the exit code stay the same as when `InitGraph` was never called, where
        // standard error is empty.
        Graph.InitAttempted = true;
        Graph.FailureReason = "No available video device";
        SetActivePage(0);
    });
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Out, NotInitialized);
    EXPECT_EQ(result.Err, std::string(ProgramName()) +
                              ": cannot open the display: No available video device\n");
}

// The program's side is called first (the editor puts its terminal back
// there), so that the report follows it.
TEST(NotInitialized, TheProgramsHookIsCalledBeforeTheReport) {
    const auto result = testing_support::RunInChild([] {
        Graph.Initialized = false;
        // The hook is set inside the child, so the test process keeps its own. Both texts go to
        // standard output, which makes their order visible in the comparison.
        BeforeGraphicsReport = [] { std::fputs("terminal restored\n", stdout); };
        PutPixel(1, 1, 15);
    });
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Out, std::string("terminal restored\n") + NotInitialized);
}

TEST(NotInitialized, AnOperationAfterCloseGraphEndsTheProgram) {
    const auto result = testing_support::RunInChild([] {
        InitGraph(EGA, EGAHi, " ");
        PutPixel(1, 1, 15);
        CloseGraph();
        // The first `PutPixel` succeeds on the open device, so the single message expected must
        // come from this one. Closing puts the device back to refusing calls.
        PutPixel(1, 1, 15);
    });
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Out, NotInitialized);
}

TEST(NotInitialized, InitGraphOpensTheDeviceAgainAfterCloseGraph) {
    InitGraph(EGA, EGAHi, " ");
    CloseGraph();
    EXPECT_FALSE(Graph.Initialized);
    InitGraph(EGA, EGAHi, " ");
    // This test runs in the test process itself, where drawing on a closed device would end the
    // whole run. The ASSERT leaves the test before that can happen.
    ASSERT_TRUE(Graph.Initialized);
    PutPixel(2, 2, 4);
    EXPECT_EQ(At(Graph.Pages[0], 2, 2), 4);
    // The device is global, so it is closed again here rather than left open for whichever test
    // runs next.
    CloseGraph();
}

}  // namespace
