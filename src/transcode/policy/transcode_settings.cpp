/*
 * Keeps three process-wide values in plain variables without a lock. The importer is held as a
 * bare pointer, and the creator string is returned by reference, so a later SetCreatorString shows
 * through references already handed out.
 */
#include "transcode/policy/transcode_settings.h"

namespace TranscodeUtilities {
namespace {

MPEGImporter* mpeg_importer = nullptr;
eAudioSelector auto_audio_format = kUnchosenAudioFormat;
std::u16string creator_string;

}  // namespace

void SetMPEGImporter(MPEGImporter* importer) { mpeg_importer = importer; }
MPEGImporter* GetMPEGImporter() { return mpeg_importer; }

void SetAutoAudioFormat(eAudioSelector format) { auto_audio_format = format; }
eAudioSelector GetAutoAudioFormat() { return auto_audio_format; }

void SetCreatorString(const std::u16string& creator) { creator_string = creator; }
const std::u16string& GetCreatorString() { return creator_string; }

}  // namespace TranscodeUtilities
