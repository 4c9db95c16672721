#pragma once

#include <memory>
#include <optional>

#include "core/media/track_type.h"

class DVDSession;
class DVDStream;
class FileSpec;
class SFEditor;
class Tickler;
class ZREditor;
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

/// The coding of a sound, as the engine's own readers class it, or as the platform decoders name it beside
/// the generic class that they give it; `None` for one that no disc carries as it is.
TrackType SoundCodingOf(const DVDStream& source);

/// Whether a sound of an entry that is encoded again by the automatic preset may go onto the disc as its
/// container holds it, through `CopySoundStream`: AC-3 or MPEG audio at 48 kHz, of whatever container.
bool KeepsSoundAsItIs(const SFEditor& entry, const DVDStream& source);

/// A sound that was copied or encoded into its result.
struct ImportedSound {
    /// Seconds from the first frame copied to the end of the last, where the file's frames of a sound kept
    /// as it is end before the span does: the result holds all that the file has of it, and lasts that long
    /// when none was lost. None where the result fills the span.
    std::optional<double> ended_early_after;
};

/// Copies the sound's AC-3 or MPEG audio frames from `start` to `end` (seconds) as its container holds them
/// into a file of the result folder, and imports that, which begins where its first frame does: pictures may
/// need encoding, but sound that the disc takes, 5.1 too, stays as the camera or the film made it. None,
/// having imported nothing, where the sound is none that the project's disc takes as it is.
std::optional<ImportedSound> CopySoundStream(const ZREditor& project, const DVDStream& source,
                                             const DVDSession& result, const FileSpec& result_folder,
                                             double start, double end, const Tickler& tickler);

/// Encodes by a preset, as the first `TranscodeAudioStream` does, or copies a sound that the disc keeps, on a
/// thread of its own, so that sound runs beside the encode of the video that comes before it. The encodes
/// run one after another in the order in which they were added, and each is taken up at its turn by
/// `Finish`: only then does the host hear of it, in the same words and order as of an encode at its turn,
/// and only then does its result get its name in the folder and its import. A cancel of the host's tickler
/// stops the encode under way.
class AudioEncodesAhead {
public:
    AudioEncodesAhead(const FileSpec& result_folder, const Tickler& tickler);
    AudioEncodesAhead(const AudioEncodesAhead&) = delete;
    AudioEncodesAhead& operator=(const AudioEncodesAhead&) = delete;
    /// Stops the encodes that have not finished and waits for them. What they wrote stays in the result
    /// folder, which the caller removes.
    ~AudioEncodesAhead();

    /// Before `Start`. The stream's decoders are opened here; whatever fails is told at its turn.
    void Add(const DVDStream& source, const VidurerPreset& settings, double start, double end);
    /// Before `Start`: copies the frames of a sound that the disc keeps as it is, as `CopySoundStream`
    /// would at its turn; nothing for a sound of another coding.
    void AddCopy(const DVDStream& source, const VidurerPreset& settings, double start, double end);
    void Start();

    bool Holds(const DVDStream& source) const;
    /// The stream's turn: tells what its encode told, waiting for the rest of it, then imports the result
    /// into `result` as the first `TranscodeAudioStream` does, or throws what the encode threw. Of a copy,
    /// waits for it and imports it as `CopySoundStream` does, and answers as that does: none where the
    /// sound is to be encoded after all.
    std::optional<ImportedSound> Finish(const ZREditor& project, const DVDStream& source,
                                        const DVDSession& result, const Tickler& tickler);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace TranscodeUtilities
