// The help table in its three forms: the overlay's lines, the README's
// Markdown rows and the manual page's paragraphs.
#include "editor/help_table.h"

#include <cctype>

namespace editor {

namespace {

// The manual page's text: a minus is \-, and a line may not start with a
// control character ("." or "'").
std::string RoffText(std::string_view text) {
    std::string out;
    if (!text.empty() && (text.front() == '.' || text.front() == '\'')) out += "\\&";
    for (const char c : text) {
        if (c == '-') {
            out += "\\-";
        } else if (c == '\\') {
            out += "\\e";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string HelpMarkdown() {
    std::string out = "| Keys and mouse | What they do |\n|---|---|\n";
    for (const HelpLine& line : HelpLines) {
        out += "| `" + std::string(line.Keys) + "` | " + std::string(line.Action) + " |\n";
    }
    return out;
}

std::string HelpManPage() {
    std::string out;
    for (const HelpLine& line : HelpLines) {
        out += ".TP\n.B \"" + RoffText(line.Keys) + "\"\n" + RoffText(line.Action) + "\n";
    }
    return out;
}

std::vector<std::string> HelpScreenLines(std::size_t width) {
    std::vector<std::string> lines;
    const std::size_t room = width > HelpKeyColumn ? width - HelpKeyColumn : 1;
    for (const HelpLine& line : HelpLines) {
        std::string keys = Upper(line.Keys);
        keys.resize(HelpKeyColumn, ' ');
        std::string_view action = line.Action;
        // Words go on the line while they fit; the rest on the next.
        do {
            std::size_t cut = action.size();
            if (cut > room) {
                cut = action.rfind(' ', room);
                if (cut == std::string_view::npos || cut == 0) cut = room;
            }
            lines.push_back(keys + Upper(action.substr(0, cut)));
            action.remove_prefix(cut);
            while (!action.empty() && action.front() == ' ') action.remove_prefix(1);
            keys.assign(HelpKeyColumn, ' ');
        } while (!action.empty());
    }
    return lines;
}

std::vector<std::vector<std::string>> HelpScreenPages(std::size_t width, std::size_t pageLines) {
    std::vector<std::vector<std::string>> pages(1);
    const std::vector<std::string> lines = HelpScreenLines(width);
    for (std::size_t i = 0; i < lines.size();) {
        // A row is its first line and the lines carried on, whose keys column is blank.
        std::size_t end = i + 1;
        while (end < lines.size() &&
               lines[end].compare(0, HelpKeyColumn, std::string(HelpKeyColumn, ' ')) == 0) {
            ++end;
        }
        if (!pages.back().empty() && pages.back().size() + (end - i) > pageLines)
            pages.emplace_back();
        pages.back().insert(pages.back().end(), lines.begin() + long(i), lines.begin() + long(end));
        i = end;
    }
    return pages;
}

}  // namespace editor
