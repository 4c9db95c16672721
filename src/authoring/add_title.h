#pragma once

#include <string>
#include <vector>

#include "authoring/title_media.h"
#include "model/project/dvdstructures/language_units.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/streams/session/stream_file_editor.h"

namespace authoring {

struct AddedTitle {
    PGCEditor title;
    /// What was changed to make the media fit, one line each: the file, then what became of it.
    std::vector<std::string> notices;
};

/// Appends a title, to which the one before it goes on. The first title sets the project up for a disc of its
/// television standard, which starts with it.
///
/// `chapters` are seconds, in any order. Each moves to the nearest group of pictures, and there is always one
/// at 0. `audio_languages` are those of the audio tracks in order, as many as there are or fewer; the rest
/// have none. After a `Failure` the project is not fit to be saved.
AddedTitle AddTitle(const ZREditor& project, const TitleMedia& media, const std::vector<double>& chapters,
                    const std::vector<LanguageCode>& audio_languages = {});

/// The stream that a segment plays, as the project holds it now: once transcoded, the result.
Stream::StreamFileEditor PlayedStream(const ZREditor& project, const SegmentEditor& segment);

/// The seconds of each sound of the media, as imported, for `NoteCutAudio` after a transcode.
std::vector<double> AudioDurations(const TitleMedia& media);

/// One line for each audio track of the title that plays less than its stream holds, because the video
/// ends before it. Once the title is as the disc will hold it: after a transcode, of the results, which
/// may hold less than the sound that `durations` gives, as it was imported.
std::vector<std::string> NoteCutAudio(const ZREditor& project, const PGCEditor& title,
                                      const TitleMedia& media, const std::vector<double>& durations);

/// A Video CD or Super Video CD shows a still as a slide: a segment item that holds the picture, and the
/// sound beside it, which the disc's player holds on screen. Call it once the title plays what the disc will
/// hold.
void PlayStillAsSlide(const ZREditor& project, const AddedTitle& added);

}  // namespace authoring
