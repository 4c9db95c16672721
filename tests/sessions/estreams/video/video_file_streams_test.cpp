/*
 * Tests video streams that own a raw MPEG-2 file: a still picture, an indexed video and an
 * encoder's output. The indexed kinds are described from the file, parsed into an index, and then
 * compared unit by unit with a mapped stream of the same pictures. The index lies in a file beside
 * the session, so the fixture saves the session before it creates streams. Other cases check the
 * rules for a still and what an encoder stream reports before it has output.
 */
#include <cmath>
#include <filesystem>

#include "core/errors/general_messages.h"
#include "core/errors/header_index_messages.h"
#include "core/errors/stream_messages.h"
#include "model/streams/session/source_timecode_editor.h"
#include "sessions/dvd_base_session.h"
#include "sessions/estreams/fixtures.h"
#include "sessions/estreams/video/mpv_encoder_stream.h"
#include "storage/rtstream/multi_rt_stream.h"

namespace test {
namespace {

// Appends `ending` to the clip, by default a sequence end code; an empty string leaves the
// pictures bare. The GOP length is 12 with two B pictures, and scene detection is put out of
// reach, so GOPs start at fixed frames.
Bytes Pictures(int count, const std::string& ending = "000001B7") {
    const std::string frames = std::to_string(count);
    Bytes bytes = ReadFile(CachedMedia(
        "streams_" + frames + ".m2v",
        "-f lavfi -i testsrc=s=352x288:r=25 -g 12 -bf 2 -sc_threshold 1000000000 -frames:v " + frames));
    std::ranges::copy(FromHex(ending), std::back_inserter(bytes));
    return bytes;
}

using StillStreamTest = StreamTest;

TEST_F(StillStreamTest, IsOneUnitAtTimeZero) {
    const Bytes file = Pictures(1);
    const DVDStream still = ImportFile(Put("still.m2v", file), Stream::eStreamClassStillMPEG);
    EXPECT_TRUE(still.LocateAU(-0.008));
    // The unit is found within a small tolerance around zero: 8 ms before it still matches, 8.4 ms
    // after it does not.
    EXPECT_FALSE(still.LocateAU(0.0084));
    EXPECT_FALSE(still.IncrementAU());

    const AUInfo& unit = *still.GetAU();
    EXPECT_EQ(unit.size, file.size());
    EXPECT_DOUBLE_EQ(unit.duration, 0.04);
    EXPECT_EQ(unit.picStruct, ePictureStruct::Frame);
    EXPECT_EQ(ReadBytes(still, unit.picPosition, 4), FromHex("00000100"));
    EXPECT_TRUE(ReadThrough(still) == file);
    // Starting at byte 1 and asking for the whole size runs one byte past the end, which must be
    // an error and not a short read.
    EXPECT_TRUE(FailsNaming("still.m2v", StorageErr::kEndOfData, [&] { ReadBytes(still, 1, file.size()); }));
}

TEST_F(StillStreamTest, DescribingTheFileAgainKeepsOneTimecode) {
    const std::string file = Put("still.m2v", Pictures(1));
    const DVDStream still = ImportFile(file, Stream::eStreamClassStillMPEG);
    // The import has described the file once already, so these are the second and third times, and
    // the timecode must be replaced and not added to.
    still.UpdateStreamInfo(FileSpec(file));
    still.UpdateStreamInfo(FileSpec(file));
    EXPECT_EQ(still.GetStreamInfo().GetSourceTimecodes().Size(), 1u);
}

TEST_F(StillStreamTest, RefusesWhatIsNoStill) {
    // One file has too many pictures, the other has a single picture but no end code. Both are
    // refused on import and when a stream is described directly, and the stream must then be left
    // without media.
    for (const Bytes& file : {Pictures(40), Pictures(1, "")}) {
        EXPECT_QK_X(ImportFile(Put("bad.m2v", file), Stream::eStreamClassStillMPEG), msg::kNotAStillCode);
        const DVDStream still = session_.NewStream(FileType::Elementary, Stream::eStreamClassStillMPEG);
        EXPECT_QK_X(still.UpdateStreamInfo(FileSpec(Put("bad.m2v", file))), msg::kNotAStillCode);
        EXPECT_FALSE(still.HasMedia());
    }
}

class IndexedVideoTest : public StreamTest {
protected:
    // The session needs a name first, since the index is written beside it, as `clip.ses.dat`.
    IndexedVideoTest() { session_.SaveAs(FileSpec(folder_ / "clip.ses")); }

    DVDStream Index(Stream::eStreamClassType type) const {
        const DVDStream stream = session_.NewStream(FileType::Elementary, type);
        // The file on disk ends with a sequence end code that `video_` lacks. Reading the stream
        // must give `video_`, so the code belongs to no unit and does not count towards the bit
        // rate.
        stream.UpdateStreamInfo(FileSpec(Put("clip.m2v", Pictures(40))));
        stream.ParseMedia({});
        return stream;
    }

    const Bytes video_ = Pictures(40, "");
};

TEST_F(IndexedVideoTest, AgreesWithTheMapOfTheSameFile) {
    const DVDStream mapped = ImportFile(Put("mapped.m2v", video_), Stream::eStreamClassMPEGMap);
    for (const auto type : {Stream::eStreamClassMPEGVideo, Stream::eStreamClassMPVEncoder}) {
        const DVDStream stream = Index(type);
        EXPECT_DOUBLE_EQ(stream.Duration(), 1.6);
        EXPECT_EQ(stream.Base().BitRate(), std::lround(video_.size() * 8 / 1.6));
        EXPECT_TRUE(ReadThrough(stream) == video_);

        const auto facts = [](const AUInfo* unit) {
            return std::tuple(unit->startTime, unit->duration, unit->position, unit->size, unit->picType,
                              unit->temporalRef, unit->picPosition, unit->gopHeaderOffset, unit->picStruct);
        };
        for (bool more = mapped.LocateAU(0); more;) {
            const AUInfo unit = *mapped.GetAU();
            // Closing before each comparison shows that the current unit is restored when the
            // stream opens again. The increments at the end of the loop must agree as well, down
            // to the one that fails after the last picture.
            stream.Close();
            ASSERT_EQ(facts(stream.GetAU()), facts(&unit));
            ASSERT_TRUE(ReadBytes(stream, 0, unit.size) == Slice(video_, unit.position, unit.size));
            more = mapped.IncrementAU();
            ASSERT_EQ(stream.IncrementAU(), more);
        }
    }
}

TEST_F(IndexedVideoTest, EntryPointsAndRanges) {
    const DVDStream stream = Index(Stream::eStreamClassMPEGVideo);
    // The first GOP shows 10 pictures and later ones 12, so they start at 0, 0.4, 0.88 and 1.36.
    // The halfway time 0.2 still gives the first GOP, and 0.22 gives the second.
    const std::pair<double, double> cases[] = {{-5, 0}, {0.2, 0}, {0.22, 0.4}, {99, 1.36}};
    for (const auto& [time, expected] : cases) {
        double found = -1;
        stream.LocatePE(time, &found);
        EXPECT_DOUBLE_EQ(found, expected) << time;
    }
    stream.LocatePE(0.4, nullptr);
    const std::uint64_t second_gop = stream.GetPE()->position;
    EXPECT_EQ(stream.Size(0, 0.4, false), second_gop);
    EXPECT_EQ(stream.Size(0.4, 1.6, false), video_.size() - second_gop);

    // An end of 0 means the whole stream. An end within a GOP runs on to the start of the next
    // one: 0.3 stops at 0.4, while 1.5 lies in the last GOP and gives the rest of the file.
    const std::pair<double, std::size_t> ends[] = {
        {0, video_.size()}, {0.3, second_gop}, {1.5, video_.size()}};
    for (const auto& [end, length] : ends) {
        multi_rt_stream target;
        stream.AppendToMultiStream(target, 0, end);
        EXPECT_EQ(target.total_length(), static_cast<std::int64_t>(length)) << end;
    }

    // A size is an estimate: one that cannot be measured is 0, and never an error.
    stream.Close();
    std::filesystem::remove(folder_ / "clip.ses.dat");
    EXPECT_EQ(stream.Size(0, 0.4, false), 0u);
}

TEST_F(IndexedVideoTest, EncoderOutputBeforeItExists) {
    const std::uint32_t id = session_.NewStream(FileType::Elementary, Stream::eStreamClassMPVEncoder).ID();
    // The encoder stream below works on a second session object that loads what is saved here, so
    // the new stream must be on disk first.
    session_.Save();
    const auto session = std::make_shared<DVDBaseSession>(*tree_, FileSpec(folder_ / "project.zr"));
    session->Load();
    MPVEncoderStream stream(session, id);

    EXPECT_EQ(stream.EstimateEncodedSize(), 10'485'760u);
    EXPECT_EQ(stream.BitRate(), 0u);
    // Counting the folder's entries before and after shows that the check for space leaves no file
    // behind.
    const std::int32_t files = FileSpec(folder_.Path()).EntryCount();
    EXPECT_TRUE(stream.CheckEncodeSpace());
    EXPECT_EQ(FileSpec(folder_.Path()).EntryCount(), files);

    EXPECT_FALSE(stream.AreThumbsEncoded());
    EXPECT_QK_X(stream.GetThumbFile(), msg::kDataFileMissingCode);
    stream.SetThumbFile(FileSpec(Put("thumbs", Bytes(1))));
    EXPECT_EQ(stream.GetThumbFile().LeafName(), "thumbs");
}

}  // namespace
}  // namespace test
