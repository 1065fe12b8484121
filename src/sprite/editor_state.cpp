// The sprite being edited and the editor's state variables, as at program start.
#include "sprite/editor_state.h"

EditorState editor;

void resetEditorState() { editor = {}; }
