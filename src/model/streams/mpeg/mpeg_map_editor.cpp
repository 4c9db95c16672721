/*
 * Defines the prototype object of the MPEG map editor, nothing more.
 */
#include "model/streams/mpeg/mpeg_map_editor.h"

#include "core/editors/editor_prototype.h"

const EditorPrototypes<Stream::MPEGMapEditor> kPrototypes;
