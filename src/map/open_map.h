#pragma once
// The open map: the one record of the map file a run edits. Its name and the
// rule the name came with, the path of its file, what the run's loads and
// saves know of that file, the map as last saved, and how editing ended. The
// start dialogue names it, the loads and saves fill it, the editor notes when
// editing begins and ends; the title, the saves, the rescue copy and the
// run's last line read it. Only the procedures below write it.
#include <cstdint>
#include <string>
#include <string_view>

#include "map/map_grid.h"
#include "platform/files/file_service.h"

namespace map {

// How the file's path came from the map's name.
enum class NameRule : std::uint8_t {
    Whole,  // a path given on the command line (or by a program), used whole
    Typed,  // typed at the start dialogue: its first FileNameMax characters, as DOS cut it
};

// How editing ended, for the closing save.
enum class EditingEnd : std::uint8_t {
    Editing,       // not ended (or not begun)
    KeyE,          // by "E", or by the window closed, which ends editing as "E" does
    EndRequested,  // by a request to end from outside: an ending signal, the display lost
};

struct OpenMapRecord {
    std::string Name;                   // as typed, or as the command line gave it
    NameRule Rule = NameRule::Whole;    // how Path came from Name
    std::string Path;                   // the file it is read from and saved to; "" for none
    platform::DocumentRecord Document;  // the file's stamp, the bytes loaded, the run's backup
                                        // and the versions found changed on disk
    // The map as the run last saved it, else as editing began: the bytes last
    // saved are FormatMapFile(Saved). What "changed since" is measured from.
    MapGrid Saved;
    EditingEnd End = EditingEnd::Editing;
    bool New = false;  // made by the start dialogue, on no disk until the run saves it
};

// The record, to read.
const OpenMapRecord& OpenMap();

// Names the open map: `name` as typed or given, its path by `rule`. A path
// other than the one the record holds is a new file to the run: what was
// known of the old one is dropped.
void NameOpenMap(std::string_view name, NameRule rule);

// Notes the map as it stands (the global Grid) when editing begins: what
// "changed" is measured from until the first save.
void NoteEditingBegins();

// Notes that the map is a new one, made by the start dialogue: the title marks
// it as unsaved until its first save.
void NoteNewMap();

// Notes how editing ended.
void NoteEditingEnded(EditingEnd how);

// Whether the global Grid differs from the map as last saved, or as editing
// began when there was no save: the one answer for the title's mark, the
// rescue copy and the run's last line.
bool OpenMapChanged();

// The record to write, for the loads and saves of map_file.cpp only: the
// file's part (Document, and Saved after a save).
OpenMapRecord& OpenMapFile();

}  // namespace map
