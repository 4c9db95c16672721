#pragma once

#include <cstdint>

#include "storage/files/file_spec.h"

class DidedStatus;
class ZREditor;

namespace cli {

enum class IfOutputExists { Fail, Replace };

/// Builds the project, whose image script it sets up for that, and answers the bytes written. An `output`
/// that ends in ".iso" is an image file. Any other is a folder, which receives VIDEO_TS and the rest of the
/// disc's root directory, and keeps whatever else it holds.
///
/// The disc is written as a draft, so a `Failure` or a cancel leaves `output` as it was.
///
/// A Video CD or Super Video CD goes to a folder or, for an `output` ending in ".cue" or ".bin", to a BIN of
/// raw sectors and the CUE sheet beside it, both named after `output`.
std::int64_t BuildDisc(const ZREditor& project, const FileSpec& output, IfOutputExists if_exists,
                       DidedStatus& status);

/// The file that holds the image of `output`: the BIN of a ".cue".
FileSpec ImageFileOf(const FileSpec& output);

}  // namespace cli
