// mapedit-render: the whole map as one PNG picture. Reads the map and the
// tiles as the editor does, then draws each page of the map through the
// editor's view on a picture of its own: no display, no editor.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "map/map_file.h"
#include "map/map_grid.h"
#include "platform/files/current_folder.h"
#include "platform/picture/png_file.h"
#include "platform/run_error.h"
#include "render/command_line.h"
#include "render/map_picture.h"
#include "tiles/tile_library.h"

namespace {

// Takes the exit code from the caller so that a wrong command line (2) can be told apart from a
// picture that could not be made (1).
[[noreturn]] void Fail(const std::string& message, int exitCode) {
    platform::TellAndEnd(message, exitCode);
}

}  // namespace

int main(int argc, char** argv) {
    // With argc at 0 both ends of the range are argv itself, which gives an empty list instead of
    // one that starts past its end.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    render::RenderOptions options;
    std::string error;
    if (!render::ParseCommandLine(args, options, error)) {
        Fail(error + " (see " + platform::ProgramName() + " --help)", render::UsageExit);
    }
    // Help is tested first, so it is the text printed when both options are set.
    if (options.Help)
        platform::PrintAndEnd(
            std::string(render::UsageText) + platform::ManualLine("mapedit-render"),
            "the help text");
    if (options.Version) platform::PrintAndEnd(render::VersionText, "the version");

    // A reference, not a copy: the size checks and the drawing below work on the global grid
    // itself.
    auto& grid = map::Grid;
    map::ReadMapFile(options.MapFile);
    // DrawMapPicture asserts that both sides are above 0, so an empty map has to end the run here.
    if (grid.MapWidth <= 0 || grid.MapHeight <= 0) {
        Fail("the map in " + options.MapFile + " is empty (" + std::to_string(grid.MapWidth) +
                 " x " + std::to_string(grid.MapHeight) + "): no picture written",
             render::NoPictureExit);
    }

    std::string output;
    // This has to come before EnterFolder: a relative output such as "out.png" would otherwise
    // land in the tile folder. The map has already been read by now, so its own relative path
    // still counted from the starting folder.
    if (!platform::AbsolutePath(options.OutputFile, output, error)) {
        Fail("cannot place " + options.OutputFile + ": " + error, render::NoPictureExit);
    }
    if (!options.TileFolder.empty() && !platform::EnterFolder(options.TileFolder, error)) {
        Fail("cannot open the tile folder " + options.TileFolder + ": " + error,
             render::NoPictureExit);
    }

    // Reads GRAPHIC.GAM from the current folder, hence after EnterFolder, and fills the
    // tiles::Table that the drawing takes.
    tiles::LoadTileLibrary();
    const render::MapPicture picture =
        render::DrawMapPicture(grid, options.CellLabels, tiles::Table);

    // Writes to the absolute path, while the message names the file as the options gave it.
    if (!platform::WritePng(output, picture.Width, picture.Height, picture.Pixels.data(), error)) {
        Fail("cannot write " + options.OutputFile + ": " + error, render::NoPictureExit);
    }
    return 0;
}
