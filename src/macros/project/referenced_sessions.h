#pragma once

#include "model/project/tracks/session_names.h"

class ZREditor;

/// The session-file entries that the disc needs: those that segments play, those that their menus and slides
/// are made from, and that of the jacket picture.
SessionNames CollectReferencedSFNames(const ZREditor& project);

/// Deletes all other entries, though the media palette may list them. Their files stay.
void RemoveUnreferencedSFs(const ZREditor& project);
