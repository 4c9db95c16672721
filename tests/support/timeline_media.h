#pragma once

#include <string>

#include "support/bytes.h"
#include "support/files.h"

// The media and the timeline that the timeline tests play, made by ffmpeg and cached in the build tree.
namespace test::timeline {

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;
inline constexpr double kRate = 25.0;

/// 2 s of testsrc2 and 3 s of testsrc, 320×240 at 25 frames a second, whose pictures differ from frame to
/// frame; 2 s of a 440 Hz stereo tone at 48 kHz.
std::string MovingPictures();
std::string CountingPictures();
std::string Tone();

/// A timeline in `folder` of two 320×240 groups at 25 frames a second. Pictures: the moving pictures from
/// their start during [0, 1) s, the counting ones from 0.5 s during [1, 2), a gap, the moving ones from 1.0 s
/// during [2.5, 3). Sound at 48 kHz: silence, the tone from 0.25 s during [0.5, 1.5), silence to 3.0 s.
std::string EditedTimeline(const TempDir& folder);

/// ffmpeg's picture `index` of the medium, as BGRA rows from the top.
Bytes FfmpegPicture(const std::string& path, int index);

}  // namespace test::timeline
