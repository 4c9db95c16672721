#pragma once

class DVDSession;
class DVDStream;
class FileSpec;
class Tickler;
struct VidurerPreset;

namespace Stream {
class AudioEncParamsEditor;
}

// The encodes of a span of an audio stream: the platform decoders deliver it as 16-bit stereo PCM, which a
// net of filters converts and writes into a file of the result folder, named after the folder; the file is
// then imported into the session. A failure leaves what was imported before it, and the caller removes the
// folder.
namespace TranscodeUtilities {

/// Encodes `start` to `end` (seconds) by the encoder's preset: as Dolby Digital (".ac3"), MPEG audio
/// (".mpa") or PCM (".wav"). A cancel throws `msg::kUserCancel`.
void TranscodeAudioStream(const DVDStream& source, const DVDSession& result, const FileSpec& result_folder,
                          const VidurerPreset& settings, double start, double end, const Tickler& tickler);

/// Encodes `start` to `end` (seconds) by the parameters, with the engine's own filters: as a WAV file, raw
/// big-endian PCM (".bin") or Layer II (".mpeg"), always of 16-bit stereo. Dolby Digital, or any other
/// format, throws `msg::kBadEncodeParameters`; a cancel throws `msg::kUserCancel`.
void TranscodeAudioStream(const DVDStream& source, const DVDSession& target, const FileSpec& output_folder,
                          const Stream::AudioEncParamsEditor& params, double start, double end,
                          const Tickler& tickler);

}  // namespace TranscodeUtilities
