#pragma once

#include "core/media/audio_frame_ticks.h"
#include "core/media/stream_class.h"
#include "core/media/track_type.h"

// What the classes of imported streams are on a disc.

/// Motion video or a still.
constexpr bool IsPictureClass(Stream::eStreamClassType type) {
    const Stream::eStreamClassType family = Stream::StreamFamily(type);
    return family == Stream::eStreamClassVideo || family == Stream::eStreamClassStill;
}

/// `None` for anything but audio that a disc can carry as it is.
constexpr TrackType AudioCodingOf(Stream::eStreamClassType type) {
    switch (type) {
        case Stream::eStreamClassAudioWAV:
        case Stream::eStreamClassAudioAIFF:
        case Stream::eStreamClassAudioPCM:
        case Stream::eStreamClassAudioPCMMap: return TrackType::PCM;
        case Stream::eStreamClassAudioMPEG:
        case Stream::eStreamClassAudioMPEGMap: return TrackType::MPA;
        case Stream::eStreamClassAudioAC3:
        case Stream::eStreamClassAudioAC3Map: return TrackType::AC3;
        case Stream::eStreamClassAudioDTS:
        case Stream::eStreamClassAudioDTSMap: return TrackType::DTS;
        default: return TrackType::None;
    }
}

/// How long a frame of the audio lasts on a DVD, which times its pieces; 0 for anything but audio that a
/// disc can carry as it is. Audio of no coding yet is timed as LPCM.
constexpr Ticks AudioFrameTicksOf(Stream::eStreamClassType type) {
    if (type == Stream::eStreamClassAudio) return kLPCMFrameTicks;
    switch (AudioCodingOf(type)) {
        case TrackType::PCM: return kLPCMFrameTicks;
        case TrackType::MPA: return kMPEGAudioFrameTicks;
        case TrackType::AC3: return kAC3FrameTicks;
        case TrackType::DTS: return kDTSFrameTicks;
        default: return 0;
    }
}
