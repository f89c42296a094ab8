// The one table of keys and mouse actions: the help overlay can show every
// line of it, and the README and the manual page carry it as it is.
#include "editor/help_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/graph/small_font.h"

namespace {

constexpr std::size_t ViewCharacters = (420 - 2 * 6) / platform::SmallFontAdvance;
constexpr std::size_t ViewLines = (300 - 6 - 15) / 10;  // below the overlay's heading

TEST(HelpTable, EveryLineFitsTheViewInCharactersTheFontHas) {
    const auto lines = editor::HelpScreenLines(ViewCharacters);
    const auto pages = editor::HelpScreenPages(ViewCharacters, ViewLines);
    // The pages hold every line in order, each page what the view can show,
    // and a row's carried-on lines stay on its page.
    std::vector<std::string> joined;
    for (const auto& page : pages) {
        EXPECT_LE(page.size(), ViewLines);
        ASSERT_FALSE(page.empty());
        EXPECT_NE(page.front().substr(0, editor::HelpKeyColumn),
                  std::string(editor::HelpKeyColumn, ' '))
            << page.front();
        joined.insert(joined.end(), page.begin(), page.end());
    }
    EXPECT_EQ(joined, lines);
    EXPECT_LE(pages.size(), 2U) << "the help turns one page";
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_LE(line.size(), ViewCharacters);
        for (const char c : line) EXPECT_TRUE(platform::SmallFontHas(c)) << "'" << c << "'";
    }
    for (const auto& entry : editor::HelpLines) {
        // Two spaces at least between the keys and what they do.
        EXPECT_LT(entry.Keys.size() + 1, editor::HelpKeyColumn) << entry.Keys;
    }
}

TEST(HelpTable, ALongActionIsCarriedOnInTheActionColumn) {
    const auto lines = editor::HelpScreenLines(editor::HelpKeyColumn + 20);
    std::string rejoined;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), editor::HelpKeyColumn + 20) << line;
        if (line.rfind("8 2 4 6", 0) == 0 || (!rejoined.empty() && line[0] == ' ')) {
            rejoined += (rejoined.empty() ? "" : " ") + line.substr(editor::HelpKeyColumn);
        } else if (!rejoined.empty()) {
            break;
        }
    }
    EXPECT_EQ(rejoined, "CURSOR UP, DOWN, LEFT, RIGHT BY ONE CELL");
}

std::string Between(const std::filesystem::path& path, std::string_view start,
                    std::string_view end) {
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t from = text.find(start);
    if (from == std::string::npos) return "(no start line in " + path.string() + ")";
    const std::size_t to = text.find(end, from);
    if (to == std::string::npos) return "(no end line in " + path.string() + ")";
    return text.substr(from + start.size(), to - from - start.size());
}

// Made by `cmake --build build --target keys-list-update` when the table changes.
TEST(HelpTable, TheReadmeAndTheManualPageListTheTable) {
    const std::filesystem::path source = MAPEDIT_SOURCE_DIR;
    EXPECT_EQ(Between(source / "README.md", editor::MarkdownListStart, editor::MarkdownListEnd),
              editor::HelpMarkdown());
    EXPECT_EQ(Between(source / "docs/mapedit.1", editor::ManListStart, editor::ManListEnd),
              editor::HelpManPage());
}

}  // namespace
