// A grid of cells put at once gives what putting its cells one by one gives:
// the same pages byte for byte and the same changes noted for the display,
// both where the cells stay apart (drawn row by row across the grid) and
// where an image or a label reaches into another cell, or off the page, and
// the grid must be drawn in the order of its cells.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "graph_fixture.h"
#include "platform/graph/graph.h"
#include "platform/graph/small_font.h"

namespace {

using namespace platform;
using namespace graph_fixture;

// Every byte value, high bits included, different in each image.
std::vector<std::uint8_t> TestImage(int width, int height, int seed) {
    std::vector<std::uint8_t> image(sizeof(ImageHeader) + static_cast<std::size_t>(width * height));
    const ImageHeader header{static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
    std::memcpy(image.data(), &header, sizeof header);
    for (std::size_t i = sizeof header; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(seed) * 53);
    return image;
}

struct GridCase {
    const char* What;
    int X, Y;
    int CellWidth, CellHeight;
    int Columns, Rows;
    bool Labelled;
    int TextSize;
    int OddCell;  // the cell given OddWidth x OddHeight or OddLabel; -1 for none
    int OddWidth, OddHeight;
    const char* OddLabel;  // nullptr: the cell keeps its number
};

const GridCase Cases[] = {
    {"the view: cells apart", 0, 0, 30, 25, 14, 12, true, 3, -1, 0, 0, nullptr},
    {"the view without labels", 0, 0, 30, 25, 14, 12, false, 3, -1, 0, 0, nullptr},
    {"cells of 16", 3, 7, 16, 9, 39, 5, false, 3, -1, 0, 0, nullptr},
    {"cells of 32", 640 - 32 * 20, 350 - 36, 32, 12, 20, 3, true, 3, -1, 0, 0, nullptr},
    {"a tile picture larger than a cell", 0, 0, 30, 25, 14, 12, true, 3, 40, 45, 33, nullptr},
    {"a tile picture smaller than a cell", 0, 0, 30, 25, 14, 12, true, 3, 77, 20, 12, nullptr},
    {"a label reaching into the next cell", 0, 0, 30, 25, 14, 12, true, 3, 50, 30, 25, "-128-1"},
    {"labels at another size", 0, 0, 30, 25, 14, 12, true, 4, -1, 0, 0, nullptr},
    {"a grid reaching off the page", 500, 300, 30, 25, 6, 3, true, 3, -1, 0, 0, nullptr},
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.What; }

// The labels the view gives its cells: one to four characters.
std::string NumberOf(int cell) {
    const int n = (cell * 37) % 256 - 128;
    return std::to_string(n);
}

struct Drawn {
    std::unique_ptr<std::array<Page, PageCount>> Pages =
        std::make_unique<std::array<Page, PageCount>>();
    ShownChanges Changes;
};

class CellGridTest : public ::testing::TestWithParam<GridCase> {
protected:
    void SetUp() override {
        InitGraph(EGA, EGAHi, " ");
        ASSERT_TRUE(Graph.Initialized);
        const GridCase& c = GetParam();
        const int cells = c.Columns * c.Rows;
        for (int i = 0; i < cells; ++i) {
            const bool odd = i == c.OddCell && c.OddLabel == nullptr;
            images_.push_back(
                TestImage(odd ? c.OddWidth : c.CellWidth, odd ? c.OddHeight : c.CellHeight, i));
            texts_.push_back(i == c.OddCell && c.OddLabel != nullptr ? c.OddLabel : NumberOf(i));
            if (i % 5 == 0 && i != c.OddCell) texts_.back().clear();  // as outside cells
        }
        // The texts once each, as a caller makes them into ink, and each
        // cell's index among them.
        std::vector<std::string_view> distinct;
        for (int i = 0; i < cells; ++i) {
            pointers_.push_back(images_[static_cast<std::size_t>(i)].data());
            const std::string& text = texts_[static_cast<std::size_t>(i)];
            std::size_t at = 0;
            while (at < distinct.size() && distinct[at] != text) ++at;
            if (at == distinct.size()) distinct.push_back(text);
            labelOf_.push_back(static_cast<std::uint16_t>(at));
        }
        inks_ = MakeLabelInks(distinct, LabelX());
    }
    void TearDown() override {
        if (Graph.Initialized) CloseGraph();
    }

    // Both pages busy, the text style of the case, the display up to date
    // with page 0, and `page` active.
    void Start(int page) {
        const GridCase& c = GetParam();
        InitGraph(EGA, EGAHi, " ");
        for (Page& p : Graph.Pages) FillBusy(p);
        SetTextStyle(SmallFont, HorizDir, c.TextSize);
        (void)TakeShownChanges();
        SetActivePage(page);
    }

    Drawn Result() const {
        Drawn d;
        *d.Pages = Graph.Pages;
        d.Changes = Graph.Unshown;
        return d;
    }

    Drawn AtOnce(int page) {
        const GridCase& c = GetParam();
        Start(page);
        CellGrid grid;
        grid.X = c.X;
        grid.Y = c.Y;
        grid.CellWidth = c.CellWidth;
        grid.CellHeight = c.CellHeight;
        grid.Columns = c.Columns;
        grid.Rows = c.Rows;
        grid.Images = pointers_;
        if (c.Labelled) {
            grid.Labels = &inks_;
            grid.LabelOf = labelOf_;
        }
        grid.LabelY = LabelY();
        PutCellGrid(grid);
        return Result();
    }

    // The order the view has always drawn in: column by column, each from the top.
    Drawn OneByOne(int page) {
        const GridCase& c = GetParam();
        Start(page);
        for (int col = 0; col < c.Columns; ++col) {
            for (int row = 0; row < c.Rows; ++row) {
                const auto cell = static_cast<std::size_t>(col * c.Rows + row);
                const int x = c.X + col * c.CellWidth;
                const int y = c.Y + row * c.CellHeight;
                PutImage(x, y, pointers_[cell], CopyPut);
                if (c.Labelled) OutTextXY(x + LabelX(), y + LabelY(), texts_[cell]);
            }
        }
        return Result();
    }

    int LabelX() const { return 10 * GetParam().CellWidth / 30; }
    int LabelY() const { return 10 * GetParam().CellHeight / 25; }

    std::vector<std::vector<std::uint8_t>> images_;
    std::vector<std::string> texts_;
    std::vector<const void*> pointers_;
    std::vector<std::uint16_t> labelOf_;
    LabelInks inks_;
};

TEST_P(CellGridTest, GivesThePagesAndChangesThatPuttingEachCellGives) {
    // Page 0 is the one shown, so its drawing is noted; page 1 is hidden.
    for (int page = 0; page < PageCount; ++page) {
        const Drawn fast = AtOnce(page);
        const Drawn slow = OneByOne(page);
        for (std::size_t p = 0; p < PageCount; ++p) {
            ASSERT_EQ((*fast.Pages)[p].Pixels, (*slow.Pages)[p].Pixels)
                << GetParam().What << ": page " << p << " drawn on page " << page;
        }
        ASSERT_EQ(fast.Changes.Whole, slow.Changes.Whole);
        ASSERT_EQ(fast.Changes.Count, slow.Changes.Count) << GetParam().What;
        for (int i = 0; i < fast.Changes.Count; ++i) {
            const PageRect& a = fast.Changes.Rects[static_cast<std::size_t>(i)];
            const PageRect& b = slow.Changes.Rects[static_cast<std::size_t>(i)];
            EXPECT_TRUE(a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height)
                << GetParam().What << ": rectangle " << i;
        }
        EXPECT_EQ(fast.Changes.Count > 0, page == 0) << GetParam().What;
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, CellGridTest, ::testing::ValuesIn(Cases));

// Labels that do not match the grid are not guessed at: an index that names
// no text, or fewer indices than cells, draws nothing at all.
TEST(CellGrid, LabelsThatNameNoTextDrawNothing) {
    InitGraph(EGA, EGAHi, " ");
    ASSERT_TRUE(Graph.Initialized);
    FillBusy(Graph.Pages[0]);
    const Page before = Graph.Pages[0];
    const std::vector<std::uint8_t> image = TestImage(30, 25, 1);
    const std::vector<const void*> images(4, image.data());
    const std::vector<std::string_view> texts = {"1", "-128"};
    const LabelInks inks = MakeLabelInks(texts, 10);
    const std::vector<std::uint16_t> pastTheTexts = {0, 1, 2, 1};
    const std::vector<std::uint16_t> tooFew = {0, 1, 1};
    for (const auto* labelOf : {&pastTheTexts, &tooFew}) {
        CellGrid grid;
        grid.CellWidth = 30;
        grid.CellHeight = 25;
        grid.Columns = 2;
        grid.Rows = 2;
        grid.Images = images;
        grid.Labels = &inks;
        grid.LabelOf = *labelOf;
        grid.LabelY = 10;
        PutCellGrid(grid);
        EXPECT_EQ(Graph.Pages[0].Pixels, before.Pixels) << labelOf->size() << " indices";
    }
    CloseGraph();
}

// A grid on a canvas that is no display page: wider than a page, cut short,
// or with rows further apart than its width (a part of a larger picture).
// Drawn at once it gives what putting its cells one by one on the same
// canvas gives, and no byte between or after its rows changes.
struct CanvasCase {
    const char* What;
    int Width, Height, Stride;
    int X, Y;
    int CellWidth, CellHeight;
    int Columns, Rows;
    bool Labelled;
};

const CanvasCase CanvasCases[] = {
    {"wider than a page, more cells across than a page holds", 1100, 40, 1100, 4, 2, 16, 12, 64, 3,
     false},
    {"wider than a page, labelled", 1100, 80, 1100, 0, 0, 30, 25, 36, 3, true},
    {"rows further apart than the canvas is wide", 400, 100, 523, 0, 0, 30, 25, 13, 4, true},
    {"a grid cut at the canvas's edges", 173, 121, 180, 0, 0, 30, 25, 14, 12, true},
    {"a canvas of one pixel", 1, 1, 3, 0, 0, 30, 25, 2, 2, true},
};

void PrintTo(const CanvasCase& c, std::ostream* os) { *os << c.What; }

class CellGridCanvasTest : public ::testing::TestWithParam<CanvasCase> {};

TEST_P(CellGridCanvasTest, GivesWhatPuttingEachCellGivesAndStaysOnTheCanvas) {
    const CanvasCase& c = GetParam();
    std::vector<std::vector<std::uint8_t>> images;
    std::vector<const void*> pointers;
    std::vector<std::string> texts;
    std::vector<std::uint16_t> labelOf;
    for (int i = 0; i < c.Columns * c.Rows; ++i) {
        images.push_back(TestImage(c.CellWidth, c.CellHeight, i));
        texts.push_back(std::to_string(i * 37 % 256 - 128));
    }
    for (const auto& image : images) pointers.push_back(image.data());
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    const LabelInks inks = MakeLabelInks(views, 10);
    for (std::size_t i = 0; i < texts.size(); ++i) labelOf.push_back(std::uint16_t(i));

    const std::size_t bytes = std::size_t(c.Stride) * std::size_t(c.Height) + 64;
    std::vector<std::uint8_t> atOnce(bytes, GuardByte);
    std::vector<std::uint8_t> oneByOne(bytes, GuardByte);
    const Canvas fast(atOnce.data(), c.Width, c.Height, c.Stride);
    const Canvas slow(oneByOne.data(), c.Width, c.Height, c.Stride);
    for (int y = 0; y < c.Height; ++y) {
        BarOn(fast, 0, y, c.Width - 1, y, 0);
        BarOn(slow, 0, y, c.Width - 1, y, 0);
    }
    CellGrid grid;
    grid.X = c.X;
    grid.Y = c.Y;
    grid.CellWidth = c.CellWidth;
    grid.CellHeight = c.CellHeight;
    grid.Columns = c.Columns;
    grid.Rows = c.Rows;
    grid.Images = pointers;
    if (c.Labelled) {
        grid.Labels = &inks;
        grid.LabelOf = labelOf;
    }
    grid.LabelY = 10;
    PutCellGridOn(fast, grid, 15, 3);
    for (int col = 0; col < c.Columns; ++col) {
        for (int row = 0; row < c.Rows; ++row) {
            const auto cell = static_cast<std::size_t>(col * c.Rows + row);
            const int x = c.X + col * c.CellWidth;
            const int y = c.Y + row * c.CellHeight;
            PutImageOn(slow, x, y, pointers[cell], CopyPut);
            if (c.Labelled) DrawSmallText(slow, x + 10, y + 10, texts[cell], 3, 15);
        }
    }
    EXPECT_EQ(atOnce, oneByOne) << c.What;
    for (std::size_t at = 0; at < bytes; ++at) {
        const bool onCanvas = at < std::size_t(c.Stride) * std::size_t(c.Height) &&
                              int(at % std::size_t(c.Stride)) < c.Width;
        if (!onCanvas) {
            ASSERT_EQ(atOnce[at], GuardByte) << c.What << ": byte " << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Canvases, CellGridCanvasTest, ::testing::ValuesIn(CanvasCases));

}  // namespace
