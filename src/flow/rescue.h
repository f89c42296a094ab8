#pragma once
// The rescue copy: when a run ends with edits that cannot be saved under the
// map's own name (the final save failed, the program was asked to end, the
// display was lost), the map as edited goes to a new file of the rescue
// folder, named for the map and the time, in the map file format, so that
// mapedit loads it as any map.
#include <string>
#include <string_view>

#include "platform/files/file_service.h"

namespace flow {

// Notes the map as it stands when editing begins, to tell later whether the
// run changed it.
void NoteMapAtStart();

// True when the map differs from the one noted at the start, or from the one
// last saved in this run.
bool MapChanged();

// Writes the map to a new rescue file (never over another). Returns its path,
// or "" with the reason in `why`.
std::string WriteRescueCopy(std::string& why);

// What became of the map's edits, in words, when the run ends unsaved: the
// rescue file written for them, or that nothing was changed.
std::string RescueUnsavedMap();

// After the map at `mapPath` is loaded: a line on standard error for each
// rescue copy of a map of that name newer than the file itself.
void TellOfNewerRescueCopies(std::string_view mapPath);

}  // namespace flow
