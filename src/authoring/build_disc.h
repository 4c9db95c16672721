#pragma once

#include <cstdint>
#include <string>

#include "storage/files/file_spec.h"

class DidedStatus;
class ZREditor;

namespace authoring {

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

/// A warning when an image of `image_bytes` is more than the medium that the project names holds: a DVD of
/// its diameter and layers, or an 80-minute CD-R for a Video CD. Empty when the image fits.
std::string OverCapacityWarning(const ZREditor& project, std::uint64_t image_bytes);

/// The file that holds the image of `output`: the BIN of a ".cue".
FileSpec ImageFileOf(const FileSpec& output);

/// Records the project on the disc in the drive at `drive`, a device node or a socket that speaks for one,
/// and answers the bytes recorded. With `erase` a recorded rewritable disc is erased without a question.
/// A failure of the drive names the drive.
std::int64_t RecordDisc(const ZREditor& project, const std::string& drive, bool erase, DidedStatus& status);

/// Edits the DVD+RW in the drive at `drive` in place, and answers the bytes of the disc: the VOB files on it
/// that the project still plays stay where they are, unwritten, and the rest of the disc is written anew.
/// The project names those files where the disc is mounted, as a project restored from the disc's own copy
/// does. A disc that cannot be edited in place is refused before anything is written to it.
std::int64_t EditDiscInPlace(const ZREditor& project, const std::string& drive, DidedStatus& status);

/// Records a finished image file, of 2,048-byte sectors or of sectors with 6-byte headers, the same way.
std::int64_t RecordImage(const FileSpec& image, const std::string& drive, bool erase, DidedStatus& status);

}  // namespace authoring
