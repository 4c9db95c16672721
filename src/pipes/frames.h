#pragma once

#include <list>
#include <memory>

#include "pipes/plugin_encoder_pu_bitmap.h"

namespace DidedPipes {

/// The pictures waiting between two filters of a video pipe, oldest first. The list owns them: a filter that
/// passes a frame on splices or moves it, and a frame dropped from the list is gone.
using Frames = std::list<std::unique_ptr<PluginEncoderPUBitmap>>;

}  // namespace DidedPipes
