#pragma once

#include <vector>

#include "core/util/tickler.h"
#include "model/project/session_files/sf_editor.h"
#include "sessions/estreams/dvd_stream.h"
#include "storage/files/file_spec.h"

namespace cli {

/// An imported stream, and where it came from.
struct SourceStream {
    FileSpec file;
    SFEditor entry;
    DVDStream stream;
};

/// What a title plays.
struct TitleMedia {
    SourceStream video;
    std::vector<SourceStream> audio;  ///< That of the video file, then that of each audio file.
};

/// Imports just these files. One without a stream of its kind, or with one that the type of disc does not
/// allow, is a `Failure`.
TitleMedia ImportTitleMedia(const ZREditor& project, const FileSpec& video_file,
                            const std::vector<FileSpec>& audio_files, const Tickler& tickler);

}  // namespace cli
