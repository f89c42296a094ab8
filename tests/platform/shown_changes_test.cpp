// What the device notes for the display: every pixel that a drawing changes
// on the visual page lies inside a rectangle noted; the hidden page notes
// nothing; a switch of the visual page notes where the pages differ; touching
// rectangles merge, and no more than a few are ever kept.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graph_fixture.h"
#include "platform/graph/graph.h"
#include "platform/graph/small_font.h"

namespace {

using namespace platform;
using namespace graph_fixture;

class ShownChangesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitGraph(EGA, EGAHi, " ");
        ASSERT_TRUE(Graph.Initialized);
    }
    void TearDown() override {
        if (Graph.Initialized) CloseGraph();
    }
};

bool Inside(const ShownChanges& changes, int x, int y) {
    for (int i = 0; i < changes.Count; ++i) {
        const PageRect& r = changes.Rects[static_cast<std::size_t>(i)];
        if (x >= r.X && x < r.X + r.Width && y >= r.Y && y < r.Y + r.Height) return true;
    }
    return false;
}

// The pixels that differ between two pages and lie outside every rectangle.
int ChangedOutside(const Page& before, const Page& after, const ShownChanges& changes) {
    int outside = 0;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (At(before, x, y) != At(after, x, y) && !Inside(changes, x, y)) ++outside;
    return outside;
}

std::uint8_t Stripes(int x, int y) { return static_cast<std::uint8_t>((x / 2 + y) % 16); }

TEST_F(ShownChangesTest, EveryPixelDrawnOnTheVisualPageLiesInsideWhatIsNoted) {
    const std::vector<std::uint8_t> image = MakeImage(37, 23, Stripes);
    std::string everyCharacter;
    for (int c = 1; c < 256; ++c) everyCharacter += static_cast<char>(c);
    struct Case {
        std::string name;
        std::function<void()> draw;
    };
    std::vector<Case> cases = {
        {"a pixel", [] { PutPixel(5, 7, 15); }},
        {"a pixel off the page", [] { PutPixel(-1, 7, 15); }},
        {"a bar, corners in either order", [] { Bar(300, 200, 100, 120); }},
        {"a bar past every edge", [] { Bar(-10, -10, ScreenWidth + 10, ScreenHeight + 10); }},
        {"an image", [&image] { PutImage(401, 33, image.data(), CopyPut); }},
        {"an image by exclusive or", [&image] { PutImage(401, 33, image.data(), XORPut); }},
        {"an image past the bottom right",
         [&image] { PutImage(ScreenWidth - 10, ScreenHeight - 5, image.data(), CopyPut); }},
        {"an image past the top left", [&image] { PutImage(-20, -9, image.data(), XORPut); }},
        {"the device cleared", [] { ClearDevice(); }},
        {"text at the current position", [] {
             MoveTo(600, 340);
             OutText("-128 WXYZ");
         }}};
    for (int size = TextSizeMin; size <= TextSizeMax; ++size) {
        cases.push_back({"every character at size " + std::to_string(size), [size, everyCharacter] {
                             SetTextStyle(SmallFont, HorizDir, size);
                             for (std::size_t i = 0; i < everyCharacter.size(); i += 16)
                                 OutTextXY(-3, static_cast<int>(i / 16) * 22 - 5,
                                           everyCharacter.substr(i, 16));
                         }});
    }
    auto before = std::make_unique<Page>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetActivePage(1);
        SetVisualPage(1);
        FillBusy(Graph.Pages[1]);
        TakeShownChanges();
        *before = Graph.Pages[1];
        c.draw();
        const ShownChanges changes = TakeShownChanges();
        EXPECT_FALSE(changes.Whole);
        EXPECT_EQ(ChangedOutside(*before, Graph.Pages[1], changes), 0);
        for (int i = 0; i < changes.Count; ++i) {
            const PageRect& r = changes.Rects[static_cast<std::size_t>(i)];
            EXPECT_TRUE(r.Width > 0 && r.Height > 0 && r.X >= 0 && r.Y >= 0 &&
                        r.X + r.Width <= ScreenWidth && r.Y + r.Height <= ScreenHeight)
                << r.X << ", " << r.Y << ", " << r.Width << " x " << r.Height;
        }
        SetTextStyle(DefaultFont, HorizDir, 1);
    }
}

TEST_F(ShownChangesTest, AResetDeviceIsShownWholeAndTheHiddenPageNotesNothing) {
    EXPECT_TRUE(TakeShownChanges().Whole) << "a device just opened is shown whole";
    SetVisualPage(0);
    SetActivePage(1);
    Bar(0, 0, 100, 100);
    const ShownChanges changes = TakeShownChanges();
    EXPECT_FALSE(changes.Whole);
    EXPECT_EQ(changes.Count, 0) << "drawing on the hidden page";
}

// A flip shows the rectangle where the two pages differ (the view, not the
// sidebar that both carry), and what changed on the page shown before while
// it was no longer the visual one: a counter drawn on both pages, as the
// sidebar's are, is on screen on neither until it is shown.
TEST_F(ShownChangesTest, ASwitchOfTheVisualPageNotesWhereThePagesDiffer) {
    auto shownBefore = std::make_unique<Page>();
    struct Case {
        const char* name;
        bool counter;                       // a counter drawn on the new page with its view
        std::function<void()> afterSwitch;  // drawing after the switch, before the display looks
    };
    const Case cases[] = {
        {"a new view alone", false, [] {}},
        {"a counter with it, drawn on the page shown before too", true,
         [] {
             SetActivePage(0);
             Bar(450, 50, 600, 80);
         }},
        {"and that page made the visual one again", true,
         [] {
             SetActivePage(0);
             Bar(450, 50, 600, 80);
             SetVisualPage(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillBusy(Graph.Pages[0]);
        Graph.Pages[1] = Graph.Pages[0];
        SetVisualPage(0);
        TakeShownChanges();
        *shownBefore = Graph.Pages[0];
        // A new view on the hidden page, then shown, as RefreshView does it.
        SetActivePage(1);
        SetFillStyle(SolidFill, 15);
        Bar(30, 25, 419, 299);
        if (c.counter) Bar(450, 50, 600, 80);
        SetVisualPage(1);
        c.afterSwitch();
        const ShownChanges changes = TakeShownChanges();
        EXPECT_FALSE(changes.Whole);
        const Page& visual = Graph.Pages[static_cast<std::size_t>(Graph.VisualPage)];
        EXPECT_EQ(ChangedOutside(*shownBefore, visual, changes), 0);
        int area = 0;
        for (int i = 0; i < changes.Count; ++i)
            area += changes.Rects[static_cast<std::size_t>(i)].Width *
                    changes.Rects[static_cast<std::size_t>(i)].Height;
        // The counter's rows are rows of the view too: one rectangle may take
        // both, and the columns between.
        EXPECT_LE(area, 571 * 275) << "no more than the rows and columns that differ";
        if (!c.counter) {
            EXPECT_EQ(area, 390 * 275) << "the view alone";
        }
        EXPECT_EQ(TakeShownChanges().Count, 0) << "taken once";
    }
}

TEST(ShownChanges, TouchingRectanglesMergeAndAFewAreKept) {
    struct Case {
        const char* name;
        std::vector<PageRect> noted;
        std::vector<PageRect> kept;
    };
    const Case cases[] = {
        {"a cursor key: two neighbouring cells become one rectangle",
         {{30, 25, 30, 25}, {60, 25, 30, 25}},
         {{30, 25, 60, 25}}},
        {"cells apart stay apart",
         {{0, 0, 30, 25}, {300, 200, 30, 25}},
         {{0, 0, 30, 25}, {300, 200, 30, 25}}},
        {"a label inside its cell adds nothing",
         {{30, 25, 30, 25}, {40, 35, 15, 7}},
         {{30, 25, 30, 25}}},
        {"a third that touches both joins them all",
         {{0, 0, 10, 10}, {20, 0, 10, 10}, {10, 0, 10, 10}},
         {{0, 0, 30, 10}}},
        {"clipped to the page, nothing off it",
         {{-5, -5, 10, 10}, {700, 10, 5, 5}, {10, 10, 0, 5}},
         {{0, 0, 5, 5}}},
        {"past the most kept, a new one joins the one that grows least",
         {{0, 0, 1, 1},
          {100, 0, 1, 1},
          {200, 0, 1, 1},
          {300, 0, 1, 1},
          {400, 0, 1, 1},
          {500, 0, 1, 1},
          {0, 100, 1, 1},
          {100, 100, 1, 1},
          {503, 3, 1, 1}},
         {{0, 0, 1, 1},
          {100, 0, 1, 1},
          {200, 0, 1, 1},
          {300, 0, 1, 1},
          {400, 0, 1, 1},
          {500, 0, 4, 4},
          {0, 100, 1, 1},
          {100, 100, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownChanges changes;
        changes.Whole = false;
        for (const PageRect& r : c.noted) NoteShownChange(changes, r);
        ASSERT_EQ(changes.Count, static_cast<int>(c.kept.size()));
        for (const PageRect& want : c.kept) {
            bool found = false;
            for (int i = 0; i < changes.Count; ++i) {
                const PageRect& r = changes.Rects[static_cast<std::size_t>(i)];
                found = found || (r.X == want.X && r.Y == want.Y && r.Width == want.Width &&
                                  r.Height == want.Height);
            }
            EXPECT_TRUE(found) << want.X << ", " << want.Y << ", " << want.Width << " x "
                               << want.Height;
        }
    }
}

}  // namespace
