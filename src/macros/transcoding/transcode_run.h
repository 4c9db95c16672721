#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Tickler;
class ZREditor;

// The transcodes before a build, and their way back.
//
// A whole-stream run encodes every audio and video stream of each entry that needs it into a result folder
// under Sources/Transcodes, as one new entry whose streams name their sources as ancestors; then it points
// the segments and assets at the new entry and drops the source entries that nothing uses any more. A run
// that fails or is cancelled (`msg::kUserCancel`) removes every result folder and entry that it made, and
// the project points where it did. All edits are undoable.
namespace TranscodeUtilities {

/// Encodes whatever the disc does not allow, or has a preset chosen for it, after the checks of
/// `PreflightTranscode` with `min_video_bitrate`; then moves the chapters onto the new pictures.
void PreBuildTranscode(const ZREditor& project, const Tickler& tickler, std::uint32_t min_video_bitrate);

/// The same for the named entries alone, such as those of a title just added: nothing else of the project
/// is opened, and only the program chains that play them have their chapters moved. Nothing for an empty
/// list.
void PreBuildTranscode(const ZREditor& project, const Tickler& tickler, std::uint32_t min_video_bitrate,
                       const std::vector<std::string>& sf_names);

/// Encodes the named entries whole, whatever they need; nothing for an empty list.
void ForceTranscodeEntireStreams(const ZREditor& project, const Tickler& tickler,
                                 const std::vector<std::string>& sf_names);

/// The checks of `ForceTranscodeEntireStreams`, which throw as `PreflightTranscode` does; nothing is encoded.
void PreflightForceTranscodeEntireStreams(const ZREditor& project, const Tickler& tickler,
                                          std::uint32_t min_video_bitrate,
                                          const std::vector<std::string>& sf_names);

/// Points the project back from the transcodes of the named entries to the entries they were made from.
/// The transcodes' files stay on disk; entries that nothing uses any more leave the project. An entry that
/// a transcode came from must still be in the project.
void RevertTranscodedStreams(const ZREditor& project, const std::vector<std::string>& sf_names);

/// Encodes, segment by segment, what a segment plays that the disc does not allow, or that is marked to be
/// transcoded, into the temporary folder; each such segment gets an entry of its own. A failure removes the
/// failing segment's folder and entry; segments encoded before it keep theirs. Answers the films, by their
/// paths, that are encoded because a build before this one marked them, in the order that the titles play
/// them.
std::vector<std::string> TranscodeStreams(const ZREditor& project, const Tickler& tickler);

}  // namespace TranscodeUtilities
