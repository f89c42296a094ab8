#pragma once
// Where copies go that cannot stand beside their map: the rescue copy of a
// run's unsaved edits, and a backup that its map's folder cannot hold.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The rescue folder, made with its parents when missing (mode 0700):
// $XDG_DATA_HOME/mapedit/rescue; ~/.local/share/mapedit/rescue when
// XDG_DATA_HOME is unset, empty or not absolute; and when neither can be
// made, mapedit-rescue-UID in the temp folder ($TMPDIR, else /tmp), which
// must then be a folder of this user's that no one else may write. Returns
// the folder's absolute path without a trailing '/', or "" when none can be had.
std::string RescueFolder();

// Where RescueFolder looks, in words, for the message when it finds no place:
// "$XDG_DATA_HOME, ~/.local/share nor the temporary folder".
std::string RescueFolderPlaces();

// The same folder when it already exists, without making anything; "" when
// none of the places holds one.
std::string ExistingRescueFolder();

// The files of the existing rescue folder whose names start with `prefix`
// and that were last changed after the file at `path`, as full paths in the
// order of their names (which carry the time they were written).
std::vector<std::string> RescueCopiesNewerThan(const std::string& path, std::string_view prefix);

// The local time as YYYYMMDD-HHMMSS, for the name of a rescue copy.
std::string LocalTimeStamp();

// The path of the file `name` in the rescue folder `folder`, joined by the
// system's own separator.
std::string RescueFilePath(const std::string& folder, std::string_view name);

}  // namespace platform
