#pragma once

#include <cstdint>
#include <vector>

#include "model/project/dvdstructures/language_units.h"

class DVDStream;
class PGCEditor;
class SFEditor;
class TrackEditor;

namespace Deduva {

/// Where the audio of a title starts against its video.
enum class AudioStart : std::uint32_t {
    Own,        ///< As the start times of the two streams say, which align the streams of one recording.
    WithVideo,  ///< With the video: for a stream that shares a session with the video by its name alone.
};

/// Plays the whole of `stream`, of session `sf`, on audio track `index` of a title, and fits it into the
/// title's video with `ZevavZR::TrimAudioToVideo`. The track is created when `index` is the number of
/// tracks, which throws `msg::kTooManyAudioTracks` when the domain has no room for one more. The stream
/// keeps its own start time whatever happens. Answers the track, which is empty when none of the audio plays
/// during the video.
TrackEditor PlaceTitleAudio(const PGCEditor& title, std::uint32_t index, const SFEditor& sf,
                            const DVDStream& stream, AudioStart start);

/// The languages that the title's domain declares for its audio streams, in order: 0 for a stream of no
/// stated language.
std::vector<LanguageCode> GetAudioLanguages(const PGCEditor& title);

/// Declares the language of each audio stream of the title's domain, in order: two lower-case letters of
/// ISO 639, the first in the high byte, or 0 for none. There may be fewer languages than streams, but not
/// more (`msg::kTooManyAudioTracks`); another code is `msg::kUndefinedLanguage`.
void SetAudioLanguages(const PGCEditor& title, const std::vector<LanguageCode>& languages);

}  // namespace Deduva
