/*
 * Feeds MPEG streams to the push parsers in pieces of many sizes and checks that the cutting makes
 * no difference to what they report or pass on. Demultiplex routes one stream into a ring and
 * reads it back, while Journal builds a tree of parsers that write events and errors as lines, so
 * that two runs can be compared. Expected results are spelled out, come from ffmpeg's extraction
 * of the same file, or are the journal of the input fed whole.
 */
#include <gmock/gmock.h>

#include "core/media/start_code.h"
#include "core/util/string_printf.h"
#include "mpegparse/demultiplexer.h"
#include "mpegparse/fixtures.h"
#include "mpegparse/push/audio_parsers.h"
#include "mpegparse/push/private_stream_parsers.h"
#include "mpegparse/push/video_parser.h"
#include "support/errors.h"

using namespace MPEGSystemStreamParser;
using namespace test;
using testing::ElementsAre;

namespace {

// An MPEG-2 pack header of 14 bytes; the low three bits of F8 say that no stuffing follows.
const Bytes kPackHeader = FromHex("000001BA 44 00 04 00 04 01 01 89 C3 F8");
// The stream id, then the substream id, which is 0 where the stream has none.
constexpr StreamKey kVideo{0xE0, 0};
constexpr StreamKey kMPEGAudio{0xC0, 0};
constexpr StreamKey kAC3{0xBD, 0x80};

Bytes Demultiplex(ByteSpan input, StreamKey key, std::size_t piece) {
    // The routed bytes are only a part of the input, so a ring of its size can't fill up before it
    // is read.
    const auto output = std::make_shared<ring_rt_stream>(input.size());
    DemuxMPEGStreamParser demux;
    demux.SetRoute(key, output);
    FeedInPieces(demux, input, piece);
    return ReadAll(*output);
}

struct Scanner : StateMachineBase {
    void Step() override {
        // The position is noted before the pass, which moves on from this start code.
        if (PendingStartCode()) found.push_back(Position());
        PassUntilStartCode(&passed);
    }
    std::vector<std::uint64_t> found;
    CaptureParser passed{1 << 20};
};

TEST(StartCodeScanner, FindsWhatAPlainSearchFindsAndPassesEveryByteOn) {
    Bytes input = RandomBytes(5000);
    // Remainders 3 and 4 become 1 and 2, the others 0. Three bytes in five are then 0 on average,
    // and start codes come up often, also behind longer runs of zeros.
    for (auto& byte : input) byte = byte % 5 < 3 ? 0 : byte % 5 - 2;
    std::vector<std::uint64_t> expected;
    for (std::size_t at = 0; at < input.size(); ++at) {
        if (!start_code::Begins(ByteSpan(input).subspan(at))) continue;
        expected.push_back(at);
        // Together with the loop's own step this skips the whole start code, so a match that
        // begins inside it isn't counted.
        at += start_code::kSize - 1;
    }
    for (std::size_t piece : {1, 2, 3, 4, 5, 7, 64, 5000}) {
        Scanner scanner;
        FeedInPieces(scanner, input, piece);
        EXPECT_EQ(scanner.found, expected) << piece;
        EXPECT_EQ(scanner.passed.Captured(), input) << piece;
    }
}

TEST(Demultiplexer, GivesTheBytesThatFfmpegCopiesWhateverThePieceSize) {
    const std::string lpcm = Multiplex("lpcm", "-target pal-dvd -c:a pcm_s16be");
    const struct {
        std::string path;
        StreamKey key;
        const char* extraction;
    } cases[] = {
        {DVDMultiplex(), kVideo, "-map 0:v -c copy -f mpeg2video"},
        {DVDMultiplex(), kAC3, "-map 0:a -c copy -f ac3"},
        {VCDMultiplex(), kVideo, "-map 0:v -c copy -f mpeg1video"},
        {VCDMultiplex(), kMPEGAudio, "-map 0:a -c copy -f mp2"},
        {lpcm, {0xBD, 0xA0}, "-map 0:a -f s16be"},
    };
    for (const auto& [path, key, extraction] : cases) {
        const Bytes input = ReadFile(path);
        const Bytes expected = FfmpegOutput(path, extraction);
        for (std::size_t piece : kPieceSizes)
            EXPECT_TRUE(Demultiplex(input, key, piece) == expected) << extraction << " by " << piece;
    }
}

TEST(Demultiplexer, StartsEachStreamWhereADecoderCan) {
    // Video starts at a sequence header (B3) or a group header (B8), and a picture (00) in front
    // of it is dropped. AC-3 starts where the packet's pointer says: 0003 counts from 1, so 1122
    // is dropped and 33 comes first. In the packet after it, 0002 drops nothing, as the stream is
    // already running.
    const struct {
        Bytes input;
        StreamKey key;
        // Empty for the padding packet BE, whose 8 bytes cover the whole C0 packet.
        const char* expected;
    } cases[] = {
        {FromHex("AA 00000100 BB 00 000001B3 CC 0000"), kVideo, "000001B3 CC 0000"},
        {FromHex("000001C0 0002 0F AA 000001C0 0006 FF FF 6000 0F BB"), kMPEGAudio, "AA BB"},
        {Join({kPackHeader, FromHex("000001E0 000B 800000 00000100 000001B8")}), kVideo, "000001B8"},
        {Join({kPackHeader,
               FromHex("000001BD 000A 800000 80010003 1122 33 000001BD 0009 800000 80010002 4455")}),
         kAC3, "33 4455"},
        {Join({kPackHeader, FromHex("000001BE 0008 000001C0 0002 0F AA 000001BD 0005 800000 20 77")}),
         kMPEGAudio, ""},
        {Join({kPackHeader, FromHex("000001BD 0003 800000 000001BD 0005 800000 20 77")}), {0xBD, 0x20}, "77"},
    };
    for (const auto& [input, key, expected] : cases) {
        for (std::size_t piece : kPieceSizes)
            EXPECT_EQ(Demultiplex(input, key, piece), FromHex(expected)) << expected << " by " << piece;
    }
}

TEST(Demultiplexer, ThrowsOnMalformedPacketsAndFullDestinations) {
    const CapturedDiagnostics quiet;
    // In order: a pack header of neither MPEG version, a header byte of 10, 5 bytes of header
    // fields in a packet of 4, 2 bytes where the AC-3 header takes 4, and a pointer of 9 over a
    // payload of 1 byte. The E0 packets have to throw although only AC-3 is routed.
    for (const char* packet :
         {"000001BA 00 00 00 00 00 00 00 00", "000001E0 0004 10 000000", "000001E0 0004 800005 0000000000",
          "000001BD 0005 800000 80 01 0001", "000001BD 0008 800000 80010009 00"}) {
        const Bytes input = Join({kPackHeader, FromHex(packet)});
        for (std::size_t piece : kPieceSizes)
            EXPECT_QK_X(Demultiplex(input, kAC3, piece), mpeg_status::kMalformed) << packet;
    }
    DemuxMPEGStreamParser demux;
    // Nothing reads from these 16 bytes, so the video overflows them, and Feed has to throw rather
    // than drop data.
    demux.SetRoute(kVideo, std::make_shared<ring_rt_stream>(16));
    EXPECT_THROW(demux.Feed(ReadFile(DVDMultiplex())), QK_X);
}

TEST(Demultiplexer, ACloneGoesOnInTheMiddleOfAHeader) {
    const Bytes input = Join({kPackHeader, FromHex("000001C0 0005 800000 AABB")});
    for (std::size_t cut = 0; cut < input.size(); ++cut) {
        const auto output = std::make_shared<ring_rt_stream>(16);
        auto demux = std::make_unique<DemuxMPEGStreamParser>();
        demux->SetRoute(kMPEGAudio, output);
        demux->Feed(ByteSpan(input).first(cut));
        const auto clone = demux->Clone();
        // With the original gone, the clone must carry the parsing state itself. It shares the
        // output, which may already hold AA from before the cut.
        demux.reset();
        clone->Feed(ByteSpan(input).subspan(cut));
        EXPECT_EQ(ReadAll(*output), FromHex("AABB"));
    }
}

/// A parser tree that writes down what it meets, and carries on after errors.
class Journal : public MPEGStreamParser {
public:
    std::vector<std::string> lines;

private:
    using Lines = std::vector<std::string>;

    template <typename Parser>
    struct Noting : Parser {
        // The journal is bound by reference, so the parsers created along the way write into one
        // list, in the order in which they meet things.
        explicit Noting(Lines& journal, auto... arguments) : Parser(arguments...), lines(journal) {}
        void Note(const std::string& what, std::uint64_t value) {
            lines.push_back(what + " " + std::to_string(value));
        }
        void OnError(std::int32_t) override { Note("error at", this->Position()); }
        Lines& lines;
    };
    struct PES : Noting<PESParser> {
        using Noting::Noting;
        void OnPTS(std::uint64_t pts) override { Note("pts", pts); }
        void OnDTS(std::uint64_t dts) override { Note("dts", dts); }
    };
    struct Navigation : Noting<PS2PacketParser> {
        using Noting::Noting;
        void OnPCI(const PCI_GI& pci) override {
            lines.push_back(StringPrintf("pci %x %x", pci.start_time.Get32(), pci.sequence_end_time.Get32()));
        }
        void OnDSI(const DSI_GI& dsi) override {
            lines.push_back(StringPrintf("dsi %x %x %x %x", dsi.reference_end_addresses[0].Get32(),
                                         dsi.vob_id.Get32(), dsi.cell_id.Get32(),
                                         dsi.cell_elapsed_time.Get32()));
        }
    };
    struct Packs : Noting<ProgramStreamParser> {
        using Noting::Noting;
        void OnMPEG2PackHeader(ByteSpan) override { Note("pack", PackStart()); }
        std::unique_ptr<Base> CreateSubParser(std::uint8_t id) override {
            // Private stream 1 is journaled for its errors alone, private stream 2 also for
            // navigation, and the remaining ids for time stamps.
            if (id == stream_id::kPrivate1) return std::make_unique<Noting<PS1PacketParser>>(lines);
            if (id == stream_id::kPrivate2) return std::make_unique<Navigation>(lines);
            return std::make_unique<PES>(lines, id);
        }
    };

    ProgramStreamParser* GetProgramStreamParser() override { return &packs_; }
    Base* GetPESParser(std::uint8_t) override { return nullptr; }
    Base* GetVideoParser() override { return nullptr; }

    // Declared after lines, to which it holds a reference: members are built in this order and
    // destroyed in reverse.
    Packs packs_{lines};
};

std::vector<std::string> JournalOf(ByteSpan input, std::size_t piece) {
    Journal journal;
    FeedInPieces(journal, input, piece);
    return journal.lines;
}

Bytes NavigationPacket(const char* head, std::size_t length) {
    Bytes packet = FromHex(head);
    // The length leaves out the 6 bytes of start code and length field but counts the substream
    // byte in head. Each filler byte holds its index modulo 256, so a value read tells where it
    // lay.
    for (std::uint8_t value = 0; packet.size() < length + 6; ++value) packet.push_back(value);
    return packet;
}

TEST(ProgramStreamParser, ReportsInputPositionsTimeStampsAndNavigation) {
    // The start time c0d0e0f is filler bytes 12 to 15. The third packet, at 981 bytes against the
    // 980 of the first, leaves no line. In the PTS, 39 carries the top three bits 100, worth 4 *
    // 2^30 = 4294967296, and 00C9 without its marker bit is 100, together 4294967396.
    const Bytes input =
        Join({Bytes(100), kPackHeader, NavigationPacket("000001BF 03D4 00", 980),
              NavigationPacket("000001BF 03FA 01", 1018), NavigationPacket("000001BF 03D5 00", 981),
              FromHex("000001E0 000D 80C00A 39000100C9 1100010003")});
    for (std::size_t piece : kPieceSizes) {
        EXPECT_THAT(JournalOf(input, piece),
                    ElementsAre("pack 100", "pci c0d0e0f 14151617", "dsi c0d0e0f 1819 1b 1c1d1e1f",
                                "pts 4294967396", "dts 1"));
    }
}

TEST(ProgramStreamParser, ReportsTheSameOfDamagedInputWhateverThePieceSize) {
    Bytes input = ReadFile(DVDMultiplex());
    const Bytes noise = RandomBytes(input.size() / 1024);
    // Overwrites one of the first 32 bytes of each 2048-byte pack: of two noise bytes, the first
    // picks the place and the second is the new value.
    for (std::size_t pack = 0; pack < input.size() / 2048; ++pack)
        input[2048 * pack + noise[2 * pack] % 32] = noise[2 * pack + 1];
    const auto whole = JournalOf(input, input.size());
    EXPECT_THAT(whole, testing::Contains(testing::StartsWith("error")));
    for (std::size_t piece : kPieceSizes) EXPECT_EQ(JournalOf(input, piece), whole) << piece;
}

TEST(VideoElementaryParser, ReportsEachHeaderFromItsFirstBytesAndTheLastOneAtTheEnd) {
    struct Headers : VideoElementaryParser {
        void OnSequenceHeader(const SequenceHeader& header) override {
            lines.push_back(
                StringPrintf("sequence %ux%u", header.horizontal_size_value, header.vertical_size_value));
        }
        void OnSequenceExtension(const SequenceExtension& extension) override {
            lines.push_back(StringPrintf("extension %x", extension.profile_and_level_indication));
        }
        void OnPictureDisplayExtension(const PictureDisplayExtension& display) override {
            lines.push_back(
                StringPrintf("display %zu %d", display.offset_count, display.offsets[0].horizontal));
        }
        void OnUserData(BitExtractor bits) override {
            lines.push_back(StringPrintf("user %zu", bits.BitsLeft()));
        }
        void OnSequenceEnd() override { lines.push_back("end"); }
        void OnError(std::int32_t code) override { lines.push_back(StringPrintf("error %d", code)); }
        std::vector<std::string> lines;
    };
    const Bytes sequence = FromHex("000001B3 2D0240 23 FFFFE380");
    // 2D0 and 240 are 720 and 576. Of the 3000 bytes of user data, 2044 (16352 bits) are reported,
    // and the bare B5 gives no line. Extension 7 has 28 bits behind its id at first, too few for
    // an offset of 34; the longer one has 36, of which the first 16 are 1111, or 4369. The
    // sequence header cut off after 2D02 gives the error.
    const Bytes input =
        Join({FromHex("0102"), sequence, FromHex("000001B5 148A00010000"), FromHex("000001B2"),
              Bytes(3000, 0x55), FromHex("000001B5"), FromHex("000001B5 71111111"),
              FromHex("000001B5 7111111111"), FromHex("000001B3 2D02 000001B7"), sequence});
    for (std::size_t piece : kPieceSizes) {
        Headers headers;
        FeedInPieces(headers, input, piece);
        EXPECT_THAT(headers.lines,
                    ElementsAre("sequence 720x576", "extension 48", "user 16352", "display 0 0",
                                "display 1 4369", "error -20400", "end", "sequence 720x576"))
            << piece;
    }
}

TEST(AudioElementaryParser, FindsEveryFrameBehindFalseSyncWords) {
    struct Frames : AudioElementaryParser {
        void OnFrameHeader(const AudioFrameHeader& header) override {
            // Each frame has to begin where the one before ended, and the sum must reach the end
            // of the input, so a frame missed, reported twice or found among the false sync words
            // fails the test.
            EXPECT_EQ(header.frame_position, end);
            end += header.frame_length;
        }
        std::uint64_t end = 0;
    };
    // A reserved layer, free format, a reserved sampling rate, and a sync byte right before the real one.
    const Bytes false_syncs = FromHex("FFF99000 FFFD0000 FFFD9C00 FF12 FF");
    const Bytes input = Join({false_syncs, FfmpegOutput(VCDMultiplex(), "-map 0:a -c copy -f mp2")});
    for (std::size_t piece : kPieceSizes) {
        Frames frames;
        // The first real frame begins behind the 15 false bytes.
        frames.end = false_syncs.size();
        FeedInPieces(frames, input, piece);
        EXPECT_EQ(frames.end, input.size()) << piece;
    }
}

// A stream whose first frame is damaged is described, as an AC-3 file is, by the first frame that passes its
// check: at 448 kbit/s the second frame ends past the first block that the parser captures.
TEST(AC3FrameParser, ReportsTheFormatOnceWithAllChannels) {
    struct Format : AC3FrameParser {
        void OnFrameInfo(const AC3FrameInfo& info) override {
            // Each report adds three values, so a second one would make the list longer than
            // expected.
            seen.insert(seen.end(), {info.bit_rate, info.sampling_rate, info.channels});
        }
        std::vector<std::uint32_t> seen;
    };
    const Bytes surround = ReadFile(Tone("surround.ac3", "-ac 6 -b:a 448k"));
    const Bytes stereo = ReadFile(Tone("stereo448.ac3", "-ac 2 -b:a 448k"));
    Bytes damaged = stereo;
    damaged.at(6) = 0xFF;  // acmod, here 3/2
    // A frame at 448 kbit/s and 48 kHz takes 448000 * 1536 / 48000 / 8 = 1792 bytes, so the row
    // cut at 100 bytes holds no whole frame and must still be described. In the last row the
    // stereo format stands, and the surround frames behind it add no report.
    const struct {
        const char* name;
        Bytes input;
        std::uint32_t channels;
    } cases[] = {
        {"whole", surround, 6},
        {"behind other bytes", Join({Bytes(3000), surround}), 6},
        {"cut after a frame's start", Bytes(surround.begin(), surround.begin() + 100), 6},
        {"stereo, first frame damaged", damaged, 2},
        {"stereo, then surround", Join({stereo, surround}), 2},
    };
    for (const auto& row : cases) {
        Format format;
        FeedInPieces(format, row.input, 7);
        EXPECT_THAT(format.seen, ElementsAre(448000, 48000, row.channels)) << row.name;
    }
}

}  // namespace
