#pragma once

#include "core/media/audio_clock.h"

class DVDStream;

/// The number, from 0, of the frame of a video stream that is showing at `time`.
std::int32_t FrameIndexAtTime(const DVDStream& stream, AudioTicks time);
