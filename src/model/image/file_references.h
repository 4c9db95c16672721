#pragma once

#include "model/project/filerefs/file_ref.h"

namespace Image {

/// Resolves relative to `base` when that exists, with the default options and chooser.
FileSpec ResolveReference(const FileRef& reference, const FileSpec& base);

}  // namespace Image
