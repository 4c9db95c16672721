#pragma once

#include <cstdint>

#include "core/tree/av_tree_base.h"

class FileSpec;

/// Null for a file that is not in the binary form, or is cut short. A `FileError`, of a status of the storage
/// layer, where the file system fails the reading, such as where another process holds the file.
AVTreeBasePtr ReadBinaryFile(const FileSpec& file);

/// Writes into a file that is empty, such as the draft of a `FileReplacement`. Answers the number of bytes.
std::int64_t WriteBinaryFile(const AVTreeMultiNode& tree, const FileSpec& file);
