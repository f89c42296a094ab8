// The small font: its size limits, its strokes over a busy page, the box for
// characters it lacks, scaling, and text through the global device.
#include "platform/graph/small_font.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graph_fixture.h"

namespace {

using namespace platform;
using namespace graph_fixture;

// The font has each of these, the space included. '?' must stay out of the list: the tests use it
// to get the box drawn for a character the font lacks.
const std::string FontCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789- +=.,()";

// Draws on a fresh page in colour 15 and collects the inked pixels in page coordinates. Tests
// compare two such lists directly, so they rely on Ink giving its points in one fixed order, row
// by row and left to right.
std::vector<Point> InkOf(std::string_view text, int x, int y, int size) {
    auto page = std::make_unique<Page>();
    DrawSmallText(*page, x, y, text, size, 15);
    return Ink(*page);
}

TEST(SmallFont, EveryCharacterAdvancesAtMostFiveAndStandsAtMostEightPixelsAtSizeThree) {
    std::string all = FontCharacters;
    all += "?a\x7F";  // drawn as the box
    for (char c : all) {
        SCOPED_TRACE(testing::Message() << "character " << int(c) << " '" << c << "'");
        const int advance = SmallTextWidth(std::string(1, c), 3);
        EXPECT_LE(advance, 5);
        const auto ink = InkOf(std::string(1, c), 100, 100, 3);
        // The space advances but inks nothing, so it has no bounds to check.
        if (c == ' ') {
            EXPECT_TRUE(ink.empty());
            continue;
        }
        ASSERT_FALSE(ink.empty());
        const Box b = Bounds(ink);
        EXPECT_GE(b.Left, 100);
        EXPECT_LT(b.Right, 100 + advance) << "ink reaches into the next character";
        EXPECT_GE(b.Top, 100);
        EXPECT_LT(b.Bottom, 108);
    }
}

TEST(SmallFont, EveryCharacterHasAShapeOfItsOwn) {
    std::vector<std::vector<Point>> shapes;
    for (char c : FontCharacters) {
        SCOPED_TRACE(testing::Message() << "'" << c << "'");
        EXPECT_TRUE(SmallFontHas(c));
        const auto ink = InkOf(std::string(1, c), 0, 0, 3);
        // Each new shape meets all the earlier ones, so each pair is compared once. One shape is
        // stored per character, the space's empty one too, which keeps shapes[i] in step with
        // FontCharacters[i].
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            EXPECT_NE(ink, shapes[i]) << "same shape as '" << FontCharacters[i] << "'";
        }
        shapes.push_back(ink);
    }
    const auto box = InkOf("?", 0, 0, 3);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        EXPECT_NE(box, shapes[i]) << "the box looks like '" << FontCharacters[i] << "'";
    }
}

TEST(SmallFont, ACharacterTheFontLacksIsDrawnAsASmallBox) {
    const auto box = InkOf("?", 50, 50, 3);
    // The perimeter counts two full rows and, without their corners, two columns. A box from 50 to
    // 53 across and 50 to 56 down has 2 * 4 + 2 * 5 = 18 pixels.
    const Box b = Bounds(box);
    // Its outline and nothing inside.
    const int perimeter = 2 * (b.Right - b.Left + 1) + 2 * (b.Bottom - b.Top - 1);
    EXPECT_EQ(static_cast<int>(box.size()), perimeter);
    // At least 3 pixels each way: a solid 2 x 2 block would also pass the count above, with 4 + 0
    // = 4.
    EXPECT_GE(b.Right - b.Left, 2);
    EXPECT_GE(b.Bottom - b.Top, 2);
    // std::string(1, c) is needed for '\0', which as a C string would be an empty text. The last
    // two are negative where char is signed, so they also try codes below the font's range.
    for (const char c : {'a', 'z', '~', '\0', '\x80', '\xFF'}) {
        SCOPED_TRACE(int(c));
        EXPECT_FALSE(SmallFontHas(c));
        EXPECT_EQ(InkOf(std::string(1, c), 50, 50, 3), box);
    }
}

TEST(SmallFont, CharactersStandFivePixelsApartAtSizeThree) {
    const auto pair = InkOf("E8", 10, 10, 3);
    auto e = InkOf("E", 10, 10, 3);
    const auto eight = InkOf("8", 15, 10, 3);
    e.insert(e.end(), eight.begin(), eight.end());
    // Two lists joined end to end are not in Ink's order, so they are sorted by row, then column.
    // Duplicates stay: a pixel inked by both characters would stand twice here but once in the
    // pair, and fail.
    std::sort(e.begin(), e.end(),
              [](const Point& a, const Point& b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });
    EXPECT_EQ(pair, e);
    EXPECT_EQ(SmallTextWidth("CURRENT TILE", 3), 60);
    EXPECT_EQ(SmallTextWidth("", 3), 0);
}

TEST(SmallFont, TheLongestCellLabelStaysInsideItsCell) {
    // A cell of 30 x 25 pixels at (30, 25), its label at (+10, +10).
    const auto ink = InkOf("-128", 40, 35, 3);
    const Box b = Bounds(ink);
    EXPECT_GE(b.Left, 40);
    EXPECT_LE(b.Right, 59);
    EXPECT_GE(b.Top, 35);
    EXPECT_LE(b.Bottom, 49);
}

// A text's ink as a mask is the pixels the text inks on a page, cut to the
// strip: laid anywhere along it, partly off either end, or wholly off.
TEST(SmallFont, InkMasksAreThePixelsTheTextInks) {
    constexpr int Width = 32;
    constexpr int Left = 100;  // where the strip stands on the page
    constexpr int Top = 50;
    for (const std::string_view text : {"0", "-128", "E8", "CURRENT TILE", "?a", ""}) {
        // "-128" is 20 pixels wide, so -40 puts it wholly off the left end, while the 60 pixels of
        // "CURRENT TILE" still cover columns 0 to 19. 29 leaves room for three columns and 32 for
        // none.
        for (const int x : {-40, -3, 0, 10, 29, 32}) {
            // 0x5A is neither of the two values allowed below, so a byte that SmallTextInk leaves
            // unwritten shows, even for the empty text.
            std::vector<std::uint8_t> mask(Width * SmallFontHeight, 0x5A);
            SmallTextInk(text, x, mask, Width);
            std::vector<Point> masked;
            for (int row = 0; row < SmallFontHeight; ++row) {
                for (int at = 0; at < Width; ++at) {
                    const std::uint8_t byte = mask[static_cast<std::size_t>(row * Width + at)];
                    ASSERT_TRUE(byte == 0 || byte == 0xFF) << text << " at " << x;
                    if (byte == 0xFF) masked.push_back({Left + at, Top + row});
                }
            }
            std::vector<Point> inked;
            // The strip starts at column 100, so even at -40 the text is drawn from column 60 of
            // the page, and the cut to the strip is made here alone.
            for (const Point& p : InkOf(text, Left + x, Top, 3)) {
                if (p.X >= Left && p.X < Left + Width) inked.push_back(p);
            }
            EXPECT_EQ(masked, inked) << "\"" << text << "\" at " << x;
        }
    }
}

TEST(SmallFont, OtherSizesScaleTheSameStrokes) {
    const Box three = Bounds(InkOf("E", 0, 0, 3));
    const Box six = Bounds(InkOf("E", 0, 0, 6));
    // These are distances between the outermost pixels, not widths: 0 to 3 becomes 0 to 6, which
    // is 4 pixels growing to 7.
    EXPECT_EQ(six.Right - six.Left, 2 * (three.Right - three.Left));
    EXPECT_EQ(six.Bottom - six.Top, 2 * (three.Bottom - three.Top));
    EXPECT_EQ(SmallTextWidth("-128", 6), 2 * SmallTextWidth("-128", 3));
    // Sizes outside 1 to 10 are taken as the nearest of them.
    EXPECT_EQ(InkOf("A", 0, 0, 0), InkOf("A", 0, 0, 1));
    EXPECT_EQ(InkOf("A", 0, 0, 99), InkOf("A", 0, 0, 10));
    EXPECT_EQ(SmallTextWidth("AB", -5), SmallTextWidth("AB", 1));
}

TEST(SmallFont, TextLeavesThePixelsBetweenItsStrokesUnchanged) {
    const auto ink = InkOf("CURRENT TILE", 490, 40, 3);
    auto page = MakeGuardedPage();
    FillBusy(page->Screen);
    DrawSmallText(page->Screen, 490, 40, "CURRENT TILE", 3, 15);
    ASSERT_TRUE(GuardsIntact(*page));
    std::size_t changed = 0;
    std::size_t keptInside = 0;
    const Box b = Bounds(ink);
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const bool isInk = std::find(ink.begin(), ink.end(), Point{x, y}) != ink.end();
            const std::uint8_t p = At(page->Screen, x, y);
            if (isInk) {
                ++changed;
                EXPECT_EQ(p, 15) << "(" << x << ", " << y << ")";
            } else {
                ASSERT_EQ(p, BusyColor(x, y))
                    << "(" << x << ", " << y << ") changed between the strokes";
                if (x >= b.Left && x <= b.Right && y >= b.Top && y <= b.Bottom) ++keptInside;
            }
        }
    }
    // Holds only if the reference ink has no pixel twice and none off the screen.
    EXPECT_EQ(changed, ink.size());
    EXPECT_GT(keptInside, changed) << "the text is not strokes but a block";
}

// --- Text through the global device --------------------------------------------

class TextDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitGraph(EGA, EGAHi, " ");
        ASSERT_TRUE(Graph.Initialized);
        SetTextStyle(SmallFont, HorizDir, 3);
    }
    void TearDown() override {
        // TearDown also runs when SetUp has failed, so there may be no device to close. Closing
        // matters because Graph is global and outlives the test.
        if (Graph.Initialized) CloseGraph();
    }
};

TEST_F(TextDeviceTest, OutTextDrawsAtTheCurrentPositionAndMovesPastTheText) {
    MoveTo(490, 40);
    OutText("CURRENT TILE");
    EXPECT_EQ(Graph.CurrentX, 490 + 60);
    EXPECT_EQ(Graph.CurrentY, 40);
    EXPECT_EQ(Ink(Graph.Pages[0]), InkOf("CURRENT TILE", 490, 40, 3));
    OutText("0");
    EXPECT_EQ(Graph.CurrentX, 490 + 65);
}

TEST_F(TextDeviceTest, OutTextXYLeavesTheCurrentPositionWhereItWas) {
    MoveTo(490, 100);
    OutTextXY(515, 110, "-56");
    EXPECT_EQ(Graph.CurrentX, 490);
    EXPECT_EQ(Graph.CurrentY, 100);
    EXPECT_EQ(Ink(Graph.Pages[0]), InkOf("-56", 515, 110, 3));
}

TEST_F(TextDeviceTest, SidebarLabelsStayAboveTheTilePreview) {
    // The preview's top row is 10 pixels below each label's top.
    const struct {
        const char* Text;
        int X, Y;
    } labels[] = {
        {"CURRENT TILE", 490, 40}, {"CURRENT ROOM", 490, 100}, {"CURRENT TRAP", 490, 140}};
    for (const auto& label : labels) {
        SCOPED_TRACE(label.Text);
        // Without this the earlier labels' ink would still count in the bounds.
        ClearDevice();
        OutTextXY(label.X, label.Y, label.Text);
        const Box b = Bounds(Ink(Graph.Pages[0]));
        EXPECT_GE(b.Top, label.Y);
        EXPECT_LT(b.Bottom, label.Y + 10);
        EXPECT_LE(b.Right, label.X + 60);
    }
}

TEST_F(TextDeviceTest, TextGoesToTheActivePageInTheDrawingColour) {
    SetActivePage(1);
    OutTextXY(10, 10, "E");
    EXPECT_TRUE(Ink(Graph.Pages[0]).empty());
    const auto ink = Ink(Graph.Pages[1]);
    ASSERT_FALSE(ink.empty());
    for (const Point& p : ink) EXPECT_EQ(At(Graph.Pages[1], p.X, p.Y), Graph.DrawColor);
}

TEST_F(TextDeviceTest, EveryOtherFontFallsBackToTheSmallFont) {
    SetTextStyle(DefaultFont, HorizDir, 3);
    OutTextXY(10, 10, "ROOM 12");
    // The size given along with DefaultFont still counts: the ink is the small font's at size 3.
    EXPECT_EQ(Ink(Graph.Pages[0]), InkOf("ROOM 12", 10, 10, 3));
}

}  // namespace
