#include "authoring/transcode_title.h"

#include <algorithm>

#include "authoring/chapter_time.h"
#include "authoring/console.h"
#include "authoring/failure.h"
#include "authoring/input_files.h"
#include "core/errors/decoding_messages.h"
#include "core/errors/encoder_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/unicode.h"
#include "macros/pgc/audio_tracks.h"
#include "macros/transcoding/auto_presets.h"
#include "macros/transcoding/transcode_run.h"
#include "model/project/tracks/track_array.h"
#include "transcode/policy/transcode_state.h"
#include "transcode/transcode_exceptions.h"

namespace authoring {
namespace {

std::string Megabytes(std::int64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20); }

/// The host words these failures itself.
std::string TextOf(const std::exception& error) {
    if (const auto* space = dynamic_cast<const TranscodeExceptions::NotEnoughSpaceToTranscode*>(&error)) {
        for (const auto& [volume, room] : space->GetSpaceMap()) {
            if (room.needed > room.free) {
                return "Insufficient disk space: " + volume + " needs " + Megabytes(room.needed) +
                       " MB, has " + std::to_string(room.free >> 20) + " MB free";
            }
        }
    }
    if (const auto* cut = dynamic_cast<const TranscodeExceptions::ResultCutShort*>(&error)) {
        return "Only " + FormatTime(cut->GetResultDuration()) + " of the " +
               FormatTime(cut->GetSourceDuration()) + " of its " + (cut->IsVideo() ? "video" : "audio") +
               " could be decoded and encoded again";
    }
    const auto* engine_error = dynamic_cast<const QK_X*>(&error);
    if (engine_error && engine_error->GetValue() == msg::kTooFewPictures.code)
        return "No picture of the video could be decoded";
    return Describe(error);
}

/// The file of the title whose encode was under way, by the leaf name that the transcode gave.
FileSpec FileNamed(const TitleMedia& media, const std::u16string& leaf_name) {
    const std::string name = unicode::ConvertWideToByte(leaf_name);
    if (media.video.file.LeafName() == name) return media.video.file;
    const auto audio = std::ranges::find_if(
        media.audio, [&](const SourceStream& source) { return source.file.LeafName() == name; });
    return audio != media.audio.end() ? audio->file : media.video.file;
}

/// The entries that the title's streams come from, each once.
std::vector<std::string> EntriesOf(const TitleMedia& media) {
    std::vector<std::string> names = {media.video.entry.Name()};
    for (const SourceStream& source : media.audio) {
        if (std::ranges::find(names, source.entry.Name()) == names.end())
            names.push_back(source.entry.Name());
    }
    return names;
}

}  // namespace

bool WillTranscode(const ZREditor& project, const TitleMedia& media) {
    if (TranscodeUtilities::WillBeTranscoded(project, media.video.entry.Name())) return true;
    return std::ranges::any_of(media.audio, [&](const SourceStream& source) {
        return TranscodeUtilities::WillBeTranscoded(project, source.entry.Name());
    });
}

void TranscodeTitle(const ZREditor& project, const PGCEditor& title, const TitleMedia& media,
                    ConsoleTickler& progress) {
    try {
        ZevavZR::AddAutoPresets(project);
        // What the project held before was made ready by the add that brought it.
        const std::vector<std::string> entries = EntriesOf(media);
        ZevavZR::ChooseCDPresets(project, entries);
        TranscodeUtilities::PreBuildTranscode(project, Tickler(&progress), 0, entries);
    } catch (const std::exception& error) {
        if (IsCancellation(error) || dynamic_cast<const Failure*>(&error)) throw;
        const FileSpec file = FileNamed(media, progress.GetSourceName());
        throw Failure(file,
                      RefusesMediaUnsaid(error) ? WithContainerDamage(file, TextOf(error)) : TextOf(error));
    }
    for (const TrackEditor& track : title.GetTrackArray().OfType(ETrackType::Audio))
        ZevavZR::TrimAudioToVideo(title, track);
    // What the title now plays is checked as a build checks it, so that a build is never the first to find
    // a result that is not as it was made.
    RequireSources(project, title);
}

}  // namespace authoring
