#pragma once
// Where copies go that cannot stand beside their map: the rescue copy of a
// run's unsaved edits, and a backup that its map's folder cannot hold. Each
// rescue copy in a rescue folder has a record of the map file it came from,
// so that a later run of that map, and only of that map, is told of it.
// Two forms: rescue_folder.cpp (the XDG data home; the private folder by
// mkdtemp) and win/rescue_folder.cpp (%LOCALAPPDATA%; the private folder by
// a new random name); the copies' records, .NAME.from, are the portable
// rescue_origin.cpp's (NoteRescueOrigin, RescueCopiesNewerThan).
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The user's rescue folder, made with its parents when missing (mode 0700):
// $XDG_DATA_HOME/mapedit/rescue; ~/.local/share/mapedit/rescue when
// XDG_DATA_HOME is unset, empty or not absolute (on Windows
// %LOCALAPPDATA%\mapedit\rescue). Returns the folder's absolute path without
// a trailing separator, or "" with the reason in `why` when it cannot be had.
std::string DataRescueFolder(std::string& why);

// A folder of this run's own in the temporary folder ($TMPDIR, else /tmp):
// "mapedit-rescue-UID-XXXXXX", made under a random name that no one else can
// have taken first (mkdtemp), mode 0700. Made at the first call, the same
// for the rest of the run; "" with the reason in `why` when none can be made.
std::string PrivateTempFolder(std::string& why);

// Where a backup goes that cannot stand beside its map: DataRescueFolder, or
// when it cannot be had, PrivateTempFolder; "" when neither can.
std::string RescueFolder();

// Where RescueFolder looks, in words, for a message when it finds no place:
// "$XDG_DATA_HOME, ~/.local/share nor the temporary folder".
std::string RescueFolderPlaces();

// The user's rescue folder when it already exists, without making anything;
// "" when there is none.
std::string ExistingRescueFolder();

// Records that the rescue copy at `copy` holds the edits of the map file
// `mapPath`: a small hidden file beside the copy, ".NAME.from", holding the
// map's absolute path. Returns 0 or a DOS error number.
int NoteRescueOrigin(const std::string& copy, const std::string& mapPath);

// The rescue copies of the map file at `mapPath` that were last changed after
// it, as full paths in the order of their names (which carry the time they
// were written): those of the user's rescue folder and of this user's private
// temporary folders whose record names this map file, and those beside the map
// named `besidePrefix`, a time stamp, and `extension` ("LEVEL1-rescue-",
// "20240131-142501", maybe "-2", ".MAP").
std::vector<std::string> RescueCopiesNewerThan(const std::string& mapPath,
                                               std::string_view besidePrefix,
                                               std::string_view extension);

// The local time as YYYYMMDD-HHMMSS, for the name of a rescue copy.
std::string LocalTimeStamp();

// The path of the file `name` in the rescue folder `folder`, joined by the
// system's own separator.
std::string RescueFilePath(const std::string& folder, std::string_view name);

// The folders that may hold rescue copies with their records, for
// RescueCopiesNewerThan: the existing rescue folder, and this user's private
// temporary folders (those of other runs too) that are still there.
std::vector<std::string> RescueCopyFolders();

}  // namespace platform
