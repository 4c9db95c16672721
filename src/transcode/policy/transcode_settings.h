#pragma once

#include <list>
#include <string>

#include "schema/e_audio_selector.h"

class DVDSession;
class DVDStream;
class FileSpec;
class Tickler;

// The settings of all transcodes of the process. Nothing guards them: the host makes them before it starts
// work.
namespace TranscodeUtilities {

/// The host's own way to import finished MPEG video into a session.
class MPEGImporter {
public:
    virtual ~MPEGImporter() = default;

    /// Answers the new streams.
    virtual std::list<DVDStream> Import(const FileSpec& file, const DVDSession& session,
                                        const Tickler& tickler) = 0;
};

/// The host keeps owning it. Null, as at first, leaves the import to the engine.
void SetMPEGImporter(MPEGImporter* importer);
MPEGImporter* GetMPEGImporter();

/// Names no format, and so leaves the automatic presets with Dolby Digital.
inline constexpr eAudioSelector kUnchosenAudioFormat{3};

void SetAutoAudioFormat(eAudioSelector format);
eAudioSelector GetAutoAudioFormat();

/// For the metadata of what is encoded.
void SetCreatorString(const std::u16string& creator);
const std::u16string& GetCreatorString();

}  // namespace TranscodeUtilities
