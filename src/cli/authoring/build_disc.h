#pragma once

#include <cstdint>

class DidedStatus;
class FileSpec;
class ZREditor;

namespace cli {

enum class IfOutputExists { Fail, Replace };

/// Builds the project, whose image script it sets up for that, and answers the bytes written. An `output`
/// that ends in ".iso" is an image file. Any other is a folder, which receives VIDEO_TS and the rest of the
/// disc's root directory, and keeps whatever else it holds.
///
/// The disc is written as a draft, so a `Failure` or a cancel leaves `output` as it was.
std::int64_t BuildDisc(const ZREditor& project, const FileSpec& output, IfOutputExists if_exists,
                       DidedStatus& status);

}  // namespace cli
