#pragma once

#include <memory>
#include <vector>

#include "sessions/estreams/dvd_stream.h"
#include "transcode/policy/transcode_jobs.h"

class FileSpec;
class SFEditor;
class Tickler;
class ZREditor;

namespace TranscodeUtilities {

class AudioEncodesAhead;

/// Encodes `start` to `end` (seconds) of the stream that `key` names, by the preset that its entry chose or
/// else by the automatic one, into `result_folder` and the session of `result_entry`, whose new stream gets
/// the source as its ancestor. The session is then saved in the folder. Writes the result's entry, stream and
/// class into `job`.
///
/// Video that the automatic preset encodes keeps its own aspect, field order and scan, and the rates to
/// which its entry is limited. Chapter marks are for motion video. A stream that is neither audio nor video
/// encodes nothing. An encode that adds no stream throws `TranscodeException`; whatever fails leaves the
/// result folder to the caller.
///
/// A sound that `sound_ahead` holds is not encoded here but taken up from it.
void TranscodeStream(const ZREditor& project, const SFEditor& source_entry, const DVDStream& source,
                     const TranscodeJobKey& key, double start, double end,
                     const std::vector<ChapterMark>& marks, const SFEditor& result_entry,
                     const FileSpec& result_folder, const Tickler& tickler, TranscodeJob& job,
                     AudioEncodesAhead* sound_ahead = nullptr);

/// A stream of an entry, and where its encode ends (seconds), as `EncodedEnd` sets it.
struct StreamToEncode {
    DVDStream stream;
    double end = 0;
};

/// Begins the encodes of each sound of `streams`, the streams of one entry in the order of their turns,
/// that comes after motion video, from 0 to its end, or the copies of those that the disc keeps as they are,
/// so that each runs beside the video's encode and `TranscodeStream` takes it up at its turn. Null when there
/// is no such sound.
std::unique_ptr<AudioEncodesAhead> StartSoundBesideVideo(const ZREditor& project,
                                                         const SFEditor& source_entry,
                                                         const std::vector<StreamToEncode>& streams,
                                                         const FileSpec& result_folder,
                                                         const Tickler& tickler);

}  // namespace TranscodeUtilities
