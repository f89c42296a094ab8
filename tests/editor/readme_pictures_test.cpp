// The README's pictures of the editor, docs/editor.png, docs/palette.png and
// docs/help.png, are what the editor draws now: scripts/readme-pictures makes them again in
// the test's temp folder from the bundled sample with the built
// mapedit-headless, and every pixel must match the committed pictures (the
// PNG bytes may differ by encoder; the pixels may not).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/picture/png_file.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace editor_test {
namespace {

namespace fs = std::filesystem;

const fs::path SourceDir = MAPEDIT_SOURCE_DIR;

struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};

Picture Read(const fs::path& path) {
    Picture picture;
    std::string error;
    EXPECT_TRUE(
        platform::ReadRgbPng(path.string(), picture.Width, picture.Height, picture.Pixels, error))
        << path << ": " << error;
    return picture;
}

TEST(ReadmePictures, TheCommittedPicturesAreWhatTheEditorDrawsNow) {
    testing_support::TempFolder folder;
    fs::create_directory(folder.Path / "tmp");
    fs::create_directory(folder.Path / "out");
    const testing_support::ProgramEnd end =
        testing_support::RunProgram("/bin/bash", folder.Path.string(), "",
                                    {std::string("MAPEDIT_HEADLESS=") + MAPEDIT_HEADLESS,
                                     "TMPDIR=" + (folder.Path / "tmp").string()},
                                    {(SourceDir / "scripts/readme-pictures").string(), "unused",
                                     (folder.Path / "out").string()});
    ASSERT_EQ(end.ExitCode, 0) << end.Out << end.Err;
    EXPECT_TRUE(fs::is_empty(folder.Path / "tmp")) << "the script left its work folder";

    const std::string remake =
        " no longer matches what the editor draws. Remake the pictures with "
        "`bash scripts/readme-pictures` (or `cmake --build build --target readme-pictures`), "
        "look at them, and commit them.";
    for (const char* name : {"editor.png", "palette.png", "help.png"}) {
        SCOPED_TRACE(name);
        const Picture made = Read(folder.Path / "out" / name);
        const Picture committed = Read(SourceDir / "docs" / name);
        // The window's shape: 4:3, as F12 saves the screen.
        EXPECT_EQ(made.Width * 3, made.Height * 4);
        ASSERT_EQ(made.Width, committed.Width) << "docs/" << name << remake;
        ASSERT_EQ(made.Height, committed.Height) << "docs/" << name << remake;
        ASSERT_EQ(made.Pixels.size(), committed.Pixels.size());
        int wrong = 0;
        for (std::size_t i = 0; i < made.Pixels.size(); ++i)
            wrong += (made.Pixels[i] & 0xFFFFFF) != (committed.Pixels[i] & 0xFFFFFF);
        EXPECT_EQ(wrong, 0) << wrong << " pixels of docs/" << name << " differ: docs/" << name
                            << remake;
    }
    // The pictures are three screens, not one screen twice.
    const Picture editor = Read(folder.Path / "out/editor.png");
    EXPECT_NE(editor.Pixels, Read(folder.Path / "out/palette.png").Pixels);
    EXPECT_NE(editor.Pixels, Read(folder.Path / "out/help.png").Pixels);
}

}  // namespace
}  // namespace editor_test
