// The command line of mapedit-render, read into its options.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "render/command_line.h"

namespace {

// Calls ParseCommandLine in this process with ready argument lists, which leave out the program's
// name, and checks either the options it fills in or the error text it gives. The tables hold one
// situation per row, and each row is parsed into new options and a new error string, so no value
// carries over from the row before. A separate test covers --help, where the order of the
// arguments decides between success and failure.
struct GoodCase {
    const char* name;
    std::vector<std::string_view> args;
    std::string mapFile;
    std::string outputFile;
    std::string tileFolder;
    render::Labels labels;
};

TEST(RenderCommandLine, ReadsNamesAndOptionsInAnyOrder) {
    // An expected empty tile folder or Labels::Room in a row without that option states the
    // default. A repeated option is no error: trap followed by room leaves Room.
    const std::vector<GoodCase> cases = {
        {"two names, defaults",
         {"TOWN.MAP", "town.png"},
         "TOWN.MAP",
         "town.png",
         "",
         render::Labels::Room},
        {"options after the names",
         {"TOWN.MAP", "town.png", "--tiles", "gfx", "--labels", "trap"},
         "TOWN.MAP",
         "town.png",
         "gfx",
         render::Labels::Trap},
        {"options before and between",
         {"--labels", "none", "TOWN.MAP", "--tiles", "/data/gfx", "out/t.png"},
         "TOWN.MAP",
         "out/t.png",
         "/data/gfx",
         render::Labels::None},
        {"the last --labels counts",
         {"--labels", "trap", "A.MAP", "a.png", "--labels", "room"},
         "A.MAP",
         "a.png",
         "",
         render::Labels::Room},
        {"a lone minus is a name", {"-", "a.png"}, "-", "a.png", "", render::Labels::Room},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        render::RenderOptions options;
        std::string error;
        ASSERT_TRUE(render::ParseCommandLine(c.args, options, error)) << error;
        EXPECT_FALSE(options.Help);
        EXPECT_EQ(options.MapFile, c.mapFile);
        EXPECT_EQ(options.OutputFile, c.outputFile);
        EXPECT_EQ(options.TileFolder, c.tileFolder);
        EXPECT_EQ(options.CellLabels, c.labels);
    }
}

TEST(RenderCommandLine, HelpStopsReadingWhereItStands) {
    render::RenderOptions options;
    std::string error;
    // Parsing succeeds although the output name is missing and an unknown option follows, since
    // neither is looked at once --help is met.
    const std::vector<std::string_view> args = {"A.MAP", "--help", "--no-such-option"};
    ASSERT_TRUE(render::ParseCommandLine(args, options, error));
    EXPECT_TRUE(options.Help);

    // In the reverse order the unknown option is met first and --help no longer helps. The options
    // object was already used above, so only the returned value is checked.
    const std::vector<std::string_view> badFirst = {"--no-such-option", "--help"};
    EXPECT_FALSE(render::ParseCommandLine(badFirst, options, error));
}

// The error is the bare message, compared whole, without a program name in front.
struct BadCase {
    const char* name;
    std::vector<std::string_view> args;
    std::string error;
};

TEST(RenderCommandLine, SaysWhatIsWrong) {
    // An empty value after --tiles counts as a missing one, while an empty file name has a message
    // of its own, distinct from a missing name. Label words are case-sensitive: 'Room' is refused
    // and quoted back as typed.
    const std::vector<BadCase> cases = {
        {"nothing", {}, "missing MAPFILE and OUTPUT.png"},
        {"one name", {"A.MAP"}, "missing OUTPUT.png"},
        {"three names", {"A.MAP", "a.png", "b.png"}, "too many arguments: 'b.png'"},
        {"unknown option", {"A.MAP", "a.png", "--colour"}, "unknown option '--colour'"},
        {"single-dash option", {"-x", "A.MAP", "a.png"}, "unknown option '-x'"},
        {"--tiles at the end", {"A.MAP", "a.png", "--tiles"}, "--tiles needs a folder"},
        {"--tiles empty", {"A.MAP", "a.png", "--tiles", ""}, "--tiles needs a folder"},
        {"--labels at the end",
         {"A.MAP", "a.png", "--labels"},
         "--labels needs room, trap or none"},
        {"--labels unknown",
         {"A.MAP", "a.png", "--labels", "Room"},
         "--labels takes room, trap or none, not 'Room'"},
        {"empty map name", {"", "a.png"}, "the map file's name is empty"},
        {"empty output name", {"A.MAP", ""}, "the output file's name is empty"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        render::RenderOptions options;
        std::string error;
        // Only the result and the message are checked on failure; what the options then hold is
        // left open.
        EXPECT_FALSE(render::ParseCommandLine(c.args, options, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
