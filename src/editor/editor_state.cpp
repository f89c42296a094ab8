// The editor's state for the run; its fields start as the editor's start values.
#include "editor/editor_state.h"

namespace editor {

EditorState State;

}  // namespace editor
