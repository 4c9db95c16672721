#pragma once

#include "authoring/title_media.h"
#include "model/project/pgc/pgc_editor.h"

namespace authoring {

class ConsoleTickler;

/// Whether the engine encodes some of the title's media again before the disc takes them.
bool WillTranscode(const ZREditor& project, const TitleMedia& media);

/// Encodes what the disc does not take of the project, beside it in Sources/Transcodes, and fits the
/// title's audio to its new video again. A failure is a `Failure` of the file whose encode failed, and
/// leaves no result behind; a cancel is passed on.
void TranscodeTitle(const ZREditor& project, const PGCEditor& title, const TitleMedia& media,
                    ConsoleTickler& progress);

}  // namespace authoring
