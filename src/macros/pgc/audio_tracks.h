#pragma once

#include <cstdint>
#include <optional>

#include "model/project/session_files/stream_reference.h"

class PGCEditor;
class TrackEditor;

/// What the first segment of the first audio track plays.
std::optional<StreamReference> GetFirstAudioStreamRef(const PGCEditor& pgc);

namespace ZevavZR {

/// 0 when the domain has room for one more audio stream, and otherwise the code of the message that says why
/// not.
std::int32_t CanCreateAudioTrack(const PGCEditor& pgc);

/// Declares one more audio stream in the domain, and gives each of its program chains an empty track for it.
/// Ask `CanCreateAudioTrack` first.
void CreateAudioTrack(const PGCEditor& pgc);

/// Fits the first segment of the audio track, in whole audio frames, into the first video segment. Streams of
/// one multiplexed file keep their offset, except that audio which leads by less than half a frame starts
/// with the video, and so stays whole. When none of the audio lies there, the track is selected and emptied.
void TrimAudioToVideo(const PGCEditor& pgc, const TrackEditor& audio_track);

/// The seconds of the whole stream that a menu plays as its audio; 0 without any.
double GetMenuAudioDuration(const PGCEditor& pgc);

}  // namespace ZevavZR
