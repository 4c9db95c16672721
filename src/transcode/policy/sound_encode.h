#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "core/media/stream_class.h"
#include "platform/media/sound_packets.h"
#include "storage/files/file_spec.h"
#include "transcode/policy/audio_transcode.h"

class CAVDecoders;
class DVDSession;
class DVDStream;
class Tickler;
class ZREditor;
struct VidurerPreset;

// The stages of the encode of a sound by a preset, shared by an encode at its turn and one ahead of it:
// announced, opened, encoded into a file of the result folder, and imported into the session.
namespace TranscodeUtilities {

/// The suffix of an encoded file, and the kind of stream it holds.
struct OutputKind {
    std::string_view suffix;
    Stream::eStreamClassType type;
};

/// The span of a sound to encode, from its file.
struct SoundSpan {
    FileSpec file;
    std::uint32_t rate = 0;  ///< Of the stream, in Hz.
    double start = 0, end = 0;
};

/// `start` to `end` (seconds) of the stream.
SoundSpan SpanOf(const DVDStream& source, double start, double end);

/// What the host hears as an encode by a preset begins.
void AnnounceEncode(const FileSpec& file, const Tickler& tickler);

/// The platform's decoders of the file, at the stream's sound.
std::unique_ptr<CAVDecoders> OpenSound(const DVDStream& source, const FileSpec& file);

struct EncodedSound {
    FileSpec file;
    OutputKind kind;
};

/// Encodes the span, which `decoders` are at, by the preset, into the file that `destination` gives for the
/// suffix of the preset's format. Neither reads nor changes the project.
EncodedSound EncodeSound(CAVDecoders& decoders, const SoundSpan& span, const FileSpec& result_folder,
                         const VidurerPreset& settings,
                         const std::function<FileSpec(std::string_view suffix)>& destination,
                         const Tickler& tickler);

/// What ends an encode by a preset: the host hears that it has finished, and the file joins the session.
void ImportEncoded(const EncodedSound& encoded, const DVDSession& result, const Tickler& tickler);

/// A sound that a disc takes frame for frame as its container holds it: where its frames are, and the
/// elementary file that they make.
struct SoundCopy {
    FileSpec file;
    platform::media::SoundChoice choice;
    std::string_view codec;
    std::string_view suffix;
    Stream::eStreamClassType elementary = Stream::eStreamClassUnknown;
    double start = 0, end = 0;
};

/// The copy of `start` to `end` (seconds) of the sound, if a disc keeps its coding; none otherwise.
std::optional<SoundCopy> PlanSoundCopy(const DVDStream& source, double start, double end);

/// Writes the sound's frames into `destination`. Neither reads nor changes the project; stops early, its
/// file unfinished, once `tickler` is cancelled. Throws where the file cannot be written.
platform::media::CopiedSound CopySoundFrames(const SoundCopy& copy, const FileSpec& destination,
                                             const Tickler& tickler);

/// What ends a copy: the frames in `destination` join the session where the disc takes them, and what was
/// imported; otherwise the file goes, nothing is imported, and none.
std::optional<ImportedSound> ImportCopiedSound(const ZREditor& project, const DVDStream& source,
                                               const DVDSession& result, const SoundCopy& copy,
                                               const FileSpec& destination,
                                               const platform::media::CopiedSound& copied,
                                               const Tickler& tickler);

}  // namespace TranscodeUtilities
