#pragma once
// Every key and mouse action of the editor, in one table: the help overlay
// (F1) draws it, and the README's list and the manual page's list are made
// from it (tools/keys_list), so the three always say the same.
#include <string>
#include <string_view>
#include <vector>

namespace editor {

struct HelpLine {
    std::string_view Keys;    // as the user presses them
    std::string_view Action;  // what they do, in a few words
};

// clang-format off
constexpr HelpLine HelpLines[] = {
    // keys                      action
    {"8 2 4 6, arrow keys",      "cursor up, down, left, right by one cell"},
    {"=  -",                     "next, previous tile (after 123 comes -9)"},
    {"Space",                    "place the current tile in the cursor cell"},
    {".  ,",                     "raise, lower the room number (trap number in trap mode)"},
    {"R",                        "store the room number in the cursor cell (room mode)"},
    {"T",                        "store the trap number in the cursor cell (trap mode)"},
    {"C",                        "switch between room mode and trap mode"},
    {"E",                        "end editing, save the map, wait for Enter"},
    {"F1",                       "this help, F1 again turns the page, any other key closes it"},
    {"F2",                       "the tile palette, names the tile pointed at, a click chooses it"},
    {"F4",                       "the whole map, click a cell to go there"},
    {"F5",                       "take the tile of the cursor cell as the current tile"},
    {"F6",                       "paint the current tile, Ctrl+S writes its picture file"},
    {"F8",                       "type the room (trap) number, -128 to 127, Enter takes it"},
    {"F10",                      "resize the map, asked width, height and where the old cells go"},
    {"Ctrl+Z",                   "undo the last change to the map"},
    {"Ctrl+Y, Ctrl+Shift+Z",     "redo the change undone last"},
    {"Ctrl+S",                   "save the map now and go on editing"},
    {"Shift+arrow keys",         "select the rectangle from the cursor to where it goes"},
    {"Esc",                      "give up the selection (every old key gives it up too)"},
    {"Ctrl+C",                   "copy the selection (else the cursor cell), all three layers"},
    {"Ctrl+X",                   "cut the selection, copied, then tile 0, room 0, trap 0"},
    {"Ctrl+V",                   "paste with its top left at the cursor"},
    {"Ctrl+F",                   "fill the region of the cursor cell tile with the current tile"},
    {"Ctrl+Shift+F",             "store the room (trap) number in that region"},
    {"F12, PrintScreen",         "save the screen as MAPEDIT-NNN.PNG"},
    {"Alt+Enter",                "full screen and back"},
    {"Ctrl+Break",               "end at once without saving"},
    {"Click",                    "move the cursor to the cell"},
    {"Drag",                     "place the current tile in every cell passed"},
    {"Any drag past the edge",   "after a pause the view moves a page and the drag goes on"},
    {"Shift+drag",               "fill the rectangle with the current tile"},
    {"Ctrl+drag",                "store the room (trap) number in every cell passed"},
    {"Ctrl+Shift+drag",          "store the room (trap) number in the rectangle"},
    {"Right click",              "take the tile of the cell as the current tile"},
    {"Ctrl+right click",         "take the room (trap) number of the cell as the counter"},
    {"Right drag",               "select the rectangle from press to release"},
    {"Drag the selection",       "move its cells, leaving tile 0, room 0, trap 0 behind"},
    {"Wheel",                    "next, previous tile, as = and -"},
    {"Shift+wheel",              "raise, lower the room (trap) number, as . and ,"},
    {"Click the tile preview",   "open the tile palette"},
};
// clang-format on

// The list as rows of a Markdown table, with its head; and as the manual
// page's tagged paragraphs. Each ends with a line end.
std::string HelpMarkdown();
std::string HelpManPage();

// The lines around the list in README.md and in docs/mapedit.1; what lies
// between them is the list, made by `keys-list --update`.
constexpr std::string_view MarkdownListStart =
    "<!-- The list below is made from src/editor/help_table.h by keys-list --update. -->\n";
constexpr std::string_view MarkdownListEnd = "<!-- End of the list. -->\n";
constexpr std::string_view ManListStart =
    ".\\\" The list below is made from src/editor/help_table.h by keys-list --update.\n";
constexpr std::string_view ManListEnd = ".\\\" End of the list.\n";

// The table as the help overlay shows it, one string a line: upper case, the
// keys in a column of HelpKeyColumn characters (two spaces at least after them), an action that
// would pass `width` characters carried on in the action column of the next line.
constexpr std::size_t HelpKeyColumn = 24;
std::vector<std::string> HelpScreenLines(std::size_t width);

// The same lines in pages of at most `pageLines`, a row and the lines it is
// carried on to never parted.
std::vector<std::vector<std::string>> HelpScreenPages(std::size_t width, std::size_t pageLines);

}  // namespace editor
