#include "platform/media/container_damage.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/media_input.h"
#include "support/bytes.h"
#include "support/files.h"
#include "support/media.h"

namespace {

// Bare DV films of a few frames: PAL and NTSC, and PAL of two channels a frame.
const std::string kPalDv =
    "-f lavfi -i testsrc=s=720x576:r=25:d=0.2 -f lavfi -i sine=r=48000:d=0.2 -target pal-dv";
const std::string kNtscDv =
    "-f lavfi -i testsrc=s=720x480:r=30000/1001:d=0.2 -f lavfi -i sine=r=48000:d=0.2 -target ntsc-dv";
const std::string kPalDv50 = "-f lavfi -i testsrc=s=720x576:r=25:d=0.2 -pix_fmt yuv422p -c:v dvvideo -f dv";

// Each file of bytes is damaged in the words given.
void ExpectFaults(std::span<const std::pair<test::Bytes, std::string>> cases) {
    for (const auto& [bytes, text] : cases) {
        const auto input = platform::media::MediaInputOverBytes(bytes);
        const std::optional<platform::media::HeaderFieldFault> fault =
            platform::media::FindContainerDamage(*input);
        ASSERT_TRUE(fault) << text;
        EXPECT_EQ(fault->Text(), text);
    }
}

// Whole films of each container that the walks know, and of others that they leave alone, whatever their
// length: the Matroska film of 12 seconds holds more clusters than the walk reads.
TEST(ContainerDamage, AWholeFilmOfAnyContainerIsNotDamaged) {
    const std::string film = "-f lavfi -i testsrc=s=160x120:r=25:d=1 -f lavfi -i sine=r=48000:d=1 ";
    const std::string h264 = "-c:v libx264 -preset veryfast -pix_fmt yuv420p ";
    const std::pair<const char*, std::string> forms[] = {
        {"walked_long.mkv",
         "-f lavfi -i testsrc=s=160x120:r=25:d=12 -f lavfi -i sine=r=48000:d=12 " + h264 + "-c:a ac3"},
        {"walked.webm", film + "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -c:a libopus"},
        {"walked_fragments.mov", film + h264 + "-c:a aac -movflags frag_keyframe+empty_moov"},
        {"walked_faststart.mp4", film + h264 + "-c:a aac -movflags +faststart"},
        {"walked.mpg", film + "-target pal-dvd"},
        {"walked.avi", film + "-c:v mpeg4 -c:a mp3"},
        {"walked.flv", film + h264 + "-c:a aac"},
        {"walked_sorenson.flv", film + "-c:v flv -c:a mp3 -ar 44100"},
        {"walked_pal.dv", kPalDv},
        {"walked_ntsc.dv", kNtscDv},
        {"walked_pal_dv50.dv", kPalDv50},
        {"walked_theora.ogg", film + "-c:v libtheora -c:a libvorbis"},
        {"walked_opus.ogg", "-f lavfi -i sine=r=48000:d=3 -ac 2 -c:a libopus -page_duration 20000"},
        {"walked_flac.ogg", "-f lavfi -i sine=r=96000:d=1 -ac 6 -c:a flac"},
        {"walked.flac", "-f lavfi -i sine=r=44100:d=1 -c:a flac -sample_fmt s32"},
    };
    for (const auto& [name, arguments] : forms) {
        const std::optional<platform::media::HeaderFieldFault> fault =
            platform::media::FindContainerDamage(test::CachedMedia(name, arguments));
        EXPECT_FALSE(fault) << name << ": " << fault->Text();
    }
}

// An FLV film's tags: one of each kind whose size is damaged, or that is cut, and a type that no tag has.
TEST(ContainerDamage, NamesTheDamagedTagOfAnFlvFilm) {
    const test::Bytes film = test::ReadFile(test::CachedMedia(
        "walked_sorenson.flv",
        "-f lavfi -i testsrc=s=160x120:r=25:d=1 -f lavfi -i sine=r=48000:d=1 -c:v flv -c:a mp3 -ar 44100"));
    // The header of 9 bytes, the size of no tag before the first, then the tags.
    std::vector<std::size_t> tags;
    for (std::size_t at = 13; at + 11 <= film.size() && tags.size() < 4;
         at += 15 + (std::size_t(film[at + 1]) << 16 | std::size_t(film[at + 2]) << 8 | film[at + 3])) {
        tags.push_back(at);
    }
    ASSERT_EQ(tags.size(), 4u);
    ASSERT_EQ(film[tags[0]], 18);
    // The second audio tag, its data and the size after it, and the audio tag before it.
    std::vector<std::size_t> sounds;
    for (std::size_t at = 13; at + 11 <= film.size() && sounds.size() < 2;
         at += 15 + (std::size_t(film[at + 1]) << 16 | std::size_t(film[at + 2]) << 8 | film[at + 3])) {
        if (film[at] == 8) sounds.push_back(at);
    }
    ASSERT_EQ(sounds.size(), 2u);
    const std::size_t sound_size =
        std::size_t(film[sounds[1] + 1]) << 16 | std::size_t(film[sounds[1] + 2]) << 8 | film[sounds[1] + 3];
    const std::size_t sound_end = sounds[1] + 11 + sound_size;
    const auto with_size = [&](std::size_t tag, std::uint32_t size) {
        test::Bytes damaged = film;
        for (int i = 0; i < 3; ++i) damaged[tag + 1 + i] = std::uint8_t(size >> (16 - 8 * i));
        return damaged;
    };
    const auto at = [](std::size_t byte) { return std::to_string(byte); };
    const std::string more = std::to_string(film.size() - tags[2] - 11);
    test::Bytes typed = film;
    typed[tags[1]] = 0x1F;
    const auto with_sound_flags = [&](std::uint8_t flags) {
        test::Bytes damaged = film;
        damaged[sounds[1] + 11] = flags;
        return damaged;
    };
    const std::uint8_t flags = film[sounds[1] + 11];
    const std::string sound_before = ", where the audio tag at byte " + at(sounds[0]) + " before it gives ";
    const std::pair<test::Bytes, std::string> cases[] = {
        {with_size(tags[2], 0xFFFFFF), "its " + std::string(film[tags[2]] == 9 ? "video" : "audio") +
                                           " tag at byte " + at(tags[2]) +
                                           " gives a size of 16777215 bytes (field DataSize), where the file "
                                           "holds " +
                                           more + " more"},
        {with_size(tags[1], 0),
         "its " + std::string(film[tags[1]] == 9 ? "video" : "audio") + " tag at byte " + at(tags[1]) +
             " gives a size of 0 bytes (field DataSize), which the size that follows its "
             "data does not repeat"},
        {typed,
         "its tag at byte " + at(tags[1]) +
             " gives the type 31 (field TagType), where a tag is of audio (8), video (9) or script data "
             "(18)"},
        {test::Bytes(film.begin(), film.begin() + tags[3] + 5),
         "the tag at byte " + at(tags[3]) +
             " is cut in its header (field TagType, DataSize), where the file holds 5 of its 11 bytes"},
        // A cut where a tag ends, before the size after it or after that, and a size that takes in the
        // tags after it, which the file's length alone does not show.
        {test::Bytes(film.begin(), film.begin() + sound_end + 2),
         "the file ends after " + at(sound_end + 2) + " bytes: its audio tag at byte " + at(sounds[1]) +
             " is followed by 2 of the 4 bytes of its size (field PreviousTagSize)"},
        {test::Bytes(film.begin(), film.begin() + sound_end + 4),
         "the file ends after " + at(sound_end + 4) +
             " bytes: its metadata at byte 13 gives a file size of " + at(film.size()) +
             " bytes (field filesize)"},
        {with_size(sounds[1], film.size() - sounds[1] - 11),
         "its audio tag at byte " + at(sounds[1]) + " gives a size of " + at(film.size() - sounds[1] - 11) +
             " bytes (field DataSize), which takes in the rest of the file, where the tags that follow it "
             "begin after " +
             at(sound_size) + " of them"},
        // The sound's format or sample size changed, where the readers make a second sound of it.
        {with_sound_flags(std::uint8_t((flags & 0x0F) | 0xA0)),
         "its audio tag at byte " + at(sounds[1]) + " gives the sound format 10 (field SoundFormat)" +
             sound_before + std::to_string(flags >> 4)},
        {with_sound_flags(flags ^ 0x02), "its audio tag at byte " + at(sounds[1]) + " gives samples of " +
                                             ((flags & 0x02) != 0 ? "8" : "16") + " bits (field SoundSize)" +
                                             sound_before + ((flags & 0x02) != 0 ? "16" : "8")},
    };
    ExpectFaults(cases);
    // The rate and the channels of one tag are not what the readers go by: that film is whole to them.
    for (const std::uint8_t other : {std::uint8_t(flags ^ 0x04), std::uint8_t(flags ^ 0x01)}) {
        const test::Bytes film_of_other = with_sound_flags(other);
        const auto input = platform::media::MediaInputOverBytes(film_of_other);
        const std::optional<platform::media::HeaderFieldFault> fault =
            platform::media::FindContainerDamage(*input);
        EXPECT_FALSE(fault) << fault->Text();
    }
}

// A bare DV film whose frame's system bit is flipped: the first of a PAL film, a later one of an NTSC film,
// and the first of a PAL film of two channels a frame.
TEST(ContainerDamage, NamesTheDvFrameWhoseSystemBitGivesAnotherLengthThanItsOwn) {
    const auto flipped = [](const char* name, const std::string& arguments, std::size_t frame) {
        test::Bytes film = test::ReadFile(test::CachedMedia(name, arguments));
        film.at(frame + 3) ^= 0x80;
        return film;
    };
    const std::pair<test::Bytes, std::string> cases[] = {
        {flipped("walked_pal.dv", kPalDv, 0),
         "its DV frame at byte 0 gives 525 lines (field DSF), where the frame after it begins at byte "
         "144000, "
         "as after a frame of 625 lines"},
        {flipped("walked_ntsc.dv", kNtscDv, 240000),
         "its DV frame at byte 240000 gives 625 lines (field DSF), where the frame after it begins at byte "
         "360000, as after a frame of 525 lines"},
        {flipped("walked_pal_dv50.dv", kPalDv50, 0),
         "its DV frame at byte 0 gives 525 lines (field DSF), where the frame after it begins at byte "
         "288000, "
         "as after a frame of 625 lines"},
    };
    ExpectFaults(cases);
}

// DV films in AVI whose first frame's system bit is flipped: an NTSC frame that gives 625 lines, which its
// chunk of a 525-line frame cannot hold, of one channel and of two; and a PAL frame that gives 525 lines,
// which its chunk holds whole and which plays as the whole film would.
TEST(ContainerDamage, NamesTheDvFrameOfAnAviChunkWhoseSystemBitGivesMoreThanTheChunkHolds) {
    const std::string ntsc = "-f lavfi -i testsrc=s=720x480:r=30000/1001:d=0.2 -c:v dvvideo ";
    const auto flipped = [](const char* name, const std::string& arguments) {
        test::Bytes film = test::ReadFile(test::CachedMedia(name, arguments));
        const std::string_view movie("movi"), frame("00dc");
        const auto bytes = [](char c) { return std::uint8_t(c); };
        const auto list = std::ranges::search(film, movie, {}, {}, bytes).begin();
        const auto chunk = std::ranges::search(list, film.end(), frame.begin(), frame.end(), {}, {}, bytes);
        const auto at = static_cast<std::size_t>(chunk.begin() - film.begin());
        film.at(at + 8 + 3) ^= 0x80;
        return std::pair(film, at);
    };
    const auto [single, single_at] = flipped("walked_ntsc_dv.avi", ntsc + "-pix_fmt yuv411p");
    const auto [double_, double_at] = flipped("walked_ntsc_dv50.avi", ntsc + "-pix_fmt yuv422p");
    const auto says = [](std::size_t at, const char* size) {
        return "its DV frame in the \"00dc\" chunk at byte " + std::to_string(at) +
               " gives 625 lines (field DSF), where the chunk holds " + size +
               " bytes, as a frame of 525 lines does";
    };
    const std::pair<test::Bytes, std::string> cases[] = {{single, says(single_at, "120000")},
                                                         {double_, says(double_at, "240000")}};
    ExpectFaults(cases);
    const auto pal = flipped("walked_pal_dv.avi",
                             "-f lavfi -i testsrc=s=720x576:r=25:d=0.2 -c:v dvvideo -pix_fmt yuv420p");
    EXPECT_FALSE(platform::media::FindContainerDamage(*platform::media::MediaInputOverBytes(pal.first)));
}

// The checksum of the Ogg page at `page` made again (RFC 3533, 6: CRC-32 of polynomial 0x04C11DB7, over the
// page with its checksum field zero), so that a walk of the pages takes what a test changed in it.
void ChecksumOggPage(test::Bytes& ogg, std::size_t page) {
    std::size_t end = page + 27 + std::size_t(ogg.at(page + 26));
    for (std::size_t i = 0; i < ogg.at(page + 26); ++i) end += ogg.at(page + 27 + i);
    std::fill_n(ogg.begin() + std::ptrdiff_t(page + 22), 4, 0);
    std::uint32_t crc = 0;
    for (std::size_t i = page; i < end; ++i) {
        crc ^= std::uint32_t(ogg[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) ogg[page + 22 + i] = std::uint8_t(crc >> 8 * i);
}

// A Theora film whose header's rate no film has: first of its file's streams at 25/1 given 2500, and after
// its sound at 30000/1001 given a denominator of 1.
TEST(ContainerDamage, NamesTheRateOfATheoraHeaderThatNoFilmHas) {
    const std::string film = "-f lavfi -i testsrc=s=160x120:r=25:d=1 -f lavfi -i sine=r=48000:d=1 ";
    const auto with_rate = [](const char* name, const std::string& arguments, std::uint32_t numerator,
                              std::uint32_t denominator) {
        test::Bytes ogg = test::ReadFile(test::CachedMedia(name, arguments));
        const std::string_view mark("\x80theora", 7);
        const auto at = std::ranges::search(ogg, mark, {}, {}, [](char c) { return std::uint8_t(c); });
        const auto rate = static_cast<std::size_t>(at.begin() - ogg.begin()) + 22;
        for (int i = 0; i < 4; ++i) {
            ogg.at(rate + i) = std::uint8_t(numerator >> (24 - 8 * i));
            ogg.at(rate + 4 + i) = std::uint8_t(denominator >> (24 - 8 * i));
        }
        // The header is the one packet of its page, of one segment.
        ChecksumOggPage(ogg, rate - 22 - 28);
        return std::pair(ogg, rate - 22);
    };
    const auto [first, first_at] =
        with_rate("walked_theora.ogg", film + "-c:v libtheora -c:a libvorbis", 2500, 1);
    const auto [after, after_at] = with_rate(
        "walked_theora_after.ogg",
        "-f lavfi -i testsrc=s=160x120:r=30000/1001:d=1 -f lavfi -i sine=r=48000:d=1 -map 1 -map 0 -c:v "
        "libtheora -c:a libvorbis",
        30000, 1);
    const auto says = [](std::size_t at, const std::string& rate) {
        return "its Theora header at byte " + std::to_string(at) + " gives a rate of " + rate +
               " pictures a second (field FRN, FRD), where films are shot at 1000 pictures a second at most";
    };
    const std::pair<test::Bytes, std::string> cases[] = {{first, says(first_at, "2500/1")},
                                                         {after, says(after_at, "30000/1")}};
    ExpectFaults(cases);

    // A rate so slow that no slideshow has it.
    const auto slow = [&](std::uint32_t denominator) {
        return "its Theora header at byte " + std::to_string(first_at) + " gives a rate of 1/" +
               std::to_string(denominator) + " pictures a second (field FRN, FRD), a picture every " +
               std::to_string(denominator) +
               " seconds, where a film or slideshow shows each for 600 seconds "
               "at most";
    };
    const std::pair<test::Bytes, std::string> slow_cases[] = {
        {with_rate("walked_theora.ogg", film + "-c:v libtheora -c:a libvorbis", 1, 2500).first, slow(2500)},
        {with_rate("walked_theora.ogg", film + "-c:v libtheora -c:a libvorbis", 1, 0x7FFFFFFF).first,
         slow(0x7FFFFFFF)},
    };
    ExpectFaults(slow_cases);
    // A rate of 0 on either side is one that the decoder replaces, and no rate of thousands; the slow rates
    // of slideshows are taken.
    for (const auto& [numerator, denominator] :
         {std::pair<std::uint32_t, std::uint32_t>{2500, 0}, {0, 1}, {0, 2500}, {1, 10}, {1, 600}}) {
        const test::Bytes zero =
            with_rate("walked_theora.ogg", film + "-c:v libtheora -c:a libvorbis", numerator, denominator)
                .first;
        const std::optional<platform::media::HeaderFieldFault> fault =
            platform::media::FindContainerDamage(*platform::media::MediaInputOverBytes(zero));
        EXPECT_FALSE(fault) << numerator << "/" << denominator << ": " << fault->Text();
    }
}

// A page of an Ogg file (RFC 3533, 6) of the stream `serial`, its number in it, its granule position and
// flags, holding `packets`: each ends on it but the last where `open` is true, whose size is then a multiple
// of 255 bytes.
test::Bytes OggPage(std::uint32_t serial, std::uint32_t number, std::int64_t granule,
                    const std::vector<test::Bytes>& packets, std::uint8_t flags = 0, bool open = false) {
    test::Bytes table, body;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        table.insert(table.end(), packets[i].size() / 255, 255);
        if (!(open && i + 1 == packets.size())) table.push_back(std::uint8_t(packets[i].size() % 255));
        body.insert(body.end(), packets[i].begin(), packets[i].end());
    }
    test::Bytes page = {'O', 'g', 'g', 'S', 0, flags};
    for (int i = 0; i < 8; ++i) page.push_back(std::uint8_t(std::uint64_t(granule) >> 8 * i));
    for (const std::uint32_t word : {serial, number, 0u})
        for (int i = 0; i < 4; ++i) page.push_back(std::uint8_t(word >> 8 * i));
    page.push_back(std::uint8_t(table.size()));
    page = test::Join({page, table, body});
    ChecksumOggPage(page, 0);
    return page;
}

std::string OggDamageOf(const test::Bytes& bytes) {
    const auto input = platform::media::MediaInputOverBytes(bytes);
    const std::optional<platform::media::HeaderFieldFault> fault =
        platform::media::FindContainerDamage(*input);
    return fault ? fault->Text() : "";
}

// Two streams of pages, the second of which runs on after the first has ended; a stream's last page says
// that it ends it.
TEST(ContainerDamage, NamesTheDamagedPageOfAnOggFile) {
    constexpr std::uint8_t kBegins = 0x02, kEnds = 0x04;
    const test::Bytes packet(100, 7);
    const test::Bytes spanning(255, 9);
    const auto pages = [&](std::int64_t second, std::int64_t third, std::uint32_t third_number = 3) {
        return test::Join({OggPage(1, 0, 0, {packet}, kBegins), OggPage(2, 0, 0, {packet}, kBegins),
                           OggPage(1, 1, 0, {packet}), OggPage(1, 2, second, {packet, packet}),
                           OggPage(1, third_number, third, {packet}), OggPage(1, 4, 3000, {packet}, kEnds),
                           OggPage(2, 1, 500, {packet}, kEnds)});
    };
    const test::Bytes whole = pages(1000, 2000);
    // The page's offsets: each is of 27 bytes, its table and its packets.
    const std::size_t second_at = 3 * 128, third_at = second_at + 229, last_at = third_at + 128 * 2;
    const auto page_at = [](std::size_t at) { return "its page at byte " + std::to_string(at); };
    test::Bytes checksum = whole;
    checksum[second_at + 22] ^= 0xFF;
    test::Bytes version = whole;
    version[third_at + 4] = 1;
    const std::uint32_t given =
        std::uint32_t(checksum[second_at + 22]) | std::uint32_t(checksum[second_at + 23]) << 8 |
        std::uint32_t(checksum[second_at + 24]) << 16 | std::uint32_t(checksum[second_at + 25]) << 24;
    const auto hex = [](std::uint32_t value) { return platform::media::HexValue(value, 8); };
    const test::Bytes continued =
        test::Join({OggPage(1, 0, 0, {packet}, kBegins), OggPage(1, 1, -1, {spanning}, 0, true),
                    OggPage(1, 2, 800, {packet}, 0x01 | kEnds)});
    const test::Bytes chained =
        test::Join({whole, OggPage(1, 0, 0, {packet}, kBegins), OggPage(1, 1, 10, {packet}, kEnds)});
    const std::pair<test::Bytes, std::string> cases[] = {
        {whole, ""},
        {continued, ""},
        {chained, ""},
        // What follows the end of every stream, as a tag that a writer adds, is no page of them.
        {test::Join({whole, test::Bytes(40, 0)}), ""},
        {test::Join({test::Slice(whole, 0, last_at), test::Bytes(40, 0)}),
         "the bytes at byte " + std::to_string(last_at) + ", after its page at byte " +
             std::to_string(third_at + 128) +
             ", open no page (field capture_pattern), where each page opens with \"OggS\" and a stream ends "
             "on a "
             "page that says so"},
        {checksum, page_at(second_at) + " gives the checksum " + hex(given) +
                       " (field CRC_checksum), where its "
                       "bytes give " +
                       hex(given ^ 0xFF)},
        {version, page_at(third_at) +
                      " gives the version 1 (field stream_structure_version), where a page is of "
                      "version 0"},
        {test::Slice(whole, 0, third_at + 100),
         "the table of segments of its page at byte " + std::to_string(third_at) +
             " gives them 100 bytes (field segment_table), where the file holds 72 more"},
        {test::Slice(whole, 0, third_at + 20),
         "the page at byte " + std::to_string(third_at) +
             " is cut in its header (field number_page_segments), where the file holds 20 of its 27 bytes"},
        {pages(1000, 2000, 5), page_at(third_at) +
                                   " gives the number 5 (field page_sequence_number), where the "
                                   "page before of its stream gives 2"},
        {pages(-1, 2000), page_at(second_at) +
                              " gives the granule position -1 (field granule_position), where a "
                              "packet ends on it, whose position it gives"},
        // A position that runs ahead of the next page's is the damaged one, and so is one that falls behind
        // the page's before it where the next goes on from that.
        {pages(1 << 30, 2000), page_at(second_at) +
                                   " gives the granule position 1073741824 (field "
                                   "granule_position), where the next page of its stream, at "
                                   "byte " +
                                   std::to_string(third_at) + ", gives 2000"},
        {pages(1000, 5), page_at(third_at) +
                             " gives the granule position 5 (field granule_position), where the "
                             "pages of its stream before and after it, at bytes " +
                             std::to_string(second_at) + " and " + std::to_string(third_at + 128) +
                             ", give 1000 and 3000"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(OggDamageOf(bytes), text);
}

// An Opus identification header (RFC 7845, 5.1) of two channels whose pre-skip is `pre_skip`, and its
// comment header, then a page of sound whose last packet ends at the sample 960.
test::Bytes OpusStream(std::uint16_t pre_skip) {
    test::Bytes head = {
        'O',  'p',  'u', 's', 'H', 'e', 'a', 'd', 1, 2, std::uint8_t(pre_skip), std::uint8_t(pre_skip >> 8),
        0x80, 0xBB, 0,   0,   0,   0,   0};
    const test::Bytes tags = {'O', 'p', 'u', 's', 'T', 'a', 'g', 's', 0, 0, 0, 0, 0, 0, 0, 0};
    return test::Join({OggPage(5, 0, 0, {head}, 0x02), OggPage(5, 1, 0, {tags}),
                       OggPage(5, 2, 960, {test::Bytes(60, 1)}, 0x04)});
}

// A FLAC stream's STREAMINFO block (its sizes, then 20 bits of rate, 3 of channels less one, 5 of bits less
// one and 36 of samples, and its checksum of 16 bytes) at `rate`, and its first frame's header: the sync
// code, a size of 4096 samples and a rate of 44100 Hz, two channels of 16 bits, the frame's number 0 and
// the CRC-8 of the header.
test::Bytes StreamInfo(std::uint32_t rate) {
    test::Bytes info = {0x10, 0x00, 0x10, 0x00, 0, 0, 0, 0, 0, 0};
    const std::uint64_t packed =
        std::uint64_t(rate) << 44 | std::uint64_t(1) << 41 | std::uint64_t(15) << 36 | 44100;
    for (int i = 7; i >= 0; --i) info.push_back(std::uint8_t(packed >> 8 * i));
    info.resize(34);
    return info;
}

test::Bytes FlacFrame() {
    test::Bytes frame = {0xFF, 0xF8, 0xC9, 0x18, 0x00};
    std::uint8_t crc = 0;
    for (const std::uint8_t byte : frame) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80 ? std::uint8_t(crc << 1 ^ 0x07) : std::uint8_t(crc << 1);
    }
    frame.push_back(crc);
    frame.resize(40);
    return frame;
}

// A bare FLAC file of a STREAMINFO and a padding block, and the same in Ogg (its mapping's first packet:
// 0x7F, "FLAC", version 1.0, one header more, "fLaC" and the block).
test::Bytes BareFlac(std::uint32_t rate) {
    return test::Join({{'f', 'L', 'a', 'C', 0x00, 0, 0, 34},
                       StreamInfo(rate),
                       {0x81, 0, 0, 4},
                       test::Bytes(4),
                       FlacFrame()});
}

test::Bytes OggFlac(std::uint32_t rate) {
    const test::Bytes first = test::Join(
        {{0x7F, 'F', 'L', 'A', 'C', 1, 0, 0, 1, 'f', 'L', 'a', 'C', 0x00, 0, 0, 34}, StreamInfo(rate)});
    return test::Join({OggPage(3, 0, 0, {first}, 0x02), OggPage(3, 1, 0, {{0x84, 0, 0, 0}}),
                       OggPage(3, 2, 4096, {FlacFrame()}, 0x04)});
}

// A player skips an Opus stream's pre-skip; one that reaches past the first page of its sound, which the
// reader would then take a page short, is damaged. A FLAC stream's frames give their own rate, which its
// STREAMINFO's, that its reader times them by, must be.
TEST(ContainerDamage, NamesTheHeaderOfOggSoundThatItsPagesGainsay) {
    const std::string flac =
        "its STREAMINFO block gives a rate of 48000 Hz (field sample rate), where its first frame, at byte ";
    const std::pair<test::Bytes, std::string> cases[] = {
        {OpusStream(312), ""},
        {OpusStream(959), ""},
        {OpusStream(960),
         "its identification header gives a pre-skip of 960 samples (field Pre-skip), where the first page "
         "of its sound, at byte 91, ends at sample 960"},
        {OggFlac(44100), ""},
        {OggFlac(48000), flac + "139, gives 44100 Hz"},
        {BareFlac(44100), ""},
        {BareFlac(48000), flac + "50, gives 44100 Hz"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(OggDamageOf(bytes), text);
}

}  // namespace
