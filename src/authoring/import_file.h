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

}  // namespace authoring
