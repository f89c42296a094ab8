#pragma once
// Where copies go that cannot stand beside their map: the rescue copy of a
// run's unsaved edits, and a backup that its map's folder cannot hold.
#include <string>

namespace platform {

// The rescue folder, made with its parents when missing (mode 0700):
// $XDG_DATA_HOME/mapedit/rescue; ~/.local/share/mapedit/rescue when
// XDG_DATA_HOME is unset, empty or not absolute; and when neither can be
// made, mapedit-rescue-UID in the temp folder ($TMPDIR, else /tmp), which
// must then be a folder of this user's that no one else may write. Returns
// the folder's absolute path without a trailing '/', or "" when none can be had.
std::string RescueFolder();

}  // namespace platform
