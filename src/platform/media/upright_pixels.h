#pragma once

#include "platform/media/still_picture.h"

namespace platform::media::still {

/// The stored picture turned and mirrored so that it stands upright, by the orientation its file gives.
StillPixels Upright(const StillPixels& stored, Orientation orientation);

}  // namespace platform::media::still
