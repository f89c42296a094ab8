// keys-list: the editor's list of keys and mouse actions, from the one table
// the help overlay draws, for the README and the manual page.
//
//   keys-list --markdown | --man        prints the list
//   keys-list --update README.md MAN    writes it between the marker lines
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "editor/help_table.h"
#include "platform/files/file_service.h"

namespace {

// Puts `list` between the marker lines of the file; false when the file
// cannot be read or written, or lacks the markers.
bool Update(const char* path, std::string_view start, std::string_view end,
            const std::string& list) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "keys-list: cannot read %s\n", path);
        return false;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t from = text.find(start);
    const std::size_t to = from == std::string::npos ? from : text.find(end, from);
    if (to == std::string::npos) {
        std::fprintf(stderr, "keys-list: %s lacks the lines that mark the list\n", path);
        return false;
    }
    text.replace(from + start.size(), to - from - start.size(), list);
    // Through the write service: a write that fails leaves the file as it was.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    if (const int error = platform::WritePath(path, bytes, {}); error != 0) {
        std::fprintf(stderr, "keys-list: cannot write %s: %s\n", path,
                     std::string(platform::DosErrorText(error)).c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view what = argc > 1 ? argv[1] : "";
    if (argc == 2 && what == "--markdown") {
        std::fputs(editor::HelpMarkdown().c_str(), stdout);
        return 0;
    }
    if (argc == 2 && what == "--man") {
        std::fputs(editor::HelpManPage().c_str(), stdout);
        return 0;
    }
    if (argc == 4 && what == "--update") {
        const bool ok =
            Update(argv[2], editor::MarkdownListStart, editor::MarkdownListEnd,
                   editor::HelpMarkdown()) &&
            Update(argv[3], editor::ManListStart, editor::ManListEnd, editor::HelpManPage());
        return ok ? 0 : 1;
    }
    std::fprintf(stderr, "usage: keys-list --markdown | --man | --update README.md MANPAGE\n");
    return 2;
}
