/*
 * Puts an audio stream on a title's audio track, fitted to the video, and reads or declares the
 * languages of the audio streams. Placing goes in a fixed order: the track must exist before the
 * stream is put on it, and the trim works on what was put there. The language functions touch only
 * the stream attributes, not the tracks.
 */
#include "macros/pgc/title_audio.h"

#include <algorithm>

#include "core/errors/authoring_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/ascii.h"
#include "core/util/scope_exit.h"
#include "macros/pgc/audio_tracks.h"
#include "macros/pgc/new_pgc.h"
#include "model/project/dvdstructures/stream_attributes.h"
#include "model/project/root/zr_editor.h"
#include "sessions/estreams/dvd_stream.h"
#include "sessions/segment_stream.h"

namespace Deduva {
namespace {

// The language type of an audio or subpicture attribute: whether the specific code holds a language.
constexpr std::uint32_t kNoLanguage = 0;
constexpr std::uint32_t kLanguageInCode = 1;

// Both bytes must be letters: 0x656E passes as "en", while 0x0065 fails on its high byte.
bool IsLanguageCode(LanguageCode code) {
    return ascii::IsLower(static_cast<char>(code >> 8)) && ascii::IsLower(static_cast<char>(code & 0xFF));
}

double VideoStartTime(const PGCEditor& title) {
    const BasicSessionFileMgr video = OpenSegmentStream(title.GetZREditor(), title.GetFirstVideoSegment());
    if (video.GetStream().IsEmpty()) QK_X::Throw(msg::kVideoStreamRequired);
    return video.GetStream().StartTime();
}

}  // namespace

TrackEditor PlaceTitleAudio(const PGCEditor& title, std::uint32_t index, const SFEditor& sf,
                            const DVDStream& stream, AudioStart start) {
    // Only the next free index adds a track: with two tracks, 2 creates the third, while 0 and 1
    // use those that are there.
    if (index == title.GetTrackCount(ETrackType::Audio)) {
        if (ZevavZR::CanCreateAudioTrack(title) != 0) QK_X::Throw(msg::kTooManyAudioTracks);
        ZevavZR::CreateAudioTrack(title);
    }
    const TrackEditor track = title.GetTrack(ETrackType::Audio, index);
    ZevavMacroUtils::CreateFirstStream(track, sf, stream);
    if (start == AudioStart::Own) {
        ZevavZR::TrimAudioToVideo(title, track);
    } else {
        const double own_start = stream.StartTime();
        // For the length of the trim the audio takes the video's start time, so 0.5 s against a
        // video at 0.2 s counts as 0.2 s and no offset is left between them. If the video has no
        // stream, this throws before anything was changed.
        stream.SetStartTime(VideoStartTime(title));
        // Puts the start time back on return and also when the trim throws.
        const ScopeExit restore([&] { stream.SetStartTime(own_start); });
        ZevavZR::TrimAudioToVideo(title, track);
    }
    return track;
}

std::vector<LanguageCode> GetAudioLanguages(const PGCEditor& title) {
    const AudioSPUAttributeEditor audio = title.GetStreamAttributes().GetAudio();
    std::vector<LanguageCode> languages;
    for (std::uint32_t index = 0; index < audio.GetStreamAttributeArray().Size(); ++index) {
        const StreamLanguage language = audio.GetStreamAttributes(index);
        // Under any other type the code does not hold a language, so it is not passed on.
        languages.push_back(language.type == kLanguageInCode ? language.specific_code : 0);
    }
    return languages;
}

void SetAudioLanguages(const PGCEditor& title, const std::vector<LanguageCode>& languages) {
    const AudioSPUAttributeEditor audio = title.GetStreamAttributes().GetAudio();
    // Both checks come before the first write, so a refused list leaves the attributes as they
    // were.
    if (languages.size() > audio.GetStreamAttributeArray().Size()) QK_X::Throw(msg::kTooManyAudioTracks);
    if (!std::ranges::all_of(languages, [](LanguageCode code) { return code == 0 || IsLanguageCode(code); }))
        QK_X::Throw(msg::kUndefinedLanguage);
    // Streams past the end of a shorter list keep what they had.
    for (std::uint32_t index = 0; index < languages.size(); ++index) {
        const LanguageCode code = languages[index];
        audio.SetStreamAttributes(index,
                                  {.type = code != 0 ? kLanguageInCode : kNoLanguage, .specific_code = code});
    }
}

}  // namespace Deduva
