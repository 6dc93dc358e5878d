/*
 * Holds both process-wide objects as function-local statics, built on first use.
 */
#include "EditorState.h"

EditorState& TheEditorState() {
    static EditorState state;
    return state;
}

QString& StartDirectory() {
    static QString directory;
    return directory;
}
