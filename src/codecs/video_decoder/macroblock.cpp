#include "codecs/video_decoder/macroblock.h"

#include "core/errors/trace.h"
#include "core/util/string_printf.h"

namespace MpegVideo {

void SliceFault::Raise(const char* diagnostic) {
    DebugPrintf("%s", diagnostic);
    throw SliceFault{};
}

// A decode ends after one frame, so the number of the picture is always 0.
void SliceFault::RaiseBadVector(const Macroblock& macroblock, const FrameGeometry& geometry) {
    const int address = macroblock.row * geometry.macroblocks_across + macroblock.column;
    Raise(StringPrintf("Invalid motion_vector code (MBA %d, pic 0)\n", address).c_str());
}

}  // namespace MpegVideo
