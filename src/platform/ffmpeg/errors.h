#pragma once

#include "platform/media/status.h"

// FFmpeg's error codes in the platform layer's words, both ways: every negative result of the libraries is
// read here, and every error that a callback of ours gives back to them is made here.

namespace platform::ffmpeg {

/// What a result of the libraries says: `Ok` for zero or more, `Failed` for an error named in no finer way.
media::MediaStatus StatusOfError(int result);

/// The error by which a callback of ours tells the libraries `status`; `status` is not `Ok`.
int ErrorOf(media::MediaStatus status);

/// A codec has nothing more to give: not until it is sent more, or not at all after its end.
bool IsDrained(int result);

}  // namespace platform::ffmpeg
