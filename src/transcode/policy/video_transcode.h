#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "transcode/policy/transcode_jobs.h"

struct DidedMessage;
class DVDSession;
class DVDStream;
class ExtendedTranscodeInfo;
class FileSpec;
class Tickler;
struct VidurerPreset;

namespace Stream {
class MPVEPARAMEditor;
}

// The encodes of a video stream into a result folder, whose file is named after the folder and imported into
// the result session. The tickler hears the status, the progress, and may cancel: a cancelled encode throws
// `msg::kUserCancel` and leaves no file.
namespace TranscodeUtilities {

/// The display aspect from which a source is coded 16:9: halfway between 4:3 and 16:9.
inline constexpr double kLeastWideAspect = 1.555;

/// Re-encodes `start` to `end` (seconds) of the stream by `settings`, in the frame that `params` give, with a
/// group of pictures starting at each chapter mark.
void TranscodeVideoStream(const DVDStream& source, const DVDSession& result, const FileSpec& result_folder,
                          const Stream::MPVEPARAMEditor& params, const std::vector<ChapterMark>& chapters,
                          VidurerPreset& settings, double start, double end, const Tickler& tickler);

/// Encodes the first picture of the stream as a still of the disc, fitted at its own aspect into the frame
/// and MPEG format that `params` give, coded 16:9 for a picture from `kLeastWideAspect` on and else 4:3 (an
/// MPEG-1 still always 4:3), small enough for a disc to hold it in memory.
void TranscodeStillStream(const DVDStream& source, const DVDSession& result, const FileSpec& result_folder,
                          const Stream::MPVEPARAMEditor& params, const Tickler& tickler);

/// The width ÷ height at which a video stream is shown: 4:3, 16:9 or 2.21:1 as it states, else as the shape
/// of its pixels gives it (the coding's, or else the container's), else that of its square pixels.
double DisplayAspectOf(const DVDStream& video);

/// What a progress sink of the host hears of a transcode, when it listens; else null.
ExtendedTranscodeInfo* FindExtendedTranscodeInfo(const Tickler& tickler);

/// The status of a step of a transcode: its message and the source's path.
void ReportTranscodeStatus(const Tickler& tickler, const DidedMessage& step, const FileSpec& source);

/// Tells the tickler done ÷ total; true when it asks to cancel.
bool RelayTranscodeProgress(const Tickler& tickler, std::uint64_t done, std::uint64_t total);

/// The file of the result folder that is named after it, with `suffix`.
FileSpec ResultFile(const FileSpec& result_folder, std::string_view suffix);

/// `ResultFile`, or one named after the folder and the source stream when another result of the folder took
/// that name: two streams of a kind in one file each have a result of their own.
FileSpec FreeResultFile(const FileSpec& result_folder, std::string_view suffix, const DVDStream& source);

}  // namespace TranscodeUtilities
