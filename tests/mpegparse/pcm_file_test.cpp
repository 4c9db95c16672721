/*
 * Checks that the samples of WAV and AIFF files come out as big-endian LPCM, and that files which
 * can't be read are refused with the right error. Chunk, Wave and Format build WAV files in
 * memory, and SamplesOf reads them to the end; the damaged AIFF files are written out in hex,
 * chunk sizes included. ffmpeg supplies the reference samples. A refusal is judged by the class of
 * its exception as well as by its code, since the class tells whether another reader may still try
 * the file.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/errors/refused_by_every_reader.h"
#include "core/errors/refused_header_field.h"
#include "core/errors/wav_messages.h"
#include "core/util/byte_order.h"
#include "mpegparse/audio/lpcm_rt_stream.h"
#include "mpegparse/fixtures.h"
#include "support/errors.h"

using namespace test;

namespace {

// The size field counts the body alone. An odd body gets a zero byte behind it that the size
// leaves out: 3 bytes of junk give size 3 and a chunk of 4 + 4 + 3 + 1 = 12 bytes.
Bytes Chunk(std::string_view id, const Bytes& body) {
    Bytes size(4);
    StoreLittleEndian<std::uint32_t>(size.data(), body.size());
    return Join({Bytes(id.begin(), id.end()), size, body, Bytes(body.size() % 2)});
}

Bytes Wave(std::initializer_list<Bytes> chunks) {
    return Chunk("RIFF", Join({{'W', 'A', 'V', 'E'}, Join(chunks)}));
}

Bytes Format(const char* hex) { return Chunk("fmt ", FromHex(hex)); }

// Little-endian fields: format 1, 2 channels, 48000 Hz (80BB0000), 192000 bytes a second, 4 bytes
// a frame, 16 bits a sample. The 24-bit header differs in the last three: 288000, 6 and 24.
const Bytes kStereo16 = Format("0100 0200 80BB0000 00EE0200 0400 1000");
const Bytes kStereo24 = Format("0100 0200 80BB0000 00650400 0600 1800");

Bytes SamplesOf(const Bytes& wave) {
    const auto file = StreamOf(wave);
    wav_rt_stream samples(*file);
    return ReadAll(samples);
}

TEST(WAV, GivesBigEndianSamplesAndNothingOfOtherChunks) {
    const std::string path = Tone("stereo.wav", "-ac 2");
    const Bytes expected = FfmpegOutput(path, "-f s16be");
    EXPECT_TRUE(SamplesOf(ReadFile(path)) == expected);

    // The 3 bytes of junk put a padding byte before the format chunk, and LIST follows the
    // samples; neither may show up in what is read.
    const auto file =
        StreamOf(Wave({Chunk("junk", {1, 2, 3}), kStereo16, Chunk("data", FfmpegOutput(path, "-f s16le")),
                       Chunk("LIST", Bytes(9, 9))}));
    wav_rt_stream samples(*file);
    // The odd positions start in the middle of a 16-bit sample, and the last one is the end, where
    // 0 bytes come back. The tone must give at least 65533 bytes, or the subtraction below would
    // wrap around.
    for (const std::size_t position :
         {expected.size() - 5, std::size_t{65533}, std::size_t{3}, expected.size()}) {
        Bytes read(100'000);
        read.resize(samples.read_at(position, read).count);
        EXPECT_EQ(read.size(), std::min<std::size_t>(100'000, expected.size() - position));
        EXPECT_TRUE(std::equal(read.begin(), read.end(), expected.begin() + position));
    }
}

// Written into a pipe, the RIFF and data sizes are left "unknown", and the samples go on to the end.
TEST(WAV, OfUnknownSizeTakesTheSamplesToTheEndOfTheFile) {
    for (const std::string options : {"-ac 2", "-ac 1 -ar 44100"}) {
        SCOPED_TRACE(options);
        const std::string path = Tone("piped" + std::to_string(options.size()) + ".wav", options);
        const Bytes piped = FfmpegOutput(path, "-c:a copy -f wav");
        // Bytes 4 to 7 are the RIFF size. With a real size there, the comparison below would say
        // nothing about unknown ones, so the test stops.
        ASSERT_EQ(LoadLittleEndian<std::uint32_t>(piped.data() + 4), 0xFFFFFFFF);
        EXPECT_TRUE(SamplesOf(piped) == SamplesOf(ReadFile(path)));
        // A last frame cut short is no sample.
        Bytes cut = piped;
        // This leaves 3 of 4 bytes of the last stereo frame, or 1 of 2 in mono.
        cut.pop_back();
        EXPECT_LT(SamplesOf(cut).size(), SamplesOf(piped).size());
    }
}

TEST(WAV, Groups24BitSamplesAndPadsAnOddFrame) {
    // Two stereo frames form a group: the upper 16 bits of its four samples, high byte first, then
    // their four low bytes. Sample 000102 thus gives 0201 in front and 00 behind. The third frame
    // has no partner: 1211 and 1514 are followed by 0000 in place of the low bytes 10 and 13, so
    // 18 bytes in give 18 bytes out.
    EXPECT_EQ(
        SamplesOf(Wave({kStereo24, Chunk("data", FromHex("000102 030405 060708 090A0B 101112 131415"))})),
        FromHex("0201 0504 0807 0B0A 00030609 1211 1514 0000"));
}

TEST(WAV, RefusesWhatItCannotTake) {
    const CapturedDiagnostics quiet;
    const Bytes data = Chunk("data", Bytes(8));
    Bytes cut = Wave({kStereo16, data});
    cut.pop_back();
    // A header value that no reader takes, where another reader may take the others; and a header field
    // that this reader refuses by its name, which says why the file is refused where no other reader takes
    // it.
    struct Refused {
        Bytes wave;
        std::int32_t code;
        bool by_every_reader = false;
        bool names_field = false;
    };
    // The flags depend on the value as well as on the field: 6 channels are left to other readers,
    // but 0 and 9 are refused for them too, and so it goes with 22050 Hz against 0 and FFFFFFFF.
    // The slice of 30 bytes ends inside the format chunk: 12 bytes of RIFF header and 8 of chunk
    // header leave 10 of its 16. The junk size F8FFFFFF is 4294967288, or -8 if taken as signed.
    const Refused cases[] = {
        {Wave({data}), audio_status::kMalformedWav},
        // Files that end before their data chunk, after a format that the decoders may read, too.
        {Wave({kStereo16}), audio_status::kMalformedWav, true},
        {Wave({Format("FEFF 0600 80BB0000 00000000 0C00 1000")}), audio_status::kMalformedWav, true},
        {Wave({Format("5500 0200 80BB0000 00000000 0400 1000")}), audio_status::kMalformedWav, true},
        {Wave({Format("0100 0200"), data}), audio_status::kMalformedWav, true},
        {Slice(Wave({kStereo16, data}), 0, 30), audio_status::kWavSizeBeyondFile, true},
        {Wave({kStereo16, Chunk("data", {})}), audio_status::kMalformedWav, true},
        {Wave({kStereo16, Chunk("data", Bytes(1))}), audio_status::kMalformedWav, true},
        // MPEG layer 3 over samples of PCM, and over a frame, which the decoders read.
        {Wave({Format("5500 0200 80BB0000 00000000 0400 1000"), data}), msg::kWavEncoding.code, true},
        {Wave({Format("5500 0200 80BB0000 00000000 0400 1000"), Chunk("data", FromHex("FFFB9064"))}),
         msg::kWavEncoding.code, false, true},
        {Wave({kStereo16, FromHex("6A756E6B F8FFFFFF"), data}), audio_status::kMalformedWav, true},
        {Wave({Format("FEFF 0200 80BB0000 00000000 0400 1000"), data}), msg::kWavEncoding.code, false, true},
        {Wave({Format("0100 0600 80BB0000 00000000 0400 1000"), data}), msg::kWavChannels.code},
        {Wave({Format("0100 0900 80BB0000 00000000 0400 1000"), data}), msg::kWavChannels.code, true},
        {Wave({Format("0100 0000 80BB0000 00000000 0400 1000"), data}), msg::kWavChannels.code, true},
        {Wave({Format("0100 0200 22560000 00000000 0400 1000"), data}), msg::kWavSampleRate.code},
        {Wave({Format("0100 0200 FFFFFFFF 00000000 0400 1000"), data}), msg::kWavSampleRate.code, true},
        {Wave({Format("0100 0200 00000000 00000000 0400 1000"), data}), msg::kWavSampleRate.code, true},
        {Wave({Format("0100 0200 80BB0000 00000000 0400 0800"), data}), msg::kWavSampleSize.code, false,
         true},
        {Wave({Format("0100 0200 80BB0000 00000000 0400 0000"), data}), msg::kWavSampleSize.code, true},
        {cut, audio_status::kWavSizeBeyondFile},
    };
    for (const Refused& refused : cases) {
        // Each wave is read twice: here for the error code, and below to get hold of the exception
        // itself, since both flags show only in its dynamic class.
        EXPECT_QK_X(SamplesOf(refused.wave), refused.code);
        try {
            SamplesOf(refused.wave);
        } catch (const QK_X& error) {
            EXPECT_EQ(dynamic_cast<const RefusedByEveryReader*>(&error) != nullptr, refused.by_every_reader)
                << error.GetAdditionalEnglishText();
            EXPECT_EQ(dynamic_cast<const RefusedHeaderField*>(&error) != nullptr, refused.names_field)
                << error.GetAdditionalEnglishText();
        }
    }
}

TEST(AIFF, GivesTheSameSamplesAsWAV) {
    for (const std::string bits : {"16", "24"}) {
        const std::string path = Tone(
            bits + ".aiff", "-ac 2 -ar 44100 -write_id3v2 1 -metadata title=odd -c:a pcm_s" + bits + "be");
        const auto file = StreamOf(ReadFile(path));
        lpcm_rt_stream samples(*file, ReadAIFFHeader(*file));
        EXPECT_EQ(samples.format().sample_rate, 44100);
        // The same samples, now little-endian. The format chunk put before them says 48000 Hz
        // where the AIFF file has 44100, which makes no difference, as only samples are compared.
        const Bytes data = Chunk("data", FfmpegOutput(path, "-f s" + bits + "le"));
        EXPECT_TRUE(ReadAll(samples) == SamplesOf(Wave({bits == "16" ? kStereo16 : kStereo24, data})))
            << bits;
    }
}

TEST(AIFF, NeedsItsFormItsFormatAndItsSound) {
    const CapturedDiagnostics quiet;
    // A stereo common chunk of one frame at 48 kHz, with 16 bits a sample unless the row gives another.
    const auto common = [](const char* channels, const char* size, const char* rate = "400EBB80000000000000",
                           const char* frames = "00000001") {
        // COMM holds 18 bytes (12 in hex): channels 2, frames 4, sample size 2, rate 10. The rate
        // is an 80-bit float: exponent 400E less 3FFF is 15, so the top bit of the mantissa
        // BB80... counts 2^15, and the value is 48000.
        return std::string("434F4D4D 00000012 ") + channels + " " + frames + " " + size + " " + rate;
    };
    const char* const kRate = "400EBB80000000000000";
    // Of AIFF-C: the common chunk with its compression type, and a name of no letters.
    const auto coded = [&](const std::string& type, const char* frames = "00000001") {
        std::string type_hex;
        for (const char c : type) {
            // The shift binds tighter than the mask, which drops the copies of the sign bit where
            // char is signed. The letter X, 58 in hex, gives the digits 5 and 8.
            type_hex += "0123456789ABCDEF"[c >> 4 & 0xF];
            type_hex += "0123456789ABCDEF"[c & 0xF];
        }
        // The type takes 4 bytes and the empty name 2, hence a size of 24 (18 in hex) in place of
        // 18.
        return "434F4D4D 00000018 0002 " + std::string(frames) + " 0010 " + kRate + " " + type_hex + " 0000";
    };
    // Size 28 in hex is 40: 8 bytes of offset and block size, then 8 frames of 4 bytes.
    std::string eight_frames = " 53534E44 00000028 00000000 00000000";
    for (int i = 0; i < 8; ++i) eight_frames += " 00010002";
    const std::string stereo = common("0002", "0010");
    const std::string sound = " 53534E44 0000000C 00000000 00000000 00010002";
    // Size 32 in hex is 50: 4 for AIFF, 26 for COMM with its header and 20 for a sound chunk of
    // one frame. With a compression type, COMM takes 32 and the size becomes 56 (38 in hex), so
    // those rows write their own.
    const std::string form = "464F524D 00000032 41494646 ";
    const std::string compressed = "464F524D 00000032 41494643 ";
    // Those whose refusal is given are refused alike by every reader: the decoders would make noise or
    // silence of them, or nothing.
    struct Refused {
        std::string hex;
        // Empty where another reader may still take the file; its text is then not compared.
        std::string refusal;
    };
    const std::string kDamaged = "its COMM chunk gives ";
    // The numbers in the texts follow from the bytes. In the row cut short, 12 bytes of FORM
    // header and 26 of COMM put SSND at byte 38, and its 8 bytes of header with 8 of the 12
    // announced end the file at 54.
    const Refused cases[] = {
        {"52494646 00000004 41494646", ""},
        {"464F524D 00000004 41494643", ""},
        {"464F524D 00000014 41494646 53534E44 00000008 00000000 00000000", ""},
        {"464F524D 0000001E 41494646 434F4D4D 00000012 0002 00000001 0010 400EAC44000000000000", ""},
        {form + common("0002", "0000") + sound,
         kDamaged + "0 bits a sample (field sampleSize), where 1 to 32 belong"},
        {form + common("0002", "0021") + sound,
         kDamaged + "33 bits a sample (field sampleSize), where 1 to 32 belong"},
        {form + common("0000", "0010") + sound,
         kDamaged + "0 channels (field numChannels), where sound that is mixed down may have 1 to 8"},
        {form + common("0009", "0010") + sound,
         kDamaged + "9 channels (field numChannels), where sound that is mixed down may have 1 to 8"},
        {form + common("0002", "0010", "00000000000000000000") + sound,
         kDamaged + "a rate of 0 Hz (field sampleRate), where sound is converted from 1 to 384000 Hz"},
        {form + common("0002", "0010", "3FFE8000000000000000") + sound,
         kDamaged + "a rate of 0.5 Hz (field sampleRate), where sound is converted from 1 to 384000 Hz"},
        {form + common("0002", "0010", "4011F424000000000000") + sound,
         kDamaged + "a rate of 500000 Hz (field sampleRate), where sound is converted from 1 to 384000 Hz"},
        {form + common("0002", "0010", "7FFFC000000000000000") + sound,
         kDamaged +
             "a rate of infinity or of no number (field sampleRate), where sound is converted from 1 to "
             "384000 Hz"},
        {form + stereo + " 53534E44 0000000C 00000010 00000000 00010002",
         "its SSND chunk gives an offset of 16 bytes (field offset), where the chunk holds 4 after its "
         "offset "
         "and block size, and a sample frame of its sound takes 4"},
        {"464F524D 0000002E 41494646 " + stereo + " 53534E44 00000008 00000000 00000000",
         "its SSND chunk gives a size of 8 bytes (field ckSize), where its offset and block size take 8 and "
         "a "
         "sample frame of its sound takes 4"},
        {form + stereo + " 53534E44 0000000C 00000000 00000000",
         "the file ends after 54 bytes: its \"SSND\" chunk at byte 38 gives a size of 12 bytes (field "
         "ckSize), "
         "where the file holds 8 of them"},
        // Counts of sample frames far past the sound that the chunk or the file holds.
        {form + common("0002", "0010", kRate, "00001000") + sound,
         kDamaged + "4096 sample frames (field numSampleFrames), where its SSND chunk holds 1"},
        {"464F524D 00004032 41494646 " + common("0002", "0010", kRate, "00001000") +
             " 53534E44 00004008 00000000 00000000 00010002",
         kDamaged + "4096 sample frames (field numSampleFrames), where the file ends after 1 of them"},
        // AIFF-C, which the decoders read, whatever its sample size gives, where they would make sound of it.
        {compressed + common("0002", "0000") + sound, ""},
        {"464F524D 00000038 41494643 " + coded("sowt", "00001000") + sound,
         kDamaged + "4096 sample frames (field numSampleFrames), where its SSND chunk holds 1"},
        {"464F524D 00000038 41494643 " + coded("SOWT") + sound, ""},
        {"464F524D 00000038 41494643 " + coded("ima4", "00001000") + sound, ""},
        {"464F524D 00000038 41494643 " + coded("XYZW") + sound,
         kDamaged + "the compression type \"XYZW\" (field compressionType), where the types read are NONE, "
                    "twos, sowt, raw, in24, in32, fl32, fl64, alaw, ulaw, ima4, MAC3, MAC6, GSM, Qclp, QDMC, "
                    "QDM2, G722, adp4 and sdx2"},
        {"464F524D 00000038 41494643 " + coded(std::string("\0\0\0\x01", 4)) + sound,
         kDamaged + "the compression type 0x00000001 (field compressionType), where the types read are NONE, "
                    "twos, sowt, raw, in24, in32, fl32, fl64, alaw, ulaw, ima4, MAC3, MAC6, GSM, Qclp, QDMC, "
                    "QDM2, G722, adp4 and sdx2"},
        {compressed + common("0002", "0010", "00000000000000000000") + sound,
         kDamaged + "a rate of 0 Hz (field sampleRate), where sound is converted from 1 to 384000 Hz"},
        {compressed + stereo + " 53534E44 0000000C 00000010 00000000 00010002",
         "its SSND chunk gives an offset of 16 bytes (field offset), where the chunk holds 4 after its "
         "offset "
         "and block size"},
    };
    for (const Refused& refused : cases) {
        SCOPED_TRACE(refused.hex);
        // The temporary stream lives to the end of the full expression and so outlasts the call.
        // The second call gets a new one, which starts at the first byte again.
        EXPECT_QK_X(ReadAIFFHeader(*StreamOf(FromHex(refused.hex))), mpeg_status::kBadData);
        try {
            ReadAIFFHeader(*StreamOf(FromHex(refused.hex)));
        } catch (const QK_X& error) {
            EXPECT_EQ(dynamic_cast<const RefusedByEveryReader*>(&error) != nullptr, !refused.refusal.empty());
            if (!refused.refusal.empty()) {
                EXPECT_EQ(error.GetAdditionalEnglishText(), refused.refusal);
            }
        }
    }
    // Samples stored in a byte, and a count of no frames, which the decoders read as the sound chunk's.
    for (const std::string& taken :
         {common("0002", "0001"), common("0002", "0010", "400EBB80000000000000", "00000000")})
        EXPECT_NO_THROW(ReadAIFFHeader(*StreamOf(FromHex(form + taken + sound)))) << taken;
    // A count a few frames past the sound, or short of it by less than a hundredth of a second; and what
    // writers into a pipe leave: no sizes and no count, or placeholders of nearly 2 GiB. Each is taken with
    // the sound that the file holds.
    const std::pair<std::string, std::int64_t> counted[] = {
        {form + common("0002", "0010", kRate, "00000002") + sound, 4},
        {"464F524D 0000004E 41494646 " + common("0002", "0010", kRate, "00000005") + eight_frames, 20},
        {"464F524D 0000004E 41494646 " + common("0002", "0010", kRate, "00000003") + eight_frames, 12},
        {"464F524D 00000000 41494646 " + common("0002", "0010", kRate, "00000000") +
             " 53534E44 00000000 00000000 00000000 00010002 00030004",
         8},
        {"464F524D 7F000032 41494646 " + common("0002", "0010", kRate, "1FC00000") +
             " 53534E44 7F000008 00000000 00000000 00010002",
         4},
    };
    for (const auto& [hex, data_size] : counted) {
        SCOPED_TRACE(hex);
        EXPECT_EQ(ReadAIFFHeader(*StreamOf(FromHex(hex))).data_size, data_size);
    }
}

}  // namespace
