/*
 * Checks FindAviDamage against small AVI films built byte by byte in memory and against films that
 * ffmpeg writes. Le and Text make the fields, Chunk and List wrap them, and Headers, Index and Avi
 * join them into a film of known layout. A test then overwrites one field through With, or cuts
 * the film with Slice, and compares the sentence from DamageOf with the one expected. Many
 * positions in those sentences are literal, so a builder that gains or loses a byte moves both the
 * patched fields and the expected texts. OpenDml builds its film twice, because its indexes must
 * hold offsets that are known only once the film is laid out.
 */
#include "platform/media/avi_chunks.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/media/media_input.h"
#include "support/bytes.h"
#include "support/media.h"

namespace {

using test::Bytes;
using test::Join;
using test::Slice;

// The value's low `bytes` bytes, least significant first: Le(48000) gives 80 BB 00 00. Higher bits
// are dropped without notice, and `bytes` may be 8 at most, since a 64-bit value cannot be shifted
// further.
Bytes Le(std::uint64_t value, int bytes = 4) {
    Bytes word;
    for (int i = 0; i < bytes; ++i) word.push_back(std::uint8_t(value >> 8 * i));
    return word;
}

// Takes the characters as they are, with no terminator and no padding. A chunk ID or list type
// must therefore be given with all four characters, spaces included, as in "AVI " and "rec ".
Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

/// A chunk of `id` holding `body`, padded to an even length, whose size is its own unless `size` is given.
Bytes Chunk(const std::string& id, const Bytes& body, std::int64_t size = -1) {
    // The size field counts the body alone, neither the 8 bytes of ID and size nor the padding
    // byte added below. A picture of 11 bytes gives the size 11 and takes 8 + 11 + 1 = 20 bytes of
    // the film.
    Bytes chunk = Join({Text(id), Le(size < 0 ? body.size() : std::uint64_t(size)), body});
    if (body.size() % 2) chunk.push_back(0);
    return chunk;
}

// The type is part of the list's body, so its 4 bytes count in the size: the movie list holds 70
// bytes of chunks and gives 74. Passing "RIFF" as the ID makes the outermost form in the same way.
Bytes List(const std::string& type, const Bytes& chunks, const std::string& id = "LIST") {
    return Chunk(id, Join({Text(type), chunks}));
}

/// A stream's header of 56 bytes: its kind, handler, flags, priority and language, initial frames, scale,
/// rate, start, length, buffer, quality, sample size and rectangle.
Bytes StreamHeader(const std::string& kind, std::uint32_t scale, std::uint32_t rate,
                   std::uint32_t sample_size) {
    // The scale lands at byte 20 of the body and the rate at byte 24, which are bytes 28 and 32
    // from the start of the "strh" chunk. The tests patch them there, so the order and widths of
    // these fields must stay.
    return Join({Text(kind), Bytes(16), Le(scale), Le(rate), Le(0), Le(0x40000000), Bytes(8), Le(sample_size),
                 Bytes(8)});
}

// The 16 bytes of a plain sound format, for 48000 Hz and 16 bits a sample. The byte rate and block
// size follow from the channels but wrap in their fields: with 65535 channels the block size of
// 131070 is stored as 65534.
Bytes SoundFormat(std::uint16_t tag, std::uint16_t channels) {
    return Join(
        {Le(tag, 2), Le(channels, 2), Le(48000), Le(96000U * channels), Le(2 * channels, 2), Le(16, 2)});
}

/// A BITMAPINFOHEADER of pictures coded as `compression` names, of 160 x 120 and 24 bits unless given.
Bytes PictureFormat(const std::string& compression, std::int32_t width = 160, std::int32_t height = 120,
                    std::uint16_t bits = 24) {
    // These fields come to 40 bytes whatever the arguments, provided that a compression name has
    // four characters, so the chunks after the format do not move. A negative height is stored in
    // two's complement, -5 as 0xFFFFFFFB, which in a bitmap header means rows from the top down.
    return Join({Le(40), Le(std::uint32_t(width)), Le(std::uint32_t(height)), Le(1, 2), Le(bits, 2),
                 compression.empty() ? Le(0) : Text(compression), Bytes(20)});
}

const Bytes kMpeg4 = PictureFormat("FMP4");

// The order of the two "strl" lists numbers the streams: pictures come first and are stream 00,
// sound is stream 01, matching the "00dc" and "01wb" chunks of the movie. The arguments change
// values but not lengths, so the offsets below hold for any of them.
Bytes Headers(std::uint16_t tag = 1, std::uint16_t channels = 1, const Bytes& pictures = kMpeg4) {
    return List(
        "hdrl",
        Join({Chunk("avih", Bytes(56)),
              List("strl", Join({Chunk("strh", StreamHeader("vids", 1, 25, 0)), Chunk("strf", pictures)})),
              List("strl", Join({Chunk("strh", StreamHeader("auds", 1, 48000, 2)),
                                 Chunk("strf", SoundFormat(tag, channels))}))}));
}

// Two pictures and two blocks of sound, the second picture of an odd size and padded.
const Bytes kMovie = List("movi", Join({Chunk("00dc", Bytes(10)), Chunk("01wb", Bytes(8)),
                                        Chunk("00dc", Bytes(11)), Chunk("01wb", Bytes(8))}));

/// An index of the movie's chunks, from the "movi" of its list as most writers give them, or from `base`.
Bytes Index(std::uint32_t base = 4) {
    // With the default base the four entries give the offsets 4, 22, 38 and 58.
    Bytes entries;
    // Must list the same IDs and unpadded sizes, in the same order, as the chunks of kMovie, since
    // an entry that differs from its chunk is itself a fault.
    const std::pair<const char*, std::uint32_t> chunks[] = {
        {"00dc", 10}, {"01wb", 8}, {"00dc", 11}, {"01wb", 8}};
    std::uint32_t offset = base;
    for (const auto& [id, size] : chunks) {
        entries = Join({entries, Text(id), Le(0x10), Le(offset), Le(size)});
        // Steps over the chunk's header, its data and the padding byte of an odd size. Without the
        // last term the entry after the 11-byte picture would point one byte before its chunk.
        offset += 8 + size + size % 2;
    }
    return Chunk("idx1", entries);
}

// One index entry as a test wants it written, with nothing worked out from the movie.
struct Entry {
    const char* id;
    std::uint32_t offset;
    std::uint32_t size;
};

// An index for movies that Index() does not describe. In the film grouped in lists, the "rec "
// list lies at 4, its first chunk 12 bytes on at 16, after the list's ID, size and type, and the
// second at 16 + 18 = 34.
Bytes IndexOf(std::initializer_list<Entry> chunks) {
    Bytes entries;
    for (const Entry& chunk : chunks)
        entries = Join({entries, Text(chunk.id), Le(0x10), Le(chunk.offset), Le(chunk.size)});
    return Chunk("idx1", entries);
}

// The parts are only joined, so an empty `index` leaves out the "idx1" chunk altogether and does
// not write one without entries.
Bytes Avi(const Bytes& headers, const Bytes& movie = kMovie, const Bytes& index = Index()) {
    return List("AVI ", Join({headers, movie, index}), "RIFF");
}

// Where the parts of the film of `Avi()` lie: its header list at 12 and its chunks, the movie data at 312,
// whose chunks begin at 324, and its index at 394.
constexpr std::size_t kVideoHeader = 100;
// The first "strl" list runs from 88 to 212, and this header follows the 12 bytes of ID, size and
// type that open the second.
constexpr std::size_t kSoundHeader = 224;
// 224, plus 8 bytes of chunk header and the 56 of the stream's header.
constexpr std::size_t kSoundFormatAt = 288;
// 288 + 8 + 16, the end of the sound format and with it of the header list.
constexpr std::size_t kMovieAt = 312;
// 312 + 12 + 70, where the chunks of kMovie take 18 + 16 + 20 + 16 bytes. A change to kMovie moves
// this.
constexpr std::size_t kIndexAt = 394;

// Works on its own copy, so one film serves many cases and calls can be nested to change two
// fields. It overwrites and never inserts, which keeps all offsets; `at + width` must lie within
// the bytes, as nothing here checks it.
Bytes With(Bytes bytes, std::size_t at, std::uint64_t value, int width = 4) {
    const Bytes word = Le(value, width);
    std::copy(word.begin(), word.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

std::string DamageOf(const Bytes& bytes) {
    // The input is held in a local, so it is still alive while the search reads through it and
    // while the fault is put into words.
    const auto input = platform::media::MediaInputOverBytes(bytes);
    const auto fault = platform::media::FindAviDamage(*input);
    // Turning both outcomes into text lets whole and damaged films share one table and one
    // comparison.
    return fault ? fault->Text() : "";
}

TEST(AviChunks, TheFirstDamagedChunkIsNamedWithTheFieldThatItGives) {
    // The film is 466 bytes long. A cut is laid to the innermost chunk that it leaves short: a cut
    // at 337 leaves the picture at 324 with 5 of its 10 bytes. A cut at 342 falls just after that
    // picture, so the movie list is the short one, with 22 of its 74 bytes.
    const Bytes film = Avi(Headers());
    // A writer into a pipe leaves the form's and the movie's sizes unknown, and writes no index.
    const Bytes piped = With(With(Slice(film, 0, kIndexAt), 4, 0xFFFFFFFF), kMovieAt + 4, 0xFFFFFFFF);
    // The second form starts at byte 466, exactly where the first ends. The "JUNK" chunk of a
    // later case stands in the same place and is a fault there, so it is the "AVIX" form that
    // makes the difference.
    const Bytes extended = Join({film, List("AVIX", List("movi", Chunk("00dc", Bytes(10))), "RIFF")});
    // A patched field lies at its chunk's start, plus 8, plus its place in the body: the channels
    // at kSoundFormatAt + 8 + 2, the second index entry's offset at kIndexAt + 8 + 16 + 8. Index
    // offsets count from the "movi" type at byte 320, so 1000 is reported as byte 1320, and 25 as
    // byte 345, inside the chunk that begins at 342.
    const struct {
        const char* name;
        Bytes bytes;
        std::string damage;
    } cases[] = {
        {"whole", film, ""},
        {"not an AVI file", List("WAVE", Chunk("fmt ", Bytes(16)), "RIFF"), ""},
        {"written into a pipe", piped, ""},
        {"with no index", Avi(Headers(), kMovie, {}), ""},
        {"indexed from the start of the file", Avi(Headers(), kMovie, Index(kMovieAt + 12)), ""},
        {"extended past its first form", extended, ""},
        {"grouped in lists of chunks",
         Avi(Headers(), List("movi", List("rec ", Join({Chunk("00dc", Bytes(10)), Chunk("01wb", Bytes(8))}))),
             IndexOf({{"rec ", 4, 34}, {"00dc", 16, 10}, {"01wb", 34, 8}})),
         ""},
        // AC-3 frames carry their own channels, which its readers go by.
        {"a compressed sound of no channels", Avi(Headers(0x2000, 0)), ""},
        {"AC-3 of 65535 channels", Avi(Headers(0x2000, 0xFFFF)), ""},
        {"MP3 of 512 channels", Avi(Headers(0x55, 512)), ""},
        {"MP3 of 513 channels", Avi(Headers(0x55, 513)),
         "its \"strf\" chunk at byte 288 gives 513 channels (field nChannels), where the format of a sound "
         "that carries its own may give 512 at most"},
        {"MPEG audio of 65535 channels", Avi(Headers(0x50, 0xFFFF)),
         "its \"strf\" chunk at byte 288 gives 65535 channels (field nChannels), where the format of a "
         "sound that carries its own may give 512 at most"},
        {"a header list of another ID", With(film, 12, 0x5853494C),
         "its \"LISX\" chunk at byte 12 opens the file's form (field ckID), where an AVI file opens with the "
         "\"LIST\" of its headers, \"hdrl\""},
        {"cut within a format", Slice(film, 0, kSoundFormatAt + 12),
         "the file ends after 300 bytes: its \"strf\" chunk at byte 288 gives a size of 16 bytes (field "
         "ckSize), where the file holds 4 of them"},
        {"cut within the index", Slice(film, 0, kIndexAt + 20),
         "the file ends after 414 bytes: its \"idx1\" chunk at byte 394 gives a size of 64 bytes (field "
         "ckSize), where the file holds 12 of them"},
        {"cut within the movie data", Slice(film, 0, kMovieAt + 25),
         "the file ends after 337 bytes: its \"00dc\" chunk at byte 324 gives a size of 10 bytes (field "
         "ckSize), where the file holds 5 of them"},
        {"cut between the movie's chunks", Slice(film, 0, kMovieAt + 30),
         "the file ends after 342 bytes: its \"movi\" list at byte 312 gives a size of 74 bytes (field "
         "ckSize), where the file holds 22 of them"},
        // Pictures stored as they stand are described by their format alone: these are of 10 bytes, of one
        // row of 2 bytes after another.
        {"pictures stored as they stand", Avi(Headers(1, 1, PictureFormat("", 1, -5, 16))), ""},
        {"pictures stored as they stand after a change of their palette",
         Avi(Headers(1, 1, PictureFormat("", 1, -5, 16)),
             List("movi", Join({Chunk("00pc", Bytes(4)), Chunk("00db", Bytes(10))})), {}),
         ""},
        {"pictures stored as they stand of another size", Avi(Headers(1, 1, PictureFormat("", 2, 5, 16))),
         "its \"strf\" chunk at byte 164 gives pictures of 2 x 5 pixels of 16 bits (field biWidth, "
         "biHeight), "
         "where the first of them, the \"00dc\" chunk at byte 324, holds 10 bytes"},
        {"pictures stored as they stand of no width", Avi(Headers(1, 1, PictureFormat("", 0))),
         "its \"strf\" chunk at byte 164 gives a width of 0 pixels (field biWidth), where a picture stored "
         "as "
         "it stands is 1 pixel wide at least"},
        {"pictures stored as they stand of no bits", Avi(Headers(1, 1, PictureFormat("", 1, 5, 0))),
         "its \"strf\" chunk at byte 164 gives 0 bits a pixel (field biBitCount), where a picture stored as "
         "it stands has 1, 4, 8, 16, 24 or 32"},
        {"a main header too short", With(film, 28, 20),
         "its \"avih\" chunk at byte 24 gives a size of 20 bytes (field ckSize), where the main header holds "
         "56"},
        {"a format past its list", With(film, kSoundFormatAt + 4, 0xFFFFFFF0),
         "its \"strf\" chunk at byte 288 gives a size of 4294967280 bytes (field ckSize), where its \"strl\" "
         "list at byte 212 holds 16 more"},
        {"PCM of no channels", Avi(Headers(1, 0)),
         "its \"strf\" chunk at byte 288 gives 0 channels (field nChannels), where sound that is mixed down "
         "may "
         "have 1 to 8"},
        {"PCM of 65535 channels", With(film, kSoundFormatAt + 10, 0xFFFF, 2),
         "its \"strf\" chunk at byte 288 gives 65535 channels (field nChannels), where sound that is mixed "
         "down "
         "may have 1 to 8"},
        {"PCM of no bits", With(film, kSoundFormatAt + 22, 0, 2),
         "its \"strf\" chunk at byte 288 gives 0 bits a sample (field wBitsPerSample), where 1 to 32 belong"},
        {"sound of no rate", With(film, kSoundFormatAt + 12, 0),
         "its \"strf\" chunk at byte 288 gives a rate of 0 Hz (field nSamplesPerSec), where sound has 1000 "
         "Hz "
         "at least"},
        {"pictures too many a second", With(film, kVideoHeader + 32, 0x7FFFFFFF),
         "its \"strh\" chunk at byte 100 gives a rate of 2147483647/1 pictures a second (field dwRate), "
         "where a "
         "picture lasts one tick of a disc's 90 kHz clock at least"},
        {"pictures too few a second", With(film, kVideoHeader + 28, 0x7FFFFFFF),
         "its \"strh\" chunk at byte 100 gives a rate of 25/2147483647 pictures a second (field dwScale), "
         "where "
         "its 2 pictures would last 171798691 s, and a disc's clock counts 95443 s at most"},
        {"blocks of sound too many a second", With(film, kSoundHeader + 32, 0x7FFFFFFF),
         "its \"strh\" chunk at byte 224 gives a rate of 2147483647/1 blocks a second (field dwRate), where "
         "sound of 48000 Hz and 96000 bytes a second has 96000 at most"},
        {"a chunk past the movie data", With(film, kMovieAt + 16, 100),
         "its \"00dc\" chunk at byte 324 gives a size of 100 bytes (field ckSize), where its \"movi\" list "
         "at "
         "byte 312 holds 62 more"},
        {"a form that ends within its chunks", With(film, 4, 100),
         "its RIFF form \"AVI \" at byte 0 gives a size of 100 bytes (field ckSize), where its chunks run on "
         "to "
         "byte 312"},
        {"a chunk after the form", Join({film, Chunk("JUNK", Bytes(4))}),
         "its \"JUNK\" chunk at byte 466 follows the end of the file's RIFF form (field ckID), where only a "
         "RIFF "
         "form of \"AVIX\" may follow it"},
        {"an index entry past the movie data", With(film, kIndexAt + 16, 1000),
         "its \"idx1\" chunk at byte 394 gives chunk 1 (\"00dc\") at byte 1320, of 10 bytes (field "
         "dwChunkOffset), where its \"movi\" list holds chunks from byte 324 to byte 394"},
        {"an index entry of a length past the movie data", With(film, kIndexAt + 20, 1000),
         "its \"idx1\" chunk at byte 394 gives chunk 1 (\"00dc\") at byte 324, of 1000 bytes (field "
         "dwChunkLength), where its \"movi\" list holds chunks from byte 324 to byte 394"},
        // The readers pass over an entry that names no stream.
        {"an index entry of no stream's ID", With(film, kIndexAt + 24, 0x3F3F3F3F), ""},
        {"an index entry within a chunk", With(film, kIndexAt + 32, 25),
         "its \"idx1\" chunk at byte 394 gives chunk 2 (\"01wb\") at byte 345 (field dwChunkOffset), where "
         "no "
         "chunk of its \"movi\" list begins there"},
        {"an index entry at another stream's chunk", With(film, kIndexAt + 32, 38),
         "its \"idx1\" chunk at byte 394 gives chunk 2 (\"01wb\") at byte 358 (field dwChunkOffset), where "
         "the "
         "chunk there is \"00dc\""},
        {"an index entry of another length", With(film, kIndexAt + 36, 9),
         "its \"idx1\" chunk at byte 394 gives chunk 2 (\"01wb\") of 9 bytes (field dwChunkLength), where "
         "its "
         "\"01wb\" chunk at byte 342 holds 8"},
    };
    // EXPECT_EQ goes on after a mismatch, so one run shows every case that fails, each by its
    // name.
    for (const auto& [name, bytes, damage] : cases) EXPECT_EQ(DamageOf(bytes), damage) << name;
}

/// An OpenDML film of two pictures: its stream's super index gives index chunks at `index_at` (the standard
/// index that ends its movie data where 0), whose entries give each picture's data by its offset from
/// the movie data's type and its size.
Bytes OpenDml(std::uint32_t super_count = 1, std::uint64_t index_at = 0, std::uint32_t count = 2,
              std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> entries = {{12, 10}, {30, 11}}) {
    // Lays out the film with the index chunk's place `at` and the movie type's place `base`. Both
    // are written in 8 bytes whatever their value, so the film's length and layout do not depend
    // on them.
    const auto film = [&](std::uint64_t at, std::uint64_t base) {
        // One entry is written whatever `super_count` claims, which is how a count of 2 becomes a
        // fault. The entry's size of 40 is the body of a standard index of two entries, 24 + 2 *
        // 8, without its chunk header.
        const Bytes super = Chunk("indx", Join({Le(4, 2), Le(0, 1), Le(0, 1), Le(super_count), Text("00dc"),
                                                Bytes(12), Le(at, 8), Le(40), Le(2)}));
        // `count` is likewise written as given, apart from the number of entries that follow.
        // Offsets are relative to `base` and point at data, past the chunk headers: the first
        // picture's data is at 4 + 8 = 12, the second's at 12 + 10 + 8 = 30.
        Bytes standard = Join({Le(2, 2), Le(0, 1), Le(1, 1), Le(count), Text("00dc"), Le(base, 8), Le(0)});
        for (const auto& [offset, size] : entries) standard = Join({standard, Le(offset), Le(size)});
        return Avi(
            List("hdrl", Join({Chunk("avih", Bytes(56)),
                               List("strl", Join({Chunk("strh", StreamHeader("vids", 1, 25, 0)),
                                                  Chunk("strf", kMpeg4), super}))})),
            List("movi", Join({Chunk("00dc", Bytes(10)), Chunk("00dc", Bytes(11)), Chunk("ix00", standard)})),
            {});
    };
    // A trial layout with zeros for both places, used only to measure. It needs a name, because
    // ranges::search over a temporary would give no usable iterator.
    const Bytes first = film(0, 0);
    // The place of the list's type, 8 bytes after the start of the "LIST" itself, since the
    // entries count from there.
    const auto movie = std::ranges::search(first, Text("movi")).begin() - first.begin();
    const auto standard = std::ranges::search(first, Text("ix00")).begin() - first.begin();
    // The second layout has the same length as the first, so the places measured there hold in it.
    // As 0 stands for the real index, a test cannot ask for an index at byte 0.
    return film(index_at == 0 ? std::uint64_t(standard) : index_at, std::uint64_t(movie));
}

// An OpenDML super index gives each index chunk's place, an index chunk of the movie data, whose entries
// give the stream's chunks as an index of the whole file does.
TEST(AviChunks, TheIndexesOfAnOpenDmlFilmGiveItsChunks) {
    const Bytes whole = OpenDml();
    // Measures positions in the whole film and not in the damaged one. That works because the
    // cases change values in place and leave the chunks where they are.
    const auto at = [&](const std::string& id) {
        return std::to_string(std::ranges::search(whole, Text(id)).begin() - whole.begin());
    };
    // From this type the first picture's chunk begins at 4, the second's at 22 and the index chunk
    // at 42, which the expected positions below are built on.
    const std::size_t movie = std::ranges::search(whole, Text("movi")).begin() - whole.begin();
    const std::string index = "its \"ix00\" chunk at byte " + at("ix00") + " gives ";
    const std::string second = index + "chunk 2 (\"00dc\") at byte ";
    // A fault in where an entry points names the chunk's start, 8 bytes before the data: the
    // offset 31 is reported as movie + 23 and 50 as movie + 42. An entry past the file is reported
    // at its data offset itself. In the size 0x8000000B the top bit is a flag and the length is
    // still 11.
    const struct {
        const char* name;
        Bytes bytes;
        std::string damage;
    } cases[] = {
        {"whole", whole, ""},
        {"of a picture that is no key frame", OpenDml(1, 0, 2, {{12, 10}, {30, 0x8000000B}}), ""},
        {"a super index of more entries than it holds", OpenDml(2),
         "its \"indx\" chunk at byte 212 gives 2 entries (field nEntriesInUse), where the chunk holds 1"},
        {"a super index past the file", OpenDml(1, std::uint64_t{1} << 32),
         "its \"indx\" chunk at byte 212 gives index 1 of 40 bytes at byte 4294967296 (field qwOffset), "
         "where the file holds " +
             std::to_string(whole.size()) + " bytes"},
        {"a super index at a picture", OpenDml(1, movie + 4),
         "its \"indx\" chunk at byte 212 gives index 1 at byte " + std::to_string(movie + 4) +
             " (field qwOffset), where the chunk there is \"00dc\", not an index"},
        {"a super index within a chunk", OpenDml(1, movie + 6),
         "its \"indx\" chunk at byte 212 gives index 1 at byte " + std::to_string(movie + 6) +
             " (field qwOffset), where no chunk of the movie data begins there"},
        {"a standard index of more entries than it holds", OpenDml(1, 0, 3),
         index + "3 entries (field nEntriesInUse), where the chunk holds 2"},
        {"an entry past the file", OpenDml(1, 0, 2, {{12, 10}, {0xFFFFFF00, 11}}),
         second + std::to_string(movie + 0xFFFFFF00) +
             ", of 11 bytes (field dwOffset), where the file holds " + std::to_string(whole.size()) +
             " bytes"},
        {"an entry within a chunk", OpenDml(1, 0, 2, {{12, 10}, {31, 11}}),
         second + std::to_string(movie + 23) +
             " (field dwOffset), where no chunk of the movie data begins there"},
        {"an entry at the index", OpenDml(1, 0, 2, {{12, 10}, {50, 11}}),
         second + std::to_string(movie + 42) + " (field dwOffset), where the chunk there is \"ix00\""},
        {"an entry of another size", OpenDml(1, 0, 2, {{12, 10}, {30, 12}}),
         index + "chunk 2 (\"00dc\") of 12 bytes (field dwSize), where its \"00dc\" chunk at byte " +
             std::to_string(movie + 22) + " holds 11"},
    };
    for (const auto& [name, bytes, damage] : cases) EXPECT_EQ(DamageOf(bytes), damage) << name;
}

// Films of every form that ffmpeg writes are whole.
TEST(AviChunks, AWholeFilmOfAnyFormIsNotDamaged) {
    const std::string film = "-f lavfi -i testsrc=s=160x120:r=25:d=1 -f lavfi -i sine=r=48000:d=1 ";
    // The forms differ in codecs, in a picture rate that is no whole number, in a second sound
    // stream and in space reserved in the headers for an OpenDML index, so that the walk is tried
    // on more than the hand-built layout.
    const std::pair<const char*, std::string> forms[] = {
        {"chunks_mpeg4_pcm.avi", film + "-c:v mpeg4 -c:a pcm_s16le"},
        {"chunks_mjpeg_mp3.avi", film + "-c:v mjpeg -c:a libmp3lame"},
        {"chunks_h264_ac3.avi",
         "-f lavfi -i testsrc=s=160x120:r=30000/1001:d=1 -f lavfi -i sine=r=48000:d=1 -c:v libx264 "
         "-preset veryfast -pix_fmt yuv420p -c:a ac3"},
        {"chunks_raw_u8.avi", film + "-c:v rawvideo -pix_fmt bgr24 -c:a pcm_u8"},
        {"chunks_two_sounds.avi",
         film + "-f lavfi -i sine=r=44100:d=1 -map 0 -map 1 -map 2 -c:v mpeg4 -c:a:0 ac3 -c:a:1 mp2"},
        {"chunks_reserved.avi", film + "-c:v mpeg4 -c:a adpcm_ms -reserve_index_space 4096"},
    };
    for (const auto& [name, arguments] : forms) {
        const Bytes bytes = test::ReadFile(test::CachedMedia(name, arguments));
        // An empty file could pass the check below without having shown anything. ASSERT ends the
        // whole test here, so the forms after it are not tried.
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(DamageOf(bytes), "") << name;
    }
}

}  // namespace
