#pragma once

#include <string>
#include <vector>

#include "core/util/tickler.h"
#include "model/project/dvdstructures/language_units.h"
#include "model/project/session_files/sf_editor.h"
#include "sessions/estreams/dvd_stream.h"
#include "storage/files/file_spec.h"

namespace authoring {

/// An imported stream, and where it came from.
struct SourceStream {
    FileSpec file;
    SFEditor entry;
    DVDStream stream;
    LanguageCode language = 0;  ///< The language that the file tags the stream with; 0 for none.
};

/// What a title plays.
struct TitleMedia {
    SourceStream video;
    std::vector<SourceStream> audio;  ///< That of the video file, then that of each audio file.
    /// What the files hold that no title plays, in lines that name the file: "2 subtitle tracks are left
    /// out", and apart from those, sound that import cannot read.
    std::vector<std::string> left_out;
    /// Where the title plays the video otherwise than the file's time stamps say, in lines that name the
    /// file.
    std::vector<std::string> notices;
};

/// Imports just these files. One without a stream of its kind, or with one that the type of disc does not
/// allow, is a `Failure`.
TitleMedia ImportTitleMedia(const ZREditor& project, const FileSpec& video_file,
                            const std::vector<FileSpec>& audio_files, const Tickler& tickler);

}  // namespace authoring
