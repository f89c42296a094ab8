#pragma once
// The rescue copy: when a run ends with edits that cannot be saved under the
// map's own name (the final save failed, the program was asked to end, the
// display was lost), the map as edited goes to a new file of the rescue
// folder (or, failing that, beside the map or in the temporary folder), named
// for the map and the time, in the map file format, so that mapedit loads it
// as any map.
#include <string>
#include <string_view>

#include "platform/files/file_service.h"

namespace flow {

// Whether there are edits to keep is the open map's answer
// (map::OpenMapChanged): the map against the one last saved in this run, or
// the one editing began with.

// Writes the open map's edits (the global Grid) to a new rescue file, never over another: in the
// rescue folder, else beside the map as STEM-rescue-TIME.EXT, else in a private folder of the run's
// own in the temporary folder. Returns its path, with the places that failed before it and why in
// `passed` ("" when none did); or "" with every place and why in `why`.
std::string WriteRescueCopy(std::string& why, std::string& passed);

// What became of the map's edits, in words, when the run ends unsaved: the
// rescue file written for them, or that nothing was changed.
std::string RescueUnsavedMap();

// After the map at `mapPath` is loaded: a line on standard error for each
// rescue copy of that map file newer than the file itself.
void TellOfNewerRescueCopies(std::string_view mapPath);

}  // namespace flow
