// The open map's one record.
#include "map/open_map.h"

#include <algorithm>

namespace map {

namespace {

// Keeps the single record of the map being edited and tells whether the global Grid has unsaved
// edits. NoteEditingBegins copies the Grid into Saved, a successful SaveMapFile refreshes that
// copy through OpenMapFile, and OpenMapChanged compares against it.
OpenMapRecord Open;

// The same map file: the same size and the same cells inside it (the file
// format holds nothing else).
bool SameMap(const MapGrid& a, const MapGrid& b) {
    if (a.MapWidth != b.MapWidth || a.MapHeight != b.MapHeight) return false;
    // A file's header can give a negative size; -3 becomes 0 here, so no cells are compared.
    const int height = std::clamp<int>(a.MapHeight, 0, MaxMapSize);
    const int width = std::clamp<int>(a.MapWidth, 0, MaxMapSize);
    for (const auto layer : {&MapGrid::TileLayer, &MapGrid::RoomLayer, &MapGrid::TrapLayer}) {
        for (int x = 0; x < width; ++x) {
            const auto& one = (a.*layer)[static_cast<std::size_t>(x)];
            const auto& other = (b.*layer)[static_cast<std::size_t>(x)];
            // Cells below the map's height are left out, so leftovers there never count as an
            // edit.
            if (!std::equal(one.begin(), one.begin() + height, other.begin())) return false;
        }
    }
    return true;
}

}  // namespace

const OpenMapRecord& OpenMap() { return Open; }

void NameOpenMap(std::string_view name, NameRule rule) {
    auto& open = Open;
    std::string path = rule == NameRule::Typed ? platform::TypedNamePath(name) : std::string(name);
    // Compared before Path is replaced below: the loaded bytes and backup names belong to the old
    // path and must not guide a save elsewhere.
    if (path != open.Path) open.Document = platform::DocumentRecord{};
    open.Name = name;
    open.Rule = rule;
    open.Path = std::move(path);
}

void NoteEditingBegins() {
    auto& open = Open;
    open.Saved = Grid;
    open.End = EditingEnd::Editing;
}

void NoteNewMap() { Open.New = true; }

void NoteEditingEnded(EditingEnd how) { Open.End = how; }

bool OpenMapChanged() { return !SameMap(Grid, Open.Saved); }

OpenMapRecord& OpenMapFile() { return Open; }

}  // namespace map
