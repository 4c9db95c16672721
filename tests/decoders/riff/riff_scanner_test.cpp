/*
 * Builds RIFF files in memory as trees of chunks and asks a scanner for the timecode, the creator
 * and the pixel aspect ratio they hold. Most tests wrap the bytes in a stream and go through
 * RTSImpl; the ffprobe and missing-file tests use MakeRIFFScanner on a path instead. The cases fix
 * which chunk wins when several could answer, and that damage costs only what lies at or after it.
 * A scanner reads from bytes it does not own, so each buffer has to live as long as the scanner
 * made over it.
 */
#include "decoders/riff/riff_scanner.h"

#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "decoders/riff/rts_impl.h"
#include "storage/files/file_spec.h"
#include "storage/rtstream/span_rt_stream.h"
#include "support/bytes.h"
#include "support/media.h"
#include "support/riff_writer.h"
#include "support/shell.h"

namespace {

using test::Bytes;
using test::RiffChunk;

// A scanner over bytes in memory, which outlive it.
std::unique_ptr<RIFFScanner> ScannerOver(const Bytes& bytes) {
    return std::make_unique<RTSImpl>(std::make_shared<span_rt_stream>(bytes));
}

// Folds the scanner's yes or no and its text into one string, so a table can expect "(none)" for a
// refusal. The offset starts at -1 so that the check for 0 proves the scanner wrote it.
std::string Timecode(RIFFScanner& scanner) {
    std::string text;
    double offset = -1.0;
    if (!scanner.GetFirstTimecode(text, offset)) return "(none)";
    EXPECT_EQ(offset, 0.0);
    return text;
}

// An hdrl list whose first chunk is a 56-byte avih of zeros, with the given chunks after it.
RiffChunk Header(std::vector<RiffChunk> chunks) {
    chunks.insert(chunks.begin(), RiffChunk::Data("avih", Bytes(56)));
    return RiffChunk::List("hdrl", std::move(chunks));
}

// The frame has nine bytes, an odd length, which RIFF follows with a pad byte that the chunk's own
// size does not count.
RiffChunk Movie() { return RiffChunk::List("movi", {RiffChunk::Data("00dc", Bytes(9, 0xAA))}); }

// One file and its answer: the chunks become the children of a single "AVI " form, in this order.
struct TimecodeCase {
    const char* name;
    std::vector<RiffChunk> chunks;
    const char* expected;
};

// The order of preference is tc_O, then tc_A, then ISMT, wherever they stand in the file: in the
// first case ISMT comes first and tc_O last, and tc_O wins. Within one kind the last wins, so ISMT
// 10 then 20 seconds gives 20. The kind is chosen before its text is looked at, which is why an
// empty tc_O gives no timecode instead of falling back to ISMT.
TEST(RIFFScanner, TakesTheTimecodeOfTheFirstKindThatTheFileHasAndTheLastOfThatKind) {
    const std::vector<TimecodeCase> cases = {
        {"the original before the header's",
         {Header({RiffChunk::Text("ISMT", "00:00:10:00")}), Movie(),
          RiffChunk::List("Tdat",
                          {RiffChunk::Text("tc_A", "02:00:00:00"), RiffChunk::Text("tc_O", "01:00:00;00")})},
         "01:00:00;00"},
        {"the alternative before the header's",
         {Header({RiffChunk::Text("ISMT", "00:00:10:00")}),
          RiffChunk::List("Tdat", {RiffChunk::Text("tc_A", "02:00:00:00")})},
         "02:00:00:00"},
        {"the later of two in the header",
         {Header({RiffChunk::Text("ISMT", "00:00:10:00"), RiffChunk::Text("ISMT", "00:00:20:00")})},
         "00:00:20:00"},
        {"text ends at its first zero", {Header({RiffChunk::Data("ISMT", {'1', '2', 0, '3'})})}, "12"},
        {"an empty original hides the others",
         {Header({RiffChunk::Text("ISMT", "00:00:10:00")}),
          RiffChunk::List("Tdat", {RiffChunk::Text("tc_O", "")})},
         "(none)"},
        {"a timecode outside its list does not count",
         {RiffChunk::Text("tc_O", "01:00:00:00"), Header({})},
         "(none)"},
    };
    for (const TimecodeCase& row : cases) {
        const Bytes file = test::RiffBytes(RiffChunk::Form("AVI ", row.chunks));
        EXPECT_EQ(Timecode(*ScannerOver(file)), row.expected) << row.name;
    }
}

TEST(RIFFScanner, FindsTheCreatorOfAnAVIOrElseOfAWAV) {
    const Bytes wav = test::RiffBytes(RiffChunk::Form(
        "WAVE", {RiffChunk::Data("fmt ", Bytes(16)), RiffChunk::Data("Cr8r", {'a', 0, 'b'})}));
    std::string text;
    ASSERT_TRUE(ScannerOver(wav)->GetCreatorAtom(text));
    // The length is given because a string made from the bare literal would end at the zero and
    // hold only "a".
    EXPECT_EQ(text, std::string("a\0b", 3));  // every byte, not a text up to a zero

    const Bytes both =
        test::Join({test::RiffBytes(RiffChunk::Form("AVI ", {RiffChunk::Data("Cr8r", {'v'})})),
                    test::RiffBytes(RiffChunk::Form("WAVE", {RiffChunk::Data("Cr8r", {'w'})}))});
    ASSERT_TRUE(ScannerOver(both)->GetCreatorAtom(text));
    EXPECT_EQ(text, "v");

    const Bytes none = test::RiffBytes(RiffChunk::Form("AVI ", {Header({})}));
    // Filled beforehand so that the empty text below shows that a failed search clears it.
    text = "left over";
    EXPECT_FALSE(ScannerOver(none)->GetCreatorAtom(text));
    EXPECT_EQ(text, "");
}

// A record counts only if its tag, its version, its denominator and its length are all right; each
// refused row spoils just one of them.
TEST(RIFFScanner, ReadsAPixelAspectRecordOfVersionOneWithADenominator) {
    struct Case {
        const char* name;
        Bytes record;
        bool found;
    };
    Bytes bad_tag = test::PixelAspectRecord(64, 45);
    bad_tag[0] = 'X';
    const std::vector<Case> cases = {
        {"64/45", test::PixelAspectRecord(64, 45), true},
        {"version 2", test::PixelAspectRecord(64, 45, 2), false},
        {"no denominator", test::PixelAspectRecord(1, 0), false},
        {"another tag", bad_tag, false},
        {"short", test::Slice(test::PixelAspectRecord(64, 45), 0, 19), false},
    };
    for (const Case& row : cases) {
        const Bytes file =
            test::RiffBytes(RiffChunk::Form("AVI ", {Header({}), RiffChunk::Data("KtwA", row.record)}));
        // Seven is neither expected term, so a match with 64 and 45 shows that both outputs were
        // written.
        std::uint32_t numerator = 7;
        std::uint32_t denominator = 7;
        EXPECT_EQ(ScannerOver(file)->GetPixelAspectRatio(numerator, denominator), row.found) << row.name;
        if (row.found) {
            EXPECT_EQ(numerator, 64u);
            EXPECT_EQ(denominator, 45u);
        }
    }
}

// The first form holds no timecode, so the answer can come only from the AVIX form behind it.
TEST(RIFFScanner, IndexesTheFormsThatFollowTheFirst) {
    const Bytes file =
        test::Join({test::RiffBytes(RiffChunk::Form("AVI ", {Header({}), Movie()})),
                    test::RiffBytes(RiffChunk::Form(
                        "AVIX", {RiffChunk::List("Tdat", {RiffChunk::Text("tc_O", "03:00:00:00")})}))});
    EXPECT_EQ(Timecode(*ScannerOver(file)), "03:00:00:00");
}

TEST(RIFFScanner, SkipsTheMovieDataWithoutLookingInside) {
    // Chunks inside the movie list are frames, whatever their names.
    const Bytes file = test::RiffBytes(RiffChunk::Form(
        "AVI ",
        {Header({}),
         RiffChunk::List("movi", {RiffChunk::List("Tdat", {RiffChunk::Text("tc_O", "09:00:00:00")})})}));
    EXPECT_EQ(Timecode(*ScannerOver(file)), "(none)");
}

TEST(RIFFScanner, KeepsWhatLiesBeforeDamage) {
    const Bytes good =
        test::RiffBytes(RiffChunk::Form("AVI ", {Header({RiffChunk::Text("ISMT", "00:00:10:00")})}));

    // A chunk that claims four gigabytes ends the walk, and nothing of that size is allocated.
    Bytes huge = test::AddRiffChunk(good, "AVI ", RiffChunk::Data("Cr8r", {'x', 'y'}));
    // The new chunk ends the file with two bytes of data, so its four size bytes lie six to three
    // bytes from the end. All ones there claim 4,294,967,295 bytes.
    huge[huge.size() - 6] = huge[huge.size() - 5] = huge[huge.size() - 4] = huge[huge.size() - 3] = 0xFF;
    auto scanner = ScannerOver(huge);
    std::string text;
    EXPECT_FALSE(scanner->GetCreatorAtom(text));
    EXPECT_EQ(Timecode(*scanner), "00:00:10:00");

    // A recording cut short claims more than it holds; its headers still count.
    Bytes cut = test::AddRiffChunk(good, "AVI ", Movie());
    // The frame's nine bytes and pad make ten, so the cut falls inside the frame and leaves both
    // it and the movie list shorter than their sizes say.
    cut.resize(cut.size() - 4);
    EXPECT_EQ(Timecode(*ScannerOver(cut)), "00:00:10:00");

    // A form's header takes twelve bytes, for the id, the size and the type, so eleven cannot hold
    // one.
    EXPECT_EQ(Timecode(*ScannerOver(test::Slice(good, 0, 11))), "(none)");
    EXPECT_EQ(Timecode(*ScannerOver(Bytes{})), "(none)");
}

TEST(RIFFScanner, StopsEnteringListsThirtyTwoDeep) {
    // Makes `depth` lists, one inside the other: a Tdat innermost and depth - 1 "deep" lists
    // around it. The timecode's text is the depth itself. Counting the form as the first level,
    // the Tdat of Nest(31) is at level 32 and is still read, while that of Nest(32) is not.
    auto Nest = [](int depth) {
        RiffChunk chunk = RiffChunk::List("Tdat", {RiffChunk::Text("tc_O", std::to_string(depth))});
        for (int level = 1; level < depth; ++level) {
            std::vector<RiffChunk> inside;
            // Moved into a vector because a braced list would copy its element, and with it the
            // whole tree built so far, at every level.
            inside.push_back(std::move(chunk));
            chunk = RiffChunk::List("deep", std::move(inside));
        }
        return test::RiffBytes(RiffChunk::Form("AVI ", {chunk}));
    };
    EXPECT_EQ(Timecode(*ScannerOver(Nest(31))), "31");
    EXPECT_EQ(Timecode(*ScannerOver(Nest(32))), "(none)");
    // Far past the limit, the walk still has to return an answer.
    EXPECT_EQ(Timecode(*ScannerOver(Nest(1000))), "(none)");
}

TEST(RIFFScanner, ReadsChunksAddedToAnAVIThatFfprobeStillReads) {
    const test::TempDir folder;
    const Bytes avi = test::ReadFile(test::CachedMedia(
        "riff_source.avi", "-f lavfi -i testsrc=size=64x48:rate=30000/1001 -t 0.2 -c:v mjpeg -f avi"));
    // The header gets an ISMT and the form a tc_O, so the scan below also has to prefer the tc_O
    // in a real AVI.
    Bytes tagged = test::AddRiffChunk(avi, "hdrl", RiffChunk::Text("ISMT", "00:59:00:00"));
    tagged =
        test::AddRiffChunk(tagged, "AVI ", RiffChunk::List("Tdat", {RiffChunk::Text("tc_O", "01:00:00;00")}));
    tagged = test::AddRiffChunk(tagged, "AVI ", RiffChunk::Data("KtwA", test::PixelAspectRecord(64, 45)));
    const std::string path = folder / "tagged.avi";
    test::WriteFile(path, tagged);
    // 0.2 s at 30000/1001 frames a second is 5.99, which makes six frames. With -count_frames
    // ffprobe reads through the stream to count them. Only the start is compared, since a line end
    // follows the number.
    EXPECT_THAT(
        test::OutputOf("ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 " +
                       test::Quoted(path)),
        testing::StartsWith("6"));

    auto scanner = MakeRIFFScanner(FileSpec(path));
    ASSERT_TRUE(scanner);
    EXPECT_EQ(Timecode(*scanner), "01:00:00;00");
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 0;
    EXPECT_TRUE(scanner->GetPixelAspectRatio(numerator, denominator));
    // Compares the ratio and not its terms, so 64/45 need not come back in those very numbers.
    EXPECT_EQ(numerator * 45, denominator * 64);
}

TEST(RIFFScanner, AnswersNoMarkersAndOneTimecode) {
    const Bytes file =
        test::RiffBytes(RiffChunk::Form("AVI ", {Header({RiffChunk::Text("ISMT", "00:00:10:00")})}));
    auto scanner = ScannerOver(file);
    std::string text;
    double time = 0.0;
    EXPECT_FALSE(scanner->GetFirstMarker(time, text));
    EXPECT_FALSE(scanner->GetNextMarker(time, text));
    EXPECT_FALSE(scanner->GetNextTimecode(text, time));
}

// A missing file is reported by an exception, not by a null scanner.
TEST(RIFFScanner, ThrowsTheStorageErrorForAFileThatIsNotThere) {
    const test::TempDir folder;
    EXPECT_THROW(MakeRIFFScanner(FileSpec(folder / "missing.avi")), std::exception);
}

}  // namespace

namespace {

TEST(RIFFScanner, AnswersForEveryDamagedByteOfAFile) {
    const Bytes whole = test::RiffBytes(RiffChunk::Form(
        "AVI ", {Header({RiffChunk::Text("ISMT", "00:00:10:00")}), Movie(),
                 RiffChunk::List("Tdat", {RiffChunk::Text("tc_O", "01:00:00;00")}),
                 RiffChunk::Data("KtwA", test::PixelAspectRecord(64, 45)), RiffChunk::Data("Cr8r", {'e'})}));
    // 0xFF inverts the whole byte, while 0x01 changes a size or a character by just one.
    for (const std::uint8_t flip : {0xFF, 0x01}) {
        for (std::size_t at = 0; at < whole.size(); ++at) {
            // A fresh copy each time, so that one byte alone differs from the whole file. It is
            // declared before the scanner and so outlives it.
            Bytes damaged = whole;
            damaged[at] ^= flip;
            auto scanner = ScannerOver(damaged);
            std::string text;
            std::uint32_t numerator = 0;
            std::uint32_t denominator = 0;
            // The answer may be anything, since the damage may hit the timecode itself; the helper
            // still checks the offset of one that is found.
            Timecode(*scanner);
            scanner->GetCreatorAtom(text);
            if (scanner->GetPixelAspectRatio(numerator, denominator)) {
                EXPECT_NE(denominator, 0u) << at;
            }
        }
    }
}

}  // namespace
