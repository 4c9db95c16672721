#include "sessions/source_media_importer.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "core/errors/cancel_exception.h"
#include "core/errors/decoding_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/media_format_messages.h"
#include "core/errors/mpeg_status.h"
#include "core/errors/refused_by_every_reader.h"
#include "core/errors/refused_header_field.h"
#include "core/errors/session_messages.h"
#include "core/errors/wav_messages.h"
#include "core/media/start_code.h"
#include "core/tree/av_tree.h"
#include "core/util/string_utils.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "mpegparse/mpeg_input.h"
#include "platform/media/media_input.h"
#include "platform/media/still_picture.h"
#include "sessions/dvd_session.h"
#include "storage/rtstream/universal_file_rt_stream.h"

using namespace Stream;

namespace {

// Each of the engine's own readers goes by the class that it is asked for.
constexpr eStreamClassType kDecoders = eStreamClassUnknown;
constexpr eStreamClassType kStill = eStreamClassStillMPEG;
constexpr eStreamClassType kMPEG = eStreamClassMPEGMap;
constexpr eStreamClassType kMPA = eStreamClassAudioMPEG;
constexpr eStreamClassType kWAV = eStreamClassAudioWAV;
constexpr eStreamClassType kAIFF = eStreamClassAudioAIFF;
constexpr eStreamClassType kAC3 = eStreamClassAudioAC3;

using ReaderOrder = std::array<eStreamClassType, 7>;

struct ExtensionRule {
    std::string_view extensions;
    ReaderOrder readers;
};

constexpr ExtensionRule kExtensionRules[] = {
    {"mp3 wmv wma avi xtl mov qt", {kDecoders, kStill, kMPEG, kMPA, kWAV, kAC3, kAIFF}},
    {"wav", {kWAV, kDecoders, kStill, kMPEG, kMPA, kAC3, kAIFF}},
    {"aif aiff", {kAIFF, kDecoders, kStill, kMPEG, kMPA, kWAV, kAC3}},
    {"ac3", {kAC3, kDecoders, kStill, kMPEG, kMPA, kWAV, kAIFF}},
    {"mps", {kMPEG, kStill, kMPA, kDecoders, kWAV, kAC3, kAIFF}},
    {"mpv mpg mpeg", {kStill, kMPEG, kMPA, kDecoders, kWAV, kAC3, kAIFF}},
    {"mpa", {kMPA, kMPEG, kStill, kDecoders, kWAV, kAC3, kAIFF}},
    {"psd bmp gif jpg tif tiff pct pic png tga", {kDecoders, kMPEG, kStill, kWAV, kAC3, kMPA, kAIFF}},
};
constexpr ReaderOrder kDefaultOrder = {kStill, kMPEG, kMPA, kWAV, kAC3, kAIFF, kDecoders};
constexpr std::string_view kStillImageExtensions = "psd bmp gif jpeg jpg pct pict png tga tif tiff";

bool HasExtensionIn(const FileSpec& file, std::string_view list) {
    const std::string extension = StringUtils::ToLower(file.Extension());
    if (extension.find(' ') != std::string::npos) return false;
    return (" " + std::string(list) + " ").find(" " + extension + " ") != std::string::npos;
}

/// A container or picture format that FFmpeg's libraries know by its first bytes. Their packets hold frames
/// of MPEG audio or AC-3 as often as not, and the engine's own readers, which search for such frames, would
/// take them for raw streams: only the platform decoders read these, whatever the file is called.
struct Signature {
    std::size_t offset;
    std::string_view bytes;
};

using namespace std::string_view_literals;

/// Where a RIFF file names its form, after "RIFF" and its size.
constexpr std::size_t kRiffFormAt = 8;

constexpr Signature kDecodedSignatures[] = {
    {4, "ftyp"},  // MP4, QuickTime, 3GP
    // QuickTime files older than the file type box.
    {4, "moov"},
    {4, "mdat"},
    {4, "wide"},
    {0, "\x1A\x45\xDF\xA3"sv},  // Matroska, WebM
    // RIFF of another form (WAVE, CDXA) is the engine's own to read.
    {kRiffFormAt, "AVI "},
    {kRiffFormAt, "WEBP"},
    {0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"sv},  // ASF
    {0, "OggS"},
    {0, "fLaC"},
    {0, "FLV\x01"sv},
    {0, "\x89PNG\r\n\x1A\n"sv},
    {0, "\xFF\xD8\xFF"sv},  // JPEG
    {0, "GIF8"},
    {0, "II*\0"sv},  // TIFF
    {0, "MM\0*"sv},
    {0, "8BPS"},  // Photoshop
};
/// The longest reach of a signature into a file.
constexpr std::size_t kSignatureReach = 16;

/// An MPEG transport stream has no signature but its sync byte at the start of every packet: of 188 bytes, or
/// of 192 where a 4-byte time code leads each, as on a camcorder's or a Blu-ray's. A few packets in a row
/// tell it from a program stream or raw video, in which the byte stands at such steps only by chance.
struct PacketForm {
    std::size_t size;
    std::size_t sync_at;
};
constexpr PacketForm kTransportPackets[] = {{188, 0}, {192, 4}};
constexpr std::uint8_t kTransportSync = 0x47;
constexpr std::size_t kPacketsInARow = 5;
constexpr std::size_t kTransportReach = 192 * kPacketsInARow;

bool BeginsAsTransportStream(std::span<const std::uint8_t> head) {
    return std::ranges::any_of(kTransportPackets, [&](const PacketForm& form) {
        if (head.size() < form.size * (kPacketsInARow - 1) + form.sync_at + 1) return false;
        for (std::size_t packet = 0; packet < kPacketsInARow; ++packet) {
            if (head[packet * form.size + form.sync_at] != kTransportSync) return false;
        }
        return true;
    });
}

/// The first bytes of the file, as many as there are up to the size of `head`.
std::span<const std::uint8_t> ReadHead(const FileSpec& file, std::span<std::uint8_t> head) {
    try {
        universal_file_rt_stream in(file, universal_file_rt_stream::kRead);
        return head.first(in.read_at(0, head).count);
    } catch (const QK_X&) {
        return {};
    }
}

bool HasDecodedSignature(const FileSpec& file) {
    std::array<std::uint8_t, kTransportReach> buffer = {};
    const std::span<const std::uint8_t> head = ReadHead(file, buffer);
    if (BeginsAsTransportStream(head)) return true;
    const std::string_view bytes(reinterpret_cast<const char*>(head.data()),
                                 std::min(head.size(), kSignatureReach));
    return std::ranges::any_of(kDecodedSignatures, [&](const Signature& signature) {
        if (bytes.size() < signature.offset ||
            bytes.substr(signature.offset, signature.bytes.size()) != signature.bytes) {
            return false;
        }
        return signature.offset != kRiffFormAt || bytes.starts_with("RIFF");
    });
}

/// Whether the platform's demuxers read the file as one picture, of a format that has no signature above.
bool IsOnePicture(const FileSpec& file) {
    auto opened = platform::media::OpenMediaFile(file.FullPath());
    return opened.error == 0 && opened.value && platform::media::IsOnePicture(*opened.value);
}

const ReaderOrder& ReadersFor(const FileSpec& file) {
    for (const ExtensionRule& rule : kExtensionRules) {
        if (HasExtensionIn(file, rule.extensions)) return rule.readers;
    }
    return kDefaultOrder;
}

/// The size of the file, if it is all zeros.
std::int64_t CountLeadingZeros(rt_stream& in) {
    std::vector<std::uint8_t> block(kMPEGFeedSize);
    for (std::int64_t zeros = 0;;) {
        const auto bytes = std::span(block).first(in.read_at(zeros, block).count);
        const auto other = std::ranges::find_if(bytes, [](std::uint8_t byte) { return byte != 0; });
        zeros += other - bytes.begin();
        if (bytes.empty() || other != bytes.end()) return zeros;
    }
}

bool IsMultiplexOrVideo(const FileSpec& file) {
    if (IsCDXAFile(file)) return true;
    constexpr std::int64_t kZerosInPrefix = 2;
    universal_file_rt_stream in(file, universal_file_rt_stream::kRead);
    std::array<std::uint8_t, start_code::kSize> code = {};
    const std::int64_t start = std::max<std::int64_t>(CountLeadingZeros(in) - kZerosInPrefix, 0);
    if (in.read_at(start, code).count < code.size()) return false;
    return start_code::Begins(code, start_code::kPack) ||
           start_code::Begins(code, start_code::kSequenceHeader);
}

/// What a reader throws when it knows the format of a file but not one of its parameters, and what that says
/// to the user.
struct KnownRefusal {
    std::int32_t code;
    std::optional<DidedMessage> told_as;  ///< Empty where the reader's own error says it best.
};

constexpr KnownRefusal kKnownRefusals[] = {
    {mpeg_status::kUnsupportedFrameRate, {}},
    {audio_status::kUnsupportedSamplingRate, msg::kAC3SamplingRate},
    // Without the name of the file, which the refusal of the whole file gives. A WAV file of another encoding
    // has the code of any damaged one, and so is not told apart.
    {msg::kWavChannels.code, msg::kWavChannels},
    {msg::kWavSampleRate.code, msg::kWavSampleRate},
    // The reader names the field of the bits a sample, and what it gives.
    {msg::kWavSampleSize.code, {}},
    // Only a still reader that knows the picture's format says these of it.
    {msg::kDamagedPicture.code, {}},
    {msg::kPictWithoutPixels.code, {}},
    {msg::kPictureTooLarge.code, {}},
};

/// The first refusal that says why, of those of the readers that are tried in turn.
using Refusal = std::optional<QK_X>;

/// Which failures of a reader say why a file is refused: none; those of `kKnownRefusals` and a refused
/// header field, which only a reader that knows the file's format names; or, of a reader that knows the
/// file's format, all.
enum class Reasons { None, Known, All };

void Note(const QK_X& error, Refusal& refusal, Reasons reasons) {
    const auto known = std::ranges::find(kKnownRefusals, error.GetValue(), &KnownRefusal::code);
    if (refusal || reasons == Reasons::None) return;
    if (known != std::end(kKnownRefusals)) {
        refusal = known->told_as ? QK_X(*known->told_as) : error;
    } else if (reasons == Reasons::All || dynamic_cast<const RefusedHeaderField*>(&error)) {
        refusal = error;
    }
}

/// Runs a reader. Its failure is a refusal, and gives the empty result, unless no other reader should be
/// tried.
template <class Read>
auto Try(Read read, Refusal& refusal, Reasons reasons = Reasons::Known) -> decltype(read()) {
    try {
        return read();
    } catch (const QK_X& error) {
        // A header value that no reader takes, such as the channels of a WAV where no sound of that many is
        // mixed down, or a reserved code of an MPEG video sequence, is refused whichever reader is tried,
        // in its own words.
        if (dynamic_cast<const RefusedByEveryReader*>(&error)) throw;
        if (error.GetValue() == msg::kUserCancel.code ||
            error.GetValue() == audio_status::kWavSizeBeyondFile) {
            QK_X::ThrowDVDErr(error.GetValue());
        }
        Note(error, refusal, reasons);
    } catch (const CancelException&) {
        QK_X::Throw(msg::kUserCancel);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
    }
    return {};
}

/// Whether the file begins as a stream of MPEG audio or AC-3 does: with a frame's sync word, or for MPEG
/// audio with an ID3 tag.
bool BeginsWithFrameOf(const FileSpec& file, eStreamClassType reader) {
    std::array<std::uint8_t, 3> buffer = {};
    const std::span<const std::uint8_t> head = ReadHead(file, buffer);
    if (head.size() < buffer.size()) return false;
    if (reader == kAC3) return head[0] == 0x0B && head[1] == 0x77;
    return (head[0] == 0xFF && (head[1] & 0xE0) == 0xE0) ||
           (head[0] == 'I' && head[1] == 'D' && head[2] == '3');
}

/// These two search for frames, and find some in any data: their refusal of a file that is neither named nor
/// made as their kind says nothing of it.
Reasons ReasonsOf(const FileSpec& file, eStreamClassType reader, bool named_for_it) {
    if (reader != kMPA && reader != kAC3) return Reasons::Known;
    return named_for_it || BeginsWithFrameOf(file, reader) ? Reasons::Known : Reasons::None;
}

/// The frames that these search for are found in any data of some length: a file named for a picture format
/// is taken for sound only where it begins as sound does. Else it is a picture, damaged if no reader of
/// pictures takes it.
bool SearchesForFramesIn(const FileSpec& file, eStreamClassType reader) {
    if (reader != kMPA && reader != kAC3) return true;
    return !SourceMediaImporter::IsStillImageExtension(file) || BeginsWithFrameOf(file, reader);
}

std::list<DVDStream> ImportOwn(const FileSpec& file, eStreamClassType reader, const FileSpec& session_file,
                               const DVDSession& session, const Tickler& tickler, Refusal& refusal,
                               Reasons reasons) {
    std::list<DVDStream> streams = Try(
        [&] {
            // These two search for frames, and would find those in the packets of a multiplex.
            if ((reader == kMPA || reader == kAC3) && IsMultiplexOrVideo(file)) return std::list<DVDStream>();
            return session.Import(file, eStreamFileType::Elementary, reader, tickler);
        },
        refusal, reasons);
    if (!streams.empty() && session_file.Valid()) session.SaveAs(session_file);
    return streams;
}

/// Whether the stream will have an index, which is too large to keep in the project.
bool IsIndexed(const StreamInfoEditor& info) {
    const eStreamClassType type = info.GetStreamClassType();
    return (type >= eStreamClassMPEGVideo && type <= eStreamClassMPEGMap) ||
           (type >= eStreamClassAudioPCMMap && type <= eStreamClassAudioDTSMap);
}

std::list<DVDStream> ImportDecoded(const FileSpec& file, MediaProber& decoders, const FileSpec& session_file,
                                   const DVDSession& session, const Tickler& tickler, Refusal& refusal,
                                   Reasons reasons) {
    AVTreeArray scratch;
    const StreamInfoArray infos(&scratch, {});
    if (!Try([&] { return decoders.GetFileInfo(file, infos); }, refusal, reasons)) {
        // A picture named for its format is refused for what its reader finds wrong with it.
        if (reasons == Reasons::All || SourceMediaImporter::IsStillImageExtension(file))
            Try([&] { return decoders.ThrowWhyUnread(file), false; }, refusal, reasons);
        return {};
    }

    if (session_file.Valid() && !session.GetSessionFileSpec().Valid() &&
        infos.Where(IsIndexed).begin().Index() < infos.Size()) {
        session.SaveAs(session_file);
    }
    std::list<DVDStream> streams = Try([&] { return session.Import(file, infos, tickler); }, refusal);
    // A session that has a file takes new streams into that, and not into the project.
    if (!streams.empty()) session.Save();
    return streams;
}

}  // namespace

bool SourceMediaImporter::IsStillImageExtension(const FileSpec& file) {
    return HasExtensionIn(file, kStillImageExtensions);
}

bool SourceMediaImporter::IsTransportStream(const FileSpec& file) {
    std::array<std::uint8_t, kTransportReach> buffer = {};
    return BeginsAsTransportStream(ReadHead(file, buffer));
}

SourceMediaImporter::Result SourceMediaImporter::Import(const FileSpec& file, const FileSpec& session_file,
                                                        const DVDSession& session,
                                                        const Tickler& tickler) const {
    // Loading first keeps a fault of the session from passing for a refusal of the file.
    const std::uint32_t first_stream = session.GetSessionFile().GetStreamFileArray().Size();

    Refusal refusal;
    static constexpr eStreamClassType kDecodersOnly[] = {kDecoders};
    const bool known_format = HasDecodedSignature(file) || IsOnePicture(file);
    const std::span<const eStreamClassType> readers =
        known_format ? std::span<const eStreamClassType>(kDecodersOnly) : ReadersFor(file);
    for (const eStreamClassType reader : readers) {
        const bool named_for_it = reader == readers.front();
        if (!SearchesForFramesIn(file, reader)) continue;
        std::list<DVDStream> streams =
            reader == kDecoders ? ImportDecoded(file, decoders_, session_file, session, tickler, refusal,
                                                known_format ? Reasons::All : Reasons::Known)
                                : ImportOwn(file, reader, session_file, session, tickler, refusal,
                                            ReasonsOf(file, reader, named_for_it));
        if (!streams.empty()) return {0, first_stream, std::move(streams), {}};
    }
    OnNotAccepted(file);
    return {msg::kUnsupportedMediaCode, first_stream, {}, std::move(refusal)};
}

SourceMediaImporter::Result SourceMediaImporter::Import(const FileSpec& file, const FileSpec& session_file,
                                                        const SFEditor& entry, const Tickler& tickler) const {
    Result result = Import(file, session_file, DVDSession(entry), tickler);
    result.streams.clear();
    return result;
}

SourceMediaImporter::Verdict SourceMediaImporter::Judge(
    const std::list<SourceMedia::ParamViolationSet>& streams) const {
    for (const SourceMedia::ParamViolationSet& violations : streams) {
        if (!std::ranges::all_of(violations, &SourceMedia::ParamViolation::flagged)) {
            return Verdict::HasUnflaggedViolation;
        }
    }
    return Verdict::Acceptable;
}
