// The chunks of an AVI file, walked for the first that is damaged.
//
// An AVI file is a RIFF form of "AVI " (a file past 1 GB goes on in forms of "AVIX"): chunks of a
// four-character ID, a 32-bit little-endian size and their data, padded to an even length; a "LIST" opens
// its data with its type and holds chunks. The form holds the header list "hdrl" (the main header "avih",
// then a list "strl" for each stream: its header "strh", its format "strf" and perhaps its index "indx"),
// the movie data "movi", and perhaps the index "idx1" of the chunks of "movi".

#include "platform/media/avi_chunks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/audio_formats.h"
#include "platform/media/byte_window.h"
#include "platform/media/dv_frames.h"

namespace platform::media {
namespace {

constexpr std::uint64_t kHeader = 8;
constexpr std::uint64_t kTypeBytes = 4;
constexpr std::uint64_t kListHeader = kHeader + kTypeBytes;
// What a writer that cannot seek back, as one into a pipe, leaves in the size of its form and its movie
// data: they go on to the end of the file.
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;
constexpr int kDeepest = 8;
// More chunks than a film of hours holds: the chunks past them are not walked, nor the index checked
// against them.
constexpr std::size_t kMostChunks = std::size_t{1} << 20;

// The least sizes of the headers, as the format gives them: an "avih" of 56 bytes; an "strh" of 48 before
// its frame's rectangle, which old writers leave out; a BITMAPINFOHEADER of 40; a WAVEFORMAT of 14, whose
// bits a sample follow in 2 more.
constexpr std::uint64_t kMainHeader = 56;
constexpr std::uint64_t kStreamHeader = 48;
constexpr std::uint64_t kPictureFormat = 40;
constexpr std::uint64_t kSoundFormat = 14;
constexpr std::uint64_t kSoundFormatWithBits = 16;
// An entry of "idx1": its chunk's ID, flags, offset and length; of a super index "indx": an index chunk's
// 64-bit offset, its size and its length. An index of either kind opens with 24 bytes: the 32-bit words of
// an entry, its subtype and type, its count of entries and its stream's chunk ID; the standard index of
// chunks ("ix00") then gives the 64-bit base of its entries' offsets, each entry an offset and a size.
constexpr std::uint64_t kIndexEntry = 16;
constexpr std::uint64_t kSuperIndexHead = 24;
constexpr std::uint8_t kIndexOfIndexes = 0;
constexpr std::uint8_t kIndexOfChunks = 1;
constexpr std::uint64_t kStandardIndexEntry = 8;
// The high bit of a standard index entry's size marks a chunk that is no key frame.
constexpr std::uint32_t kNotKeyFrame = 0x80000000;
// The standard indexes checked: a super index of a film of hours gives some hundreds.
constexpr std::size_t kMostStandardIndexes = 4096;

// Formats of sound whose samples stand as they are, which the format chunk alone describes.
constexpr std::uint16_t kPcm = 0x0001;
constexpr std::uint16_t kFloat = 0x0003;
constexpr std::uint16_t kExtensible = 0xFFFE;
// The sound of other formats carries its own channels, which its decoder reads; the readers still refuse
// a stream whose format gives more than 512. AC-3 is read from its own frames alone, whatever this gives.
constexpr std::uint16_t kAc3 = 0x2000;
constexpr std::uint32_t kMostChannelsGiven = 512;
// Pictures stored as they stand, of the depths that a bitmap may have.
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kUncompressedBits[] = {1, 4, 8, 16, 24, 32};
// The disc's clock ticks 90,000 times a second in 33 bits: no picture is shorter than a tick, nor a
// stream longer than the clock counts.
constexpr double kClockRate = 90'000.0;
constexpr double kLongestStream = 8'589'934'592.0 / kClockRate;

using Id = std::array<char, 4>;

constexpr Id IdOf(std::string_view text) { return {text[0], text[1], text[2], text[3]}; }

constexpr Id kRiff = IdOf("RIFF");
constexpr Id kList = IdOf("LIST");
constexpr Id kAviForm = IdOf("AVI ");
constexpr Id kAvixForm = IdOf("AVIX");

std::uint32_t Little(std::span<const std::uint8_t> bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

std::string Text(const Id& id) { return std::string(id.begin(), id.end()); }

bool Printable(const Id& id) {
    return std::ranges::all_of(id, [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::string Bytes(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

/// A chunk as its header gives it.
struct Chunk {
    std::uint64_t at = 0;
    Id id{};
    std::uint64_t size = 0;
    Id type{};  ///< A list's or form's type.
    bool list = false;

    std::uint64_t Data() const { return at + (list ? kListHeader : kHeader); }
    std::uint64_t End() const { return at + kHeader + size; }
    std::uint64_t Next() const { return End() + (size & 1); }

    /// In the words of a refusal: `"strf" chunk at byte 164`, `"movi" list at byte 9970`.
    std::string Name() const {
        const std::string where = " at byte " + std::to_string(at);
        if (id == kRiff && Printable(type)) return "RIFF form \"" + Text(type) + "\"" + where;
        if (list && Printable(type)) return "\"" + Text(type) + "\" list" + where;
        if (Printable(id)) return "\"" + Text(id) + "\" chunk" + where;
        return "chunk" + where;
    }

    std::string Named() const { return "its " + Name(); }
};

/// What a stream's header gives of its rate and length, and what its format gives of its sound.
struct StreamHeader {
    Chunk chunk;
    Id kind{};
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;
    std::uint32_t sample_size = 0;  ///< The bytes of a block, where they are all of one size; else 0.
    /// What the movie data holds of the stream: its chunks, and their bytes.
    std::uint64_t chunks = 0;
    std::uint64_t bytes = 0;
    /// Of pictures stored as they stand: the bytes of each, with and without their rows padded to 4 bytes,
    /// and their size in words; and the first picture's chunk.
    std::uint64_t picture_bytes = 0;
    std::uint64_t padded_picture_bytes = 0;
    std::string picture_size;
    Chunk format;
    std::optional<Chunk> first_picture;

    const char* Units() const { return kind == IdOf("vids") ? "pictures" : "blocks"; }
    /// Its pictures or its blocks of sound, as many as the movie data holds.
    std::uint64_t Count() const { return sample_size > 0 ? bytes / sample_size : chunks; }
};

/// A standard index that an entry of a super index gives.
struct StandardIndex {
    Chunk super;
    std::uint32_t entry = 0;  ///< From 1.
    std::uint64_t at = 0;
};

class ChunkWalk {
public:
    explicit ChunkWalk(MediaInput& input)
        : window_(input), file_size_(std::max<std::int64_t>(input.Size(), 0)) {}

    std::optional<HeaderFieldFault> Run() {
        std::array<std::uint8_t, kListHeader> head{};
        if (window_.Read(0, head) < head.size() || !std::equal(kRiff.begin(), kRiff.end(), head.begin()) ||
            !std::equal(kAviForm.begin(), kAviForm.end(), head.begin() + kHeader))
            return std::nullopt;
        for (std::uint64_t at = 0; at < file_size_ && !Ended();) {
            std::optional<Chunk> chunk = ChunkAt(at, file_size_, nullptr);
            if (!chunk) break;
            if (at > 0 && (chunk->id != kRiff || chunk->type != kAvixForm)) {
                Fail({chunk->Named() + " follows the end of the file's RIFF form", "ckID",
                      ", where only a RIFF form of \"AVIX\" may follow it"});
                break;
            }
            Form(*chunk);
            at = chunk->Next();
        }
        if (!Ended()) CheckStreams();
        if (!Ended()) CheckIndex();
        if (!Ended()) CheckStandardIndexes();
        return fault_;
    }

private:
    bool Ended() const { return fault_.has_value() || window_.Stopped(); }

    void Fail(HeaderFieldFault fault) {
        if (!fault_) fault_ = std::move(fault);
    }

    std::string FileEnds() const { return "the file ends after " + Bytes(file_size_) + ": "; }

    /// A size that runs past the end of the file, which is cut there.
    HeaderFieldFault FileEndsAt(const std::string& part, std::uint64_t size, std::string field,
                                std::string after) const {
        HeaderFieldFault fault = GivenSize(part, size, std::move(field), std::move(after));
        fault.gives = FileEnds() + fault.gives;
        return fault;
    }

    /// Reads the header of the chunk at `at` within `end`, which `holder` holds (the file where none);
    /// nothing, and the fault where there is one, where it is cut, too small for its list's type or runs
    /// past `end`.
    std::optional<Chunk> ChunkAt(std::uint64_t at, std::uint64_t end, const Chunk* holder) {
        std::array<std::uint8_t, kListHeader> head{};
        const std::size_t read = window_.Read(at, std::span(head).first(std::min(end - at, kListHeader)));
        const bool cut = end == file_size_ && read < (IsListId(head) ? kListHeader : kHeader);
        if (cut && !window_.Stopped()) {
            Fail({FileEnds() + "its chunk at byte " + std::to_string(at) + " is cut in its header",
                  "ckID, ckSize",
                  ", where the file holds " + Bytes(read) + " of its " +
                      std::to_string(IsListId(head) ? 12 : 8)});
            return std::nullopt;
        }
        if (read < kHeader) return std::nullopt;
        Chunk chunk;
        chunk.at = at;
        std::copy_n(head.begin(), 4, reinterpret_cast<std::uint8_t*>(chunk.id.data()));
        const std::uint32_t size = Little(std::span(head).subspan(4, 4));
        chunk.size = size;
        chunk.list = chunk.id == kRiff || chunk.id == kList;
        if (chunk.list) {
            if (read < kListHeader || size < kTypeBytes) {
                Fail(GivenSize(chunk.Name(), size, "ckSize", ", where a list holds its type in 4 at least"));
                return std::nullopt;
            }
            std::copy_n(head.begin() + kHeader, 4, reinterpret_cast<std::uint8_t*>(chunk.type.data()));
        }
        const bool to_the_end = size == kUnknownSize && (chunk.id == kRiff || IsMovie(chunk));
        if (to_the_end) chunk.size = end - at - kHeader;
        if (chunk.End() <= end) return chunk;
        if (end == file_size_) {
            // A list cut short is walked up to the end of the file, where its chunks tell the cut.
            if (chunk.list) return chunk;
            Fail(FileEndsAt(chunk.Name(), size, "ckSize",
                            ", where the file holds " + std::to_string(end - (at + kHeader)) + " of them"));
        } else if (holder->id == kRiff && chunk.End() <= file_size_) {
            // A form that ends within its own chunks gives the size that is wrong.
            Fail(GivenSize(holder->Name(), holder->size, "ckSize",
                           ", where its chunks run on to byte " + std::to_string(chunk.End())));
        } else {
            Fail(GivenSize(
                chunk.Name(), size, "ckSize",
                ", where " + holder->Named() + " holds " + std::to_string(end - (at + kHeader)) + " more"));
        }
        return std::nullopt;
    }

    static bool IsListId(std::span<const std::uint8_t> head) {
        const auto is = [&](const Id& id) { return std::equal(id.begin(), id.end(), head.begin()); };
        return is(kRiff) || is(kList);
    }

    static bool IsMovie(const Chunk& chunk) { return chunk.id == kList && chunk.type == IdOf("movi"); }

    std::uint64_t EndOf(const Chunk& chunk) const { return std::min<std::uint64_t>(chunk.End(), file_size_); }

    /// The chunks of a list from its first to its end, each handed to `visit`.
    template <typename Visit>
    void Children(const Chunk& list, Visit&& visit) {
        const std::uint64_t end = EndOf(list);
        for (std::uint64_t at = list.Data(); at < end && !Ended();) {
            // A list's last pad byte, or a few left over by a writer, hold no chunk.
            if (end - at < kHeader && end < file_size_) break;
            if (++walked_ > kMostChunks) break;
            const std::optional<Chunk> chunk = ChunkAt(at, end, &list);
            if (!chunk) break;
            visit(*chunk);
            at = chunk->Next();
        }
        if (!Ended() && list.End() > file_size_)
            Fail(FileEndsAt(
                list.Name(), list.size, "ckSize",
                ", where the file holds " + std::to_string(file_size_ - (list.at + kHeader)) + " of them"));
    }

    /// Walks a list's chunks for their sizes alone.
    void Sizes(const Chunk& list, int depth) {
        Children(list, [&](const Chunk& chunk) {
            if (chunk.list && depth < kDeepest) Sizes(chunk, depth + 1);
        });
    }

    void Form(const Chunk& form) {
        bool first = true;
        Children(form, [&](const Chunk& chunk) {
            if (form.type == kAviForm && first && !(chunk.id == kList && chunk.type == IdOf("hdrl")))
                return Fail({chunk.Named() + " opens the file's form",
                             chunk.id == kList ? "listType" : "ckID",
                             ", where an AVI file opens with the \"LIST\" of its headers, \"hdrl\""});
            first = false;
            if (chunk.id == kList && chunk.type == IdOf("hdrl")) return Headers(chunk);
            if (IsMovie(chunk)) return Movie(chunk, form.type == kAviForm);
            if (chunk.id == IdOf("idx1") && form.type == kAviForm) index_ = chunk;
            if (chunk.list) Sizes(chunk, 1);
        });
    }

    void Headers(const Chunk& list) {
        bool main = false;
        Children(list, [&](const Chunk& chunk) {
            if (chunk.id == IdOf("avih")) {
                main = true;
                if (chunk.size < kMainHeader)
                    Fail(GivenSize(chunk.Name(), chunk.size, "ckSize",
                                   ", where the main header holds " + std::to_string(kMainHeader)));
            } else if (chunk.id == kList && chunk.type == IdOf("strl")) {
                Stream(chunk);
            } else if (chunk.list) {
                Sizes(chunk, 2);
            }
        });
        if (!main && !Ended())
            Fail({list.Named() + " holds no \"avih\" chunk", "ckID",
                  ", where it holds the file's main header"});
    }

    /// A stream's list: its header, then its format, and perhaps its index.
    void Stream(const Chunk& list) {
        bool header = false;
        bool format = false;
        Children(list, [&](const Chunk& chunk) {
            if (chunk.id == IdOf("strh")) {
                const std::optional<StreamHeader> given = StreamHeaderOf(chunk);
                header = given.has_value();
                if (given) streams_.push_back(*given);
            } else if (chunk.id == IdOf("strf") && header) {
                format = true;
                Format(streams_.back(), chunk);
            } else if (chunk.id == IdOf("indx")) {
                SuperIndex(chunk);
            }
        });
        if (Ended()) return;
        if (!header)
            return Fail({list.Named() + " holds no \"strh\" chunk", "ckID",
                         ", where a stream's list opens with its header"});
        if (!format)
            Fail({list.Named() + " holds no \"strf\" chunk after its \"strh\"", "ckID",
                  ", where a stream's format follows its header"});
    }

    template <std::size_t Count>
    std::optional<std::array<std::uint8_t, Count>> Start(const Chunk& chunk) {
        std::array<std::uint8_t, Count> bytes{};
        if (window_.Read(chunk.Data(), bytes) < Count) return std::nullopt;
        return bytes;
    }

    std::optional<StreamHeader> StreamHeaderOf(const Chunk& chunk) {
        if (chunk.size < kStreamHeader) {
            Fail(GivenSize(chunk.Name(), chunk.size, "ckSize",
                           ", where a stream's header holds " + std::to_string(kStreamHeader) + " at least"));
            return std::nullopt;
        }
        const auto bytes = Start<kStreamHeader>(chunk);
        if (!bytes) return std::nullopt;
        StreamHeader header{.chunk = chunk};
        std::copy_n(bytes->begin(), 4, reinterpret_cast<std::uint8_t*>(header.kind.data()));
        header.scale = Little(std::span(*bytes).subspan(20, 4));
        header.rate = Little(std::span(*bytes).subspan(24, 4));
        header.sample_size = Little(std::span(*bytes).subspan(44, 4));
        return header;
    }

    void Format(StreamHeader& header, const Chunk& chunk) {
        if (header.kind == IdOf("vids")) return PictureFormat(header, chunk);
        if (header.kind != IdOf("auds")) return;
        if (chunk.size < kSoundFormat)
            return Fail(
                GivenSize(chunk.Name(), chunk.size, "ckSize",
                          ", where a sound's format holds " + std::to_string(kSoundFormat) + " at least"));
        const auto bytes = Start<kSoundFormat>(chunk);
        if (!bytes) return;
        const auto word = [&](std::size_t at) { return Little(std::span(*bytes).subspan(at, 2)); };
        const std::uint32_t tag = word(0);
        const std::uint32_t channels = word(2);
        const std::uint32_t sample_rate = Little(std::span(*bytes).subspan(4, 4));
        const std::uint32_t bytes_a_second = Little(std::span(*bytes).subspan(8, 4));
        const std::string gives = chunk.Named() + " gives ";
        if (sample_rate < kLowestSoundRate)
            return Fail({gives + "a rate of " + std::to_string(sample_rate) + " Hz", "nSamplesPerSec",
                         ", where sound has " + std::to_string(kLowestSoundRate) + " Hz at least"});
        // The samples of PCM are read by what this chunk gives alone; other formats carry their own.
        if (tag == kPcm || tag == kFloat || tag == kExtensible) {
            if (channels == 0 || channels > lpcm::kMostChannels)
                return Fail({gives + std::to_string(channels) + (channels == 1 ? " channel" : " channels"),
                             "nChannels",
                             ", where sound that is mixed down may have 1 to " +
                                 std::to_string(lpcm::kMostChannels)});
            std::array<std::uint8_t, 2> bits{};
            if (chunk.size >= kSoundFormatWithBits && window_.Read(chunk.Data() + kSoundFormat, bits) == 2 &&
                Little(bits) == 0)
                return Fail({gives + "0 bits a sample", "wBitsPerSample", ", where 1 to 32 belong"});
        } else if (tag != kAc3 && channels > kMostChannelsGiven) {
            return Fail({gives + std::to_string(channels) + " channels", "nChannels",
                         ", where the format of a sound that carries its own may give " +
                             std::to_string(kMostChannelsGiven) + " at most"});
        }
        // A block of sound holds a sample or a byte at least.
        const double rate = Rate(header);
        const std::uint32_t most = std::max(sample_rate, bytes_a_second);
        if (rate > most)
            return Fail({RateGiven(header, "blocks"), "dwRate",
                         ", where sound of " + std::to_string(sample_rate) + " Hz and " +
                             std::to_string(bytes_a_second) + " bytes a second has " + std::to_string(most) +
                             " at most"});
    }

    void PictureFormat(StreamHeader& header, const Chunk& chunk) {
        if (chunk.size < kPictureFormat)
            return Fail(GivenSize(chunk.Name(), chunk.size, "ckSize",
                                  ", where a picture's format holds " + std::to_string(kPictureFormat)));
        if (Rate(header) > kClockRate)
            return Fail({RateGiven(header, "pictures"), "dwRate",
                         ", where a picture lasts one tick of a disc's 90 kHz clock at least"});
        const auto bytes = Start<kPictureFormat>(chunk);
        // Only pictures stored as they stand (BI_RGB) are described by this chunk alone.
        if (!bytes || Little(std::span(*bytes).subspan(16, 4)) != kUncompressed) return;
        const auto width = static_cast<std::int32_t>(Little(std::span(*bytes).subspan(4, 4)));
        const auto height = static_cast<std::int32_t>(Little(std::span(*bytes).subspan(8, 4)));
        const std::uint32_t bits = Little(std::span(*bytes).subspan(14, 2));
        const std::string gives = chunk.Named() + " gives ";
        if (width <= 0)
            return Fail({gives + "a width of " + std::to_string(width) + " pixels", "biWidth",
                         ", where a picture stored as it stands is 1 pixel wide at least"});
        if (height == 0)
            return Fail({gives + "a height of 0 pixels", "biHeight",
                         ", where a picture stored as it stands has 1 row at least"});
        if (std::ranges::find(kUncompressedBits, bits) == std::end(kUncompressedBits))
            return Fail({gives + std::to_string(bits) + " bits a pixel", "biBitCount",
                         ", where a picture stored as it stands has 1, 4, 8, 16, 24 or 32"});
        const std::uint64_t row = (std::uint64_t(width) * bits + 7) / 8;
        header.picture_bytes = row * static_cast<std::uint64_t>(std::abs(std::int64_t{height}));
        header.padded_picture_bytes =
            (row + 3) / 4 * 4 * static_cast<std::uint64_t>(std::abs(std::int64_t{height}));
        header.format = chunk;
        header.picture_size = std::to_string(width) + " x " + std::to_string(std::abs(std::int64_t{height})) +
                              " pixels of " + std::to_string(bits) + " bits";
    }

    /// The rate that a stream's header gives, in its units a second; 0 where it gives none, as the
    /// readers then take the rate from the stream itself.
    static double Rate(const StreamHeader& header) {
        if (header.rate == 0 || header.scale == 0) return 0.0;
        return static_cast<double>(header.rate) / header.scale;
    }

    static std::string RateGiven(const StreamHeader& header, const std::string& units) {
        return header.chunk.Named() + " gives a rate of " + std::to_string(header.rate) + "/" +
               std::to_string(header.scale) + " " + units + " a second";
    }

    /// The streams against what the movie data holds of them: pictures stored as they stand whose first is
    /// not of the size that their format gives, and a rate that would make a stream last longer than a
    /// disc's clock counts. The length that a stream's header gives is not checked, as a writer into a
    /// pipe leaves a guess there.
    void CheckStreams() {
        for (const StreamHeader& stream : streams_) {
            const double rate = Rate(stream);
            if (stream.picture_bytes > 0 && stream.first_picture &&
                stream.first_picture->size != stream.picture_bytes &&
                stream.first_picture->size != stream.padded_picture_bytes)
                return Fail({stream.format.Named() + " gives pictures of " + stream.picture_size,
                             "biWidth, biHeight",
                             ", where the first of them, the " + stream.first_picture->Name() + ", holds " +
                                 Bytes(stream.first_picture->size)});
            if (stream.kind == IdOf("vids") && stream.first_picture) {
                const Chunk& first = *stream.first_picture;
                if (std::optional<HeaderFieldFault> fault =
                        FindDvChunkDamage(window_, first.Data(), first.size, first.Name()))
                    return Fail(std::move(*fault));
            }
            if (rate <= 0.0) continue;
            const double seconds = static_cast<double>(stream.Count()) / rate;
            if (seconds > kLongestStream)
                return Fail({RateGiven(stream, stream.Units()), "dwScale",
                             ", where its " + std::to_string(stream.Count()) + " " + stream.Units() +
                                 " would last " + std::to_string(static_cast<std::uint64_t>(seconds)) +
                                 " s, and a disc's clock counts " +
                                 std::to_string(static_cast<std::uint64_t>(kLongestStream)) + " s at most"});
        }
    }

    /// An OpenDML super index: its entries, each an index chunk's place in the file.
    void SuperIndex(const Chunk& chunk) {
        const auto head = Start<kSuperIndexHead>(chunk);
        if (chunk.size < kSuperIndexHead || !head)
            return Fail(GivenSize(chunk.Name(), chunk.size, "ckSize",
                                  ", where an index holds " + std::to_string(kSuperIndexHead) + " at least"));
        const std::uint64_t entry_bytes = 4 * Little(std::span(*head).first(2));
        const std::uint32_t count = Little(std::span(*head).subspan(4, 4));
        const std::uint64_t held = entry_bytes == 0 ? 0 : (chunk.size - kSuperIndexHead) / entry_bytes;
        if (count > held)
            return Fail(
                {chunk.Named() + " gives " + std::to_string(count) + (count == 1 ? " entry" : " entries"),
                 "nEntriesInUse", ", where the chunk holds " + std::to_string(held)});
        // An index of indexes gives each index chunk's 64-bit offset and size.
        if (head->at(3) != kIndexOfIndexes || entry_bytes < kIndexEntry) return;
        for (std::uint32_t entry = 0; entry < count && !Ended(); ++entry) {
            std::array<std::uint8_t, 12> bytes{};
            if (window_.Read(chunk.Data() + kSuperIndexHead + entry * entry_bytes, bytes) < bytes.size())
                return;
            const std::uint64_t at = Little(std::span(bytes).first(4)) |
                                     std::uint64_t{Little(std::span(bytes).subspan(4, 4))} << 32;
            const std::uint32_t size = Little(std::span(bytes).subspan(8, 4));
            if (at + size > file_size_)
                Fail({chunk.Named() + " gives index " + std::to_string(entry + 1) + " of " + Bytes(size) +
                          " at byte " + std::to_string(at),
                      "qwOffset", ", where the file holds " + Bytes(file_size_)});
            else if (standard_indexes_.size() < kMostStandardIndexes)
                standard_indexes_.push_back({chunk, entry + 1, at});
        }
    }

    /// The movie data: its chunks are kept, for the indexes to be checked against, with those of the lists
    /// ("rec ") that group them.
    void Movie(const Chunk& list, bool first_form, int depth = 0) {
        if (first_form && !movie_) movie_ = list;
        Children(list, [&](const Chunk& chunk) {
            if (chunks_.size() < kMostChunks) chunks_.push_back(chunk);
            if (chunk.list) {
                if (depth < kDeepest) Movie(chunk, first_form, depth + 1);
                return;
            }
            // A change of a picture's palette ("##pc") is no picture.
            const std::optional<std::size_t> stream = StreamOf(chunk.id);
            if (!stream || (chunk.id[2] == 'p' && chunk.id[3] == 'c')) return;
            StreamHeader& header = streams_[*stream];
            ++header.chunks;
            header.bytes += chunk.size;
            if (!header.first_picture && chunk.size > 0) header.first_picture = chunk;
        });
    }

    /// Each entry of "idx1" names a chunk of the movie data by its ID, its offset and its length: from the
    /// "movi" of the list, as most writers give it, or from the start of the file.
    void CheckIndex() {
        if (!index_ || !movie_) return;
        const std::uint64_t first = movie_->Data();
        const std::uint64_t end = EndOf(*movie_);
        const std::uint64_t entries = index_->size / kIndexEntry;
        std::optional<std::uint64_t> base;
        const std::string named = index_->Named();
        const std::string within = ", where its \"movi\" list holds chunks from byte " +
                                   std::to_string(first) + " to byte " + std::to_string(end);
        for (std::uint64_t entry = 0; entry < entries && !Ended(); ++entry) {
            std::array<std::uint8_t, kIndexEntry> bytes{};
            if (window_.Read(index_->Data() + entry * kIndexEntry, bytes) < bytes.size()) return;
            Id id{};
            std::copy_n(bytes.begin(), 4, reinterpret_cast<std::uint8_t*>(id.data()));
            // The readers pass over an entry that names no stream's chunk, nor a list of them.
            if (!StreamOf(id) && id != IdOf("rec ")) continue;
            const std::uint64_t offset = Little(std::span(bytes).subspan(8, 4));
            const std::uint64_t length = Little(std::span(bytes).subspan(12, 4));
            if (!base)
                base = Found(movie_->at + kHeader + offset) || !Found(offset) ? movie_->at + kHeader : 0;
            const std::uint64_t at = *base + offset;
            const std::string entry_named = named + " gives chunk " + std::to_string(entry + 1) + " (\"" +
                                            (Printable(id) ? Text(id) : "?") + "\")";
            if (at < first || at + kHeader + length > end)
                return Fail({entry_named + " at byte " + std::to_string(at) + ", of " + Bytes(length),
                             at < first || at >= end ? "dwChunkOffset" : "dwChunkLength", within});
            if (chunks_.empty() || at > chunks_.back().at) continue;
            const Chunk* chunk = Found(at);
            if (!chunk)
                return Fail({entry_named + " at byte " + std::to_string(at), "dwChunkOffset",
                             ", where no chunk of its \"movi\" list begins there"});
            const Id& there = chunk->list ? chunk->type : chunk->id;
            if (there != id)
                return Fail(
                    {entry_named + " at byte " + std::to_string(at), "dwChunkOffset",
                     ", where the chunk there is \"" + (Printable(there) ? Text(there) : "?") + "\""});
            const std::uint64_t held = chunk->list ? chunk->size - kTypeBytes : chunk->size;
            if (length != held && length != chunk->size)
                return Fail({entry_named + " of " + Bytes(length), "dwChunkLength",
                             ", where " + chunk->Named() + " holds " + std::to_string(chunk->size)});
        }
    }

    /// Each standard index that a super index gives is a chunk of the movie data, whose entries name its
    /// stream's chunks by their data's offset from its base and their size.
    void CheckStandardIndexes() {
        for (const StandardIndex& given : standard_indexes_) {
            if (Ended()) return;
            const std::string index_named = given.super.Named() + " gives index " +
                                            std::to_string(given.entry) + " at byte " +
                                            std::to_string(given.at);
            if (!chunks_.empty() && given.at > chunks_.back().at) continue;
            const Chunk* chunk = Found(given.at);
            if (!chunk)
                return Fail({index_named, "qwOffset", ", where no chunk of the movie data begins there"});
            const bool named_index =
                (chunk->id[0] == 'i' && chunk->id[1] == 'x') || (chunk->id[2] == 'i' && chunk->id[3] == 'x');
            if (chunk->list || !named_index)
                return Fail({index_named, "qwOffset",
                             ", where the chunk there is \"" +
                                 (Printable(chunk->id) ? Text(chunk->id) : "?") + "\", not an index"});
            StandardIndexEntries(*chunk);
        }
    }

    void StandardIndexEntries(const Chunk& index) {
        if (index.size < kSuperIndexHead)
            return Fail(GivenSize(index.Name(), index.size, "ckSize",
                                  ", where an index holds " + std::to_string(kSuperIndexHead) + " at least"));
        std::array<std::uint8_t, kSuperIndexHead> head{};
        if (window_.Read(index.Data(), head) < head.size()) return;
        const std::uint64_t entry_bytes = 4 * Little(std::span(head).first(2));
        // Indexes of fields give three words an entry, of which the first two are read alike.
        if (head[3] != kIndexOfChunks || entry_bytes < kStandardIndexEntry) return;
        const std::uint32_t count = Little(std::span(head).subspan(4, 4));
        const std::uint64_t held = (index.size - kSuperIndexHead) / entry_bytes;
        if (count > held)
            return Fail(
                {index.Named() + " gives " + std::to_string(count) + (count == 1 ? " entry" : " entries"),
                 "nEntriesInUse", ", where the chunk holds " + std::to_string(held)});
        Id id{};
        std::copy_n(head.begin() + 8, 4, reinterpret_cast<std::uint8_t*>(id.data()));
        const std::uint64_t base = Little(std::span(head).subspan(12, 4)) |
                                   std::uint64_t{Little(std::span(head).subspan(16, 4))} << 32;
        for (std::uint32_t entry = 0; entry < count && !Ended(); ++entry) {
            std::array<std::uint8_t, kStandardIndexEntry> bytes{};
            if (window_.Read(index.Data() + kSuperIndexHead + entry * entry_bytes, bytes) < bytes.size())
                return;
            const std::uint64_t data = base + Little(std::span(bytes).first(4));
            const std::uint64_t size = Little(std::span(bytes).subspan(4, 4)) & ~kNotKeyFrame;
            const std::string entry_named = index.Named() + " gives chunk " + std::to_string(entry + 1) +
                                            " (\"" + (Printable(id) ? Text(id) : "?") + "\")";
            // A base near the end of 64 bits leaves the offset no room: it lies past any file too.
            const bool placed = data >= base && data >= kHeader && data <= file_size_;
            if (!placed || size > file_size_ - data)
                return Fail({entry_named + " at byte " + std::to_string(data) + ", of " + Bytes(size),
                             placed ? "dwSize" : "dwOffset", ", where the file holds " + Bytes(file_size_)});
            const std::uint64_t at = data - kHeader;
            if (chunks_.empty() || at > chunks_.back().at) continue;
            const Chunk* chunk = Found(at);
            if (!chunk)
                return Fail({entry_named + " at byte " + std::to_string(at), "dwOffset",
                             ", where no chunk of the movie data begins there"});
            if (chunk->id != id)
                return Fail({entry_named + " at byte " + std::to_string(at), "dwOffset",
                             ", where the chunk there is \"" +
                                 (Printable(chunk->id) ? Text(chunk->id) : "?") + "\""});
            if (size != chunk->size)
                return Fail({entry_named + " of " + Bytes(size), "dwSize",
                             ", where " + chunk->Named() + " holds " + std::to_string(chunk->size)});
        }
    }

    /// The stream whose data a chunk of `id` holds: its number in two digits, then its kind, as "01wb".
    std::optional<std::size_t> StreamOf(const Id& id) const {
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        if (!digit(id[0]) || !digit(id[1])) return std::nullopt;
        const auto stream = static_cast<std::size_t>((id[0] - '0') * 10 + (id[1] - '0'));
        return stream < streams_.size() ? std::optional(stream) : std::nullopt;
    }

    const Chunk* Found(std::uint64_t at) const {
        const auto found = std::ranges::lower_bound(chunks_, at, {}, &Chunk::at);
        return found != chunks_.end() && found->at == at ? &*found : nullptr;
    }

    ByteWindow window_;
    std::uint64_t file_size_ = 0;
    std::optional<HeaderFieldFault> fault_;
    std::optional<Chunk> movie_;
    std::optional<Chunk> index_;
    std::vector<Chunk> chunks_;
    std::vector<StreamHeader> streams_;
    std::vector<StandardIndex> standard_indexes_;
    std::size_t walked_ = 0;
};

}  // namespace

std::optional<HeaderFieldFault> FindAviDamage(MediaInput& input) { return ChunkWalk(input).Run(); }

}  // namespace platform::media
