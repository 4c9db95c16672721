#include "mpegparse/audio/pcm_file_header.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/errors/qk_x.h"
#include "core/errors/refused_by_every_reader.h"
#include "core/errors/refused_header_field.h"
#include "core/errors/wav_messages.h"
#include "core/media/audio_formats.h"
#include "core/util/ascii.h"
#include "core/util/byte_order.h"
#include "core/util/four_cc.h"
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

/// A chunk's name in a message: its id where that is printable, and where it begins.
std::string ChunkNamed(const Chunk& chunk) {
    std::string id;
    for (int shift = 24; shift >= 0; shift -= 8) id += static_cast<char>(chunk.id >> shift & 0xFF);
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

/// With the data size that the count of sample frames implies.
std::optional<PCMFileFormat> ReadAIFFCommon(ChunkReader& reader, const Chunk& chunk, bool compressed) {
    enum Field { kChannels = 0, kSampleFrames = 2, kSampleSize = 6, kSampleRate = 8, kEnd = 18 };

    const auto body = reader.StartOf<kEnd>(chunk);
    if (!body) return std::nullopt;
    PCMFileFormat format;
    format.channels = LoadBigEndian<std::uint16_t>(body->data() + kChannels);
    format.bits_per_sample = LoadBigEndian<std::uint16_t>(body->data() + kSampleSize);
    format.sample_rate = LoadExtended(body->data() + kSampleRate);
    CheckAIFFCommon(format, compressed);
    format.data_size = format.BytesPerSample() * format.channels *
                       LoadBigEndian<std::uint32_t>(body->data() + kSampleFrames);
    return format;
}

/// A sound chunk, whose samples begin at a stated offset after its offset and block size fields.
struct AIFFSound {
    Chunk chunk;
    std::uint32_t offset = 0;
    static constexpr std::int64_t kFieldsSize = 8;

    std::int64_t Start() const { return chunk.body + kFieldsSize + offset; }
};

std::optional<AIFFSound> ReadAIFFSound(ChunkReader& reader, const Chunk& chunk) {
    const auto fields = reader.StartOf<AIFFSound::kFieldsSize>(chunk);
    if (!fields) return std::nullopt;
    return AIFFSound{chunk, LoadBigEndian<std::uint32_t>(fields->data())};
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
    const auto form = reader.ChunkAt(0);
    if (!form || form->id != FourCC("FORM"))
        QK_X::ThrowDVDErr(mpeg_status::kBadData, "No FORM ID in AIFF file");
    constexpr auto kNoAIFF = DVDMessage(mpeg_status::kBadData, "No AIFF ID in AIFF file");
    // The decoders read AIFF-C, whose chunks are checked here all the same for what they would make no sound
    // of.
    const bool compressed = reader.HasForm(FourCC("AIFC"));
    if (!compressed && !reader.HasForm(FourCC("AIFF"))) QK_X::ThrowDVDErr(kNoAIFF);

    constexpr auto kNoCommon = DVDMessage(mpeg_status::kBadData, "No COMM chunk in AIFF file");
    constexpr auto kNoSound = DVDMessage(mpeg_status::kBadData, "No SSND chunk in AIFF file");

    std::optional<PCMFileFormat> format;
    std::optional<AIFFSound> sound;
    std::optional<Chunk> last;
    bool has_common = false;
    bool has_sound = false;
    auto chunk = reader.ChunkAt(kFirstChunk);
    for (; chunk; last = chunk, chunk = reader.ChunkAt(chunk->Next())) {
        has_common |= chunk->id == FourCC("COMM");
        has_sound |= chunk->id == FourCC("SSND");
        if (chunk->End() > form->End()) break;
        if (chunk->id == FourCC("COMM")) format = ReadAIFFCommon(reader, *chunk, compressed);
        if (chunk->id == FourCC("SSND")) sound = ReadAIFFSound(reader, *chunk);
    }
    if (compressed && (!format || !sound)) QK_X::ThrowDVDErr(kNoAIFF);
    // Where the form goes on past the end of the file, a chunk that it needs is cut short or missing, and no
    // reader takes the file.
    if ((!format || !sound) && form->End() > reader.FileSize()) {
        const bool common_missing = !format && !has_common;
        const bool sound_missing = !sound && !has_sound;
        const char* const missing = common_missing && sound_missing ? "COMM and SSND chunks"
                                    : common_missing                ? "COMM chunk"
                                    : sound_missing                 ? "SSND chunk"
                                                                    : "";
        RefuseEndBefore(reader, format ? kNoSound : kNoCommon, chunk ? chunk : last, missing);
    }
    if (!format) QK_X::ThrowDVDErr(kNoCommon);
    if (!sound) QK_X::ThrowDVDErr(kNoSound);

    const Chunk samples = SamplesOf(reader, *sound, *format, *form, kNoSound, compressed);
    if (compressed) QK_X::ThrowDVDErr(kNoAIFF);
    format->data_start = samples.body;
    format->data_size = std::min(format->data_size, samples.size);
    return *format;
}

PCMFileFormat ReadAIFFHeader(const std::string& path) {
    universal_file_rt_stream file(path, universal_file_rt_stream::kRead);
    return ReadAIFFHeader(file);
}
