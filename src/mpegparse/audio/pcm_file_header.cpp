#include "mpegparse/audio/pcm_file_header.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/errors/qk_x.h"
#include "core/errors/refused_by_every_reader.h"
#include "core/errors/refused_header_field.h"
#include "core/errors/wav_messages.h"
#include "core/util/ascii.h"
#include "core/util/byte_order.h"
#include "core/util/four_cc.h"
#include "core/util/string_printf.h"
#include "core/util/string_utils.h"
#include "platform/media/audio_formats.h"
#include "platform/media/header_field_fault.h"
#include "storage/rtstream/read_status.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace {

constexpr std::int64_t kIdSize = 4;
constexpr std::int64_t kChunkHeaderSize = 8;
constexpr std::int64_t kFirstChunk = kChunkHeaderSize + kIdSize;
// What a writer that cannot seek back, such as one into a pipe, leaves in a RIFF or data size: the chunk
// goes on to the end of the file.
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;
// What other writers into a pipe leave in an AIFF's sizes: none at all, or a placeholder of nearly 2 GiB in
// the form's and the sound chunk's, with a count of sample frames to match.
constexpr std::uint32_t kUnknownAIFFSize = 0;
constexpr std::uint32_t kPlaceholderAIFFSize = 0x7F000000;

struct Chunk {
    std::uint32_t id = 0;
    std::int64_t body = 0;
    std::int64_t size = 0;

    std::int64_t End() const { return body + size; }
    /// Chunks are padded to an even length.
    std::int64_t Next() const { return End() + size % 2; }
};

/// RIFF and AIFF files are the same nest of chunks, in opposite byte orders.
class ChunkReader {
public:
    ChunkReader(rt_stream& file, std::endian order)
        : file_(file), order_(order), file_size_(file.get_read_pos() + file.read_space()) {}

    std::int64_t FileSize() const { return file_size_; }

    /// Nothing when the file ends too soon.
    template <std::size_t Size>
    std::optional<std::array<std::uint8_t, Size>> BytesAt(std::int64_t position) {
        std::array<std::uint8_t, Size> bytes{};
        if (position + std::ssize(bytes) > file_size_) return std::nullopt;
        const rt_stream::transfer done = file_.read_at(position, bytes);
        if (IsReadFailure(done.status)) throw QK_X(ErrorFamily::Dided, done.status);
        return done.count == Size ? std::optional(bytes) : std::nullopt;
    }

    template <std::size_t Size>
    std::optional<std::array<std::uint8_t, Size>> StartOf(const Chunk& chunk) {
        return chunk.size < std::int64_t{Size} ? std::nullopt : BytesAt<Size>(chunk.body);
    }

    std::optional<Chunk> ChunkAt(std::int64_t position) {
        const auto header = BytesAt<kChunkHeaderSize>(position);
        if (!header) return std::nullopt;
        const std::uint8_t* const size = header->data() + kIdSize;
        return Chunk{LoadBigEndian<std::uint32_t>(header->data()), position + kChunkHeaderSize,
                     order_ == std::endian::big ? LoadBigEndian<std::uint32_t>(size)
                                                : LoadLittleEndian<std::uint32_t>(size)};
    }

    bool HasForm(std::uint32_t form) {
        const auto id = BytesAt<kIdSize>(kChunkHeaderSize);
        return id && LoadBigEndian<std::uint32_t>(id->data()) == form;
    }

private:
    rt_stream& file_;
    std::endian order_;
    std::int64_t file_size_;
};

/// A chunk's size that is refused; `after` says, from its comma, what the format or the file holds instead.
platform::media::HeaderFieldFault ChunkSize(std::string_view chunk, std::int64_t size, std::string after) {
    return platform::media::GivenSize(chunk, static_cast<std::uint64_t>(size), "ckSize", std::move(after));
}

/// Of a chunk whose size runs past the end of the file.
std::string BeyondTheFile(ChunkReader& reader, const Chunk& chunk) {
    return ", where the file holds " +
           std::to_string(std::max<std::int64_t>(reader.FileSize() - chunk.body, 0)) + " of them";
}

/// The four characters of an id.
std::string IdText(std::uint32_t id) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>(id >> shift & 0xFF);
    return text;
}

/// A chunk's name in a message: its id where that is printable, and where it begins.
std::string ChunkNamed(const Chunk& chunk) {
    const std::string id = IdText(chunk.id);
    const std::string at = " chunk at byte " + std::to_string(chunk.body - kChunkHeaderSize);
    return std::ranges::all_of(id, ascii::IsPrintable) ? '"' + id + '"' + at : at.substr(1);
}

/// Refuses a file whose chunks, of which `last` was the last whole header read, end before the chunks that it
/// needs, as `missing` names those of them whose header it does not hold.
[[noreturn]] void RefuseEndBefore(ChunkReader& reader, const DidedMessage& message,
                                  const std::optional<Chunk>& last, std::string_view missing) {
    const std::int64_t next = last ? last->Next() : kFirstChunk;
    std::string why = "the file ends after " + std::to_string(reader.FileSize()) + " bytes";
    if (next < reader.FileSize()) why += ", within the header of the chunk at byte " + std::to_string(next);
    if (!missing.empty()) why += ", before its " + std::string(missing);
    if (last && last->End() > reader.FileSize())
        why += ": " + ChunkSize(ChunkNamed(*last), last->size, BeyondTheFile(reader, *last)).Text();
    throw RefusedByEveryReader(QK_X(message, why));
}

/// Whether the data chunk that follows the format chunk begins otherwise than MPEG audio does, with a frame's
/// sync word or with an ID3 tag. Not where the file ends before that chunk, which is refused for it.
bool DataBeginsWithNoMpegFrame(ChunkReader& reader, const Chunk& format) {
    auto chunk = reader.ChunkAt(format.Next());
    while (chunk && chunk->id != FourCC("data")) chunk = reader.ChunkAt(chunk->Next());
    if (!chunk) return false;
    const auto head = reader.StartOf<3>(*chunk);
    if (!head) return true;
    const auto [first, second, third] = *head;
    return (first != 0xFF || (second & 0xE0) != 0xE0) && (first != 'I' || second != 'D' || third != '3');
}

PCMFileFormat ReadWAVFormat(ChunkReader& reader, const Chunk& chunk) {
    enum Field { kFormatTag = 0, kChannels = 2, kSamplesPerSecond = 4, kBitsPerSample = 14, kEnd = 16 };
    constexpr std::uint16_t kPlainPCM = 1;
    constexpr std::uint16_t kMpegLayer3 = 85;

    if (chunk.size < kEnd) {
        throw RefusedByEveryReader(QK_X(msg::kWavDamaged), ChunkSize("format chunk", chunk.size,
                                                                     ", where one of PCM holds " +
                                                                         std::to_string(kEnd) + " at least"));
    }
    if (chunk.End() > reader.FileSize()) {
        throw RefusedByEveryReader(QK_X(msg::kWavCutShort),
                                   ChunkSize("format chunk", chunk.size, BeyondTheFile(reader, chunk)));
    }
    const auto body = reader.StartOf<kEnd>(chunk);
    if (!body) QK_X::ThrowDVDErr(audio_status::kMalformedWav);
    const auto word = [&](Field field) { return LoadLittleEndian<std::uint16_t>(body->data() + field); };
    const std::uint32_t rate = LoadLittleEndian<std::uint32_t>(body->data() + kSamplesPerSecond);

    if (const std::uint16_t tag = word(kFormatTag); tag != kPlainPCM) {
        const std::string gives = "its header gives the format " + std::to_string(tag);
        // MPEG audio is read by the decoders, which find frames in any data: data of other samples is
        // refused.
        if (tag == kMpegLayer3 && DataBeginsWithNoMpegFrame(reader, chunk)) {
            throw RefusedByEveryReader(
                QK_X(msg::kWavEncoding),
                {gives, "wFormatTag", ", MPEG layer 3, where its data begins with no frame of it"});
        }
        throw RefusedHeaderField(
            QK_X(msg::kWavEncoding),
            {gives, "wFormatTag", ", where samples are read as they stand in format 1 (PCM)"});
    }
    if (const std::uint16_t channels = word(kChannels); channels != 1 && channels != 2) {
        // Sound of more channels than any that is mixed down to stereo is read by no other reader either.
        if (channels == 0 || channels > lpcm::kMostChannels) {
            throw RefusedByEveryReader(
                QK_X(msg::kWavChannels),
                {"its header gives " + std::to_string(channels) + " channels", "nChannels",
                 ", where sound that is mixed down may have " + std::to_string(lpcm::kMostChannels) +
                     " at most"});
        }
        QK_X::Throw(msg::kWavChannels);
    }
    if (rate < kLowestSoundRate || rate > kHighestSoundRate) {
        // No reader converts such a rate, where another one is converted to the disc's.
        throw RefusedByEveryReader(
            QK_X(msg::kWavSampleRate),
            {"its header gives a rate of " + std::to_string(rate) + " Hz", "nSamplesPerSec",
             ", where sound is converted from " + std::to_string(kLowestSoundRate) + " to " +
                 std::to_string(kHighestSoundRate) + " Hz"});
    }
    if (rate != kDVDSamplingRate && rate != kCDSamplingRate) QK_X::Throw(msg::kWavSampleRate);
    const std::string bits = "its header gives " + std::to_string(word(kBitsPerSample)) + " bits a sample";
    // Of no bits the decoders make no sound, or a sound track that no player reads.
    if (word(kBitsPerSample) == 0)
        throw RefusedByEveryReader(QK_X(msg::kWavSampleSize),
                                   {bits, "wBitsPerSample", ", where 1 to 32 belong"});
    if (word(kBitsPerSample) != 16 && word(kBitsPerSample) != 24) {
        throw RefusedHeaderField(QK_X(msg::kWavSampleSize), {bits, "wBitsPerSample"});
    }
    return {.sample_rate = static_cast<double>(rate),
            .bits_per_sample = word(kBitsPerSample),
            .channels = word(kChannels),
            .byte_order = std::endian::little};
}

/// An 80-bit IEEE 754 number, whose mantissa spells out its integer bit. The sign is ignored; an exponent of
/// all ones, which stands for an infinity or for no number, gives infinity.
double LoadExtended(const std::uint8_t* bytes) {
    constexpr int kExponentMask = 0x7FFF;
    constexpr int kBias = 16383;
    constexpr int kFractionBits = 63;
    const int exponent = (LoadBigEndian<std::uint16_t>(bytes) & kExponentMask) - kBias;
    return std::ldexp(static_cast<double>(LoadBigEndian<std::uint64_t>(bytes + 2)), exponent - kFractionBits);
}

/// A rate in a message, in whole digits where it has no fraction and up to ten figures.
std::string RateNamed(double rate) {
    if (!std::isfinite(rate)) return "a rate of infinity or of no number";
    std::array<char, 32> digits{};
    std::snprintf(digits.data(), digits.size(), "%.10g", rate);
    return "a rate of " + std::string(digits.data()) + " Hz";
}

/// Refuses values of the common chunk that no reader turns into sound: those that the format has not, and
/// a rate from which no sound is converted. The sample size of compressed sound is the coding's, whatever
/// the field gives.
void CheckAIFFCommon(const PCMFileFormat& format, bool compressed) {
    // Samples of 1 to 32 bits are stored in whole bytes.
    constexpr std::uint16_t kLargestSampleSize = 32;
    // However slow, a rate of whole hertz is converted: its sound is encoded as far as its title plays it.
    constexpr double kLowestRate = 1;
    const auto refuse = [](std::string gives, std::string field, std::string after) {
        throw RefusedByEveryReader(QK_X(msg::kAiffDamaged), {"its COMM chunk gives " + std::move(gives),
                                                             std::move(field), std::move(after)});
    };
    if (!compressed && (format.bits_per_sample == 0 || format.bits_per_sample > kLargestSampleSize)) {
        refuse(std::to_string(format.bits_per_sample) + " bits a sample", "sampleSize",
               ", where 1 to " + std::to_string(kLargestSampleSize) + " belong");
    }
    if (format.channels == 0 || format.channels > lpcm::kMostChannels) {
        refuse(std::to_string(format.channels) + " channels", "numChannels",
               ", where sound that is mixed down may have 1 to " + std::to_string(lpcm::kMostChannels));
    }
    if (!(format.sample_rate >= kLowestRate && format.sample_rate <= kHighestSoundRate)) {
        refuse(RateNamed(format.sample_rate), "sampleRate",
               ", where sound is converted from 1 to " + std::to_string(kHighestSoundRate) + " Hz");
    }
}

/// An AIFF-C coding that the decoders read, by its compression type. Types are matched whatever the case of
/// their letters, as the decoders match them.
struct AIFFCoding {
    const char* type;
    /// The bytes of a sample of a coding that stores its samples whole; 0 where they are the sample size's,
    /// and nothing for a coding of packets, whose sample frames have no size of their own.
    std::optional<std::int64_t> sample_bytes;
};

constexpr AIFFCoding kAIFFCodings[] = {
    {"NONE", 0},
    {"twos", 0},
    {"sowt", 0},
    {"raw ", 1},
    {"in24", 3},
    {"in32", 4},
    {"fl32", 4},
    {"fl64", 8},
    {"alaw", 1},
    {"ulaw", 1},
    {"ima4", std::nullopt},
    {"MAC3", std::nullopt},
    {"MAC6", std::nullopt},
    {"GSM ", std::nullopt},
    {"Qclp", std::nullopt},
    {"QDMC", std::nullopt},
    {"QDM2", std::nullopt},
    {"G722", std::nullopt},
    {"adp4", std::nullopt},
    {"sdx2", std::nullopt},
};

/// The AIFF-C coding of a compression type, or nothing where the decoders read none of that type.
const AIFFCoding* CodingOf(std::uint32_t type) {
    const std::string id = IdText(type);
    const auto found = std::ranges::find_if(
        kAIFFCodings, [&](const AIFFCoding& coding) { return StringUtils::EqualNoCase(coding.type, id); });
    return found == std::end(kAIFFCodings) ? nullptr : found;
}

/// Refuses an AIFF-C compression type that no decoder reads, naming those that are read.
void CheckAIFFCompression(std::uint32_t type) {
    if (CodingOf(type)) return;
    const std::string id = IdText(type);
    const std::string named = std::ranges::all_of(id, ascii::IsPrintable)
                                  ? '"' + id + '"'
                                  : StringPrintf("0x%08X", static_cast<unsigned>(type));
    std::vector<std::string> types;
    for (const AIFFCoding& coding : kAIFFCodings) {
        const std::string_view name(coding.type);
        types.emplace_back(name.substr(0, name.find_last_not_of(' ') + 1));
    }
    const std::string read = StringUtils::ListOf(types);
    throw RefusedByEveryReader(QK_X(msg::kAiffCoding),
                               {"its COMM chunk gives the compression type " + named, "compressionType",
                                ", where the types read are " + read});
}

/// What the common chunk gives, with the data size that its count of sample frames implies.
struct AIFFCommon {
    PCMFileFormat format;
    std::uint32_t sample_frames = 0;
    /// Of AIFF-C, where its common chunk gives its compression type.
    const AIFFCoding* coding = nullptr;

    /// The bytes of a sample frame; nothing where the sound is coded in packets or its coding is not given.
    std::optional<std::int64_t> FrameBytes(bool compressed) const {
        const auto whole = static_cast<std::int64_t>(format.BytesPerSample());
        if (!compressed) return whole * format.channels;
        if (!coding || !coding->sample_bytes) return std::nullopt;
        return (*coding->sample_bytes == 0 ? whole : *coding->sample_bytes) * format.channels;
    }
};

std::optional<AIFFCommon> ReadAIFFCommon(ChunkReader& reader, const Chunk& chunk, bool compressed) {
    enum Field { kChannels = 0, kSampleFrames = 2, kSampleSize = 6, kSampleRate = 8, kEnd = 18 };
    constexpr std::int64_t kCompressionEnd = kEnd + kIdSize;

    const auto body = reader.StartOf<kEnd>(chunk);
    if (!body) return std::nullopt;
    AIFFCommon common;
    PCMFileFormat& format = common.format;
    format.channels = LoadBigEndian<std::uint16_t>(body->data() + kChannels);
    format.bits_per_sample = LoadBigEndian<std::uint16_t>(body->data() + kSampleSize);
    format.sample_rate = LoadExtended(body->data() + kSampleRate);
    CheckAIFFCommon(format, compressed);
    if (compressed) {
        if (const auto type = reader.StartOf<kCompressionEnd>(chunk)) {
            const std::uint32_t id = LoadBigEndian<std::uint32_t>(type->data() + kEnd);
            CheckAIFFCompression(id);
            common.coding = CodingOf(id);
        }
    }
    common.sample_frames = LoadBigEndian<std::uint32_t>(body->data() + kSampleFrames);
    format.data_size = format.BytesPerSample() * format.channels * common.sample_frames;
    return common;
}

/// A sound chunk, whose samples begin at a stated offset after its offset and block size fields.
struct AIFFSound {
    Chunk chunk;
    std::uint32_t offset = 0;
    /// The bytes of the blocks that a writer aligns its sound to, whose last it may pad; 0 for none.
    std::uint32_t block_size = 0;
    static constexpr std::int64_t kFieldsSize = 8;

    std::int64_t Start() const { return chunk.body + kFieldsSize + offset; }
};

std::optional<AIFFSound> ReadAIFFSound(ChunkReader& reader, const Chunk& chunk) {
    const auto fields = reader.StartOf<AIFFSound::kFieldsSize>(chunk);
    if (!fields) return std::nullopt;
    return AIFFSound{chunk, LoadBigEndian<std::uint32_t>(fields->data()),
                     LoadBigEndian<std::uint32_t>(fields->data() + 4)};
}

/// The samples of a sound chunk, as far as the file holds them. A chunk that holds no whole sample frame of
/// the sound, or of compressed sound no byte, is refused: the decoders would make silence of it.
Chunk SamplesOf(ChunkReader& reader, const AIFFSound& sound, const PCMFileFormat& format, const Chunk& form,
                const DidedMessage& no_sound, bool compressed) {
    const auto frame =
        compressed ? std::int64_t{1} : static_cast<std::int64_t>(format.BytesPerSample() * format.channels);
    const std::int64_t end = std::min(sound.chunk.End(), reader.FileSize());
    if (end - sound.Start() >= frame) return {sound.chunk.id, sound.Start(), end - sound.Start()};
    if (form.End() > reader.FileSize() && sound.chunk.End() > reader.FileSize())
        RefuseEndBefore(reader, no_sound, sound.chunk, "");
    const std::string takes =
        compressed ? "" : " and a sample frame of its sound takes " + std::to_string(frame);
    if (sound.offset == 0) {
        throw RefusedByEveryReader(QK_X(msg::kAiffDamaged),
                                   ChunkSize("SSND chunk", sound.chunk.size,
                                             ", where its offset and block size take " +
                                                 std::to_string(AIFFSound::kFieldsSize) + takes));
    }
    const std::int64_t held = std::max<std::int64_t>(sound.chunk.size - AIFFSound::kFieldsSize, 0);
    throw RefusedByEveryReader(
        QK_X(msg::kAiffDamaged),
        {"its SSND chunk gives an offset of " + std::to_string(sound.offset) + " bytes", "offset",
         ", where the chunk holds " + std::to_string(held) + " after its offset and block size" +
             (takes.empty() ? "" : "," + takes)});
}

/// Refuses a count of sample frames that names fewer than the sound chunk holds, or more than it holds,
/// beyond a few or the padding of a block: the disc would lack the sound past the count, or the decoders
/// would pad it out with silence; either the count or the chunk's size is damaged. A count of no frames, as
/// a writer into a pipe leaves, is read as the sound chunk's by the decoders.
void CheckSampleFrames(ChunkReader& reader, const AIFFCommon& common, const AIFFSound& sound,
                       const Chunk& samples, bool compressed) {
    const auto frame = common.FrameBytes(compressed);
    if (!frame || *frame == 0 || common.sample_frames == 0) return;
    // A count a little past the sound, as of a last frame cut in two, loses nothing that is heard: up to a
    // hundredth of a second is taken as far as the sound goes.
    constexpr double kStrayCountSeconds = 0.01;
    const std::int64_t held = samples.size / *frame;
    const auto stray =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(common.format.sample_rate * kStrayCountSeconds));
    const std::int64_t count = common.sample_frames;
    const std::string gives =
        "its COMM chunk gives " + std::to_string(count) + (count == 1 ? " sample frame" : " sample frames");
    // Of a writer into a pipe, the sound goes on to the end of the file.
    const bool cut = sound.chunk.End() > reader.FileSize();
    if (count > held + stray && !(cut && sound.chunk.size >= kPlaceholderAIFFSize)) {
        throw RefusedByEveryReader(QK_X(cut ? msg::kAiffCutShort : msg::kAiffDamaged),
                                   {gives, "numSampleFrames",
                                    cut ? ", where the file ends after " + std::to_string(held) + " of them"
                                        : ", where its SSND chunk holds " + std::to_string(held)});
    }
    // A writer that aligns its sound to blocks may pad the last one past the count.
    const std::int64_t padded = std::max<std::int64_t>(stray, (sound.block_size + *frame - 1) / *frame);
    if (count < held - padded) {
        throw RefusedByEveryReader(
            QK_X(msg::kAiffDamaged),
            {gives, "numSampleFrames", ", where its SSND chunk holds " + std::to_string(held)});
    }
}

}  // namespace

PCMFileFormat ReadWAVHeader(rt_stream& file) {
    ChunkReader reader(file, std::endian::little);
    auto riff = reader.ChunkAt(0);
    if (!riff || riff->id != FourCC("RIFF") || !reader.HasForm(FourCC("WAVE")))
        QK_X::ThrowDVDErr(audio_status::kMalformedWav);
    if (riff->size == kUnknownSize) riff->size = reader.FileSize() - riff->body;

    std::optional<PCMFileFormat> format;
    // A format that another reader may take is refused once the file is known to hold its data chunk: one cut
    // short before that is read by none.
    std::exception_ptr refused_format;
    std::optional<Chunk> last;
    auto chunk = reader.ChunkAt(kFirstChunk);
    for (; chunk && chunk->id != FourCC("data"); last = chunk, chunk = reader.ChunkAt(chunk->Next())) {
        if (chunk->id != FourCC("fmt ")) continue;
        try {
            format = ReadWAVFormat(reader, *chunk);
        } catch (const RefusedByEveryReader&) {
            throw;
        } catch (const QK_X&) {
            if (!refused_format) refused_format = std::current_exception();
        }
    }
    if (!chunk) {
        RefuseEndBefore(reader, msg::kWavDamaged, last,
                        format || refused_format ? "data chunk" : "format and data chunks");
    }
    if (refused_format) std::rethrow_exception(refused_format);
    if (!format) QK_X::ThrowDVDErr(audio_status::kMalformedWav);
    if (chunk->size == kUnknownSize) {
        const auto frame = static_cast<std::int64_t>(format->BytesPerSample() * format->channels);
        const std::int64_t rest = std::max<std::int64_t>(riff->End() - chunk->body, 0);
        chunk->size = rest - rest % frame;
    }
    if (riff->End() > reader.FileSize() || chunk->End() > riff->End())
        QK_X::ThrowDVDErr(audio_status::kWavSizeBeyondFile);
    if (const auto frame = static_cast<std::int64_t>(format->BytesPerSample() * format->channels);
        chunk->size < frame) {
        throw RefusedByEveryReader(
            QK_X(msg::kWavDamaged),
            ChunkSize("data chunk", chunk->size,
                      ", where a sample frame of its sound takes " + std::to_string(frame)));
    }

    format->data_start = chunk->body;
    format->data_size = chunk->size;
    return *format;
}

PCMFileFormat ReadAIFFHeader(rt_stream& file) {
    ChunkReader reader(file, std::endian::big);
    auto form = reader.ChunkAt(0);
    if (!form || form->id != FourCC("FORM"))
        QK_X::ThrowDVDErr(mpeg_status::kBadData, "No FORM ID in AIFF file");
    const bool unknown_size = form->size == kUnknownAIFFSize;
    if (unknown_size) form->size = reader.FileSize() - form->body;
    constexpr auto kNoAIFF = DVDMessage(mpeg_status::kBadData, "No AIFF ID in AIFF file");
    // The decoders read AIFF-C, whose chunks are checked here all the same for what they would make no sound
    // of.
    const bool compressed = reader.HasForm(FourCC("AIFC"));
    if (!compressed && !reader.HasForm(FourCC("AIFF"))) QK_X::ThrowDVDErr(kNoAIFF);

    constexpr auto kNoCommon = DVDMessage(mpeg_status::kBadData, "No COMM chunk in AIFF file");
    constexpr auto kNoSound = DVDMessage(mpeg_status::kBadData, "No SSND chunk in AIFF file");

    std::optional<AIFFCommon> common;
    std::optional<AIFFSound> sound;
    std::optional<Chunk> last;
    bool has_common = false;
    bool has_sound = false;
    auto chunk = reader.ChunkAt(kFirstChunk);
    for (; chunk; last = chunk, chunk = reader.ChunkAt(chunk->Next())) {
        has_common |= chunk->id == FourCC("COMM");
        has_sound |= chunk->id == FourCC("SSND");
        // The sound chunk of a form of no size goes on to the end of the file where it gives none either.
        if (unknown_size && chunk->id == FourCC("SSND") && chunk->size == kUnknownAIFFSize)
            chunk->size = form->End() - chunk->body;
        if (chunk->End() > form->End()) break;
        if (chunk->id == FourCC("COMM")) common = ReadAIFFCommon(reader, *chunk, compressed);
        if (chunk->id == FourCC("SSND")) sound = ReadAIFFSound(reader, *chunk);
    }
    if (compressed && (!common || !sound)) QK_X::ThrowDVDErr(kNoAIFF);
    // Where the form goes on past the end of the file, a chunk that it needs is cut short or missing, and no
    // reader takes the file.
    if ((!common || !sound) && form->End() > reader.FileSize()) {
        const bool common_missing = !common && !has_common;
        const bool sound_missing = !sound && !has_sound;
        const char* const missing = common_missing && sound_missing ? "COMM and SSND chunks"
                                    : common_missing                ? "COMM chunk"
                                    : sound_missing                 ? "SSND chunk"
                                                                    : "";
        RefuseEndBefore(reader, common ? kNoSound : kNoCommon, chunk ? chunk : last, missing);
    }
    if (!common) QK_X::ThrowDVDErr(kNoCommon);
    if (!sound) QK_X::ThrowDVDErr(kNoSound);

    const Chunk samples = SamplesOf(reader, *sound, common->format, *form, kNoSound, compressed);
    CheckSampleFrames(reader, *common, *sound, samples, compressed);
    if (compressed) QK_X::ThrowDVDErr(kNoAIFF);
    PCMFileFormat format = common->format;
    format.data_start = samples.body;
    // A writer into a pipe counts no frames: its sound is the whole frames that the file holds.
    const auto frame = static_cast<std::int64_t>(format.BytesPerSample() * format.channels);
    if (unknown_size && common->sample_frames == 0) format.data_size = samples.size - samples.size % frame;
    format.data_size = std::min(format.data_size, samples.size);
    return format;
}

PCMFileFormat ReadAIFFHeader(const std::string& path) {
    universal_file_rt_stream file(path, universal_file_rt_stream::kRead);
    return ReadAIFFHeader(file);
}
