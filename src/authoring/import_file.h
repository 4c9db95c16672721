#pragma once

#include <vector>

#include "core/util/tickler.h"
#include "model/project/session_files/sf_editor.h"
#include "storage/files/file_spec.h"

class ZREditor;

namespace authoring {

/// Imports `file` by itself, without the files that its name may go with, through the platform's decoders,
/// and lists its streams in the project's media palette. Answers the entries that hold them; a session may
/// hold the streams of other files as well.
std::vector<SFEditor> ImportFile(const ZREditor& project, const FileSpec& file, const Tickler& tickler);

/// `ImportFile` of a picture that is wanted for its layers. One that is no PSD file, or whose layers cannot
/// be read, fails for what it is, not for the layers that it would then seem to lack, and leaves nothing in
/// the project.
std::vector<SFEditor> ImportLayers(const ZREditor& project, const FileSpec& file, const Tickler& tickler);

}  // namespace authoring
