#pragma once

#include "sessions/param_violations.h"

class DVDStream;
class ZREditor;

namespace SourceMedia {

/// Every rule of the project's type of disc that the stream breaks. With none, it needs no transcoding.
ParamViolationSet Legalize(const ZREditor& project, const DVDStream& stream);

}  // namespace SourceMedia
