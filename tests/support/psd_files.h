#pragma once

#include <string>

#include "support/files.h"

namespace test {

/// Writes the PSD file that `description` gives, in the JSON of tools/make_psd.py, to `folder`/`name`, and
/// returns its path.
std::string WritePsd(const TempDir& folder, const std::string& name, const std::string& description);

/// The picture of a layered file that ImageMagick reads, numbered from 1, or the merged picture as 0: its
/// rows top first, four bytes a pixel, red, green, blue and alpha.
Bytes ImageMagickLayer(const std::string& path, int layer);

}  // namespace test
