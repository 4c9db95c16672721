#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "transcode/policy/transcode_jobs.h"

class DVDStream;
class PGCEditor;
class SegmentEditor;
class TrackEditor;
class ZREditor;

// The jobs of a transcode run, collected from the project, and what a run reads of the project on the way.
// A run reads the project without adding to it: what it does not change stays byte for byte as it was.
namespace TranscodeUtilities {

/// The names of session-file entries.
using Names = std::vector<std::string>;

/// The stream of an entry, which must exist.
DVDStream OpenStream(const ZREditor& project, const std::string& sf_name, std::uint32_t stream_id);

/// Whether `names` lists the entry; an empty list lists every entry.
bool IsListed(const Names& names, const std::string& name);

/// The segments of the track; none when it has no list of them.
std::vector<SegmentEditor> SegmentsOf(const TrackEditor& track);

/// Whether the program chain is a film that plays as a slideshow.
bool IsSlideshow(const PGCEditor& pgc);

/// The streams that the segments of the listed entries play, every entry when the list is empty.
TranscodeJobMap CollectJobs(const ZREditor& project, const Names& names);

/// Jobs for the streams of the listed entries that are no transcodes, then for what plays them.
TranscodeJobMap CollectListedJobs(const ZREditor& project, const Names& names);

/// Marks each job to be encoded, or not: when its stream is there, and the disc does not allow it or its
/// entry has a preset chosen.
void SelectJobs(const ZREditor& project, TranscodeJobMap& jobs);

}  // namespace TranscodeUtilities
