/*
 * Runs hand-made video through the parser and the navigation writer, and checks the tables of
 * sequence headers, GOPs and pictures that come out. Results are looked at in memory, as bytes of
 * the saved data file, and through a second editor that loads them back from the session tree. A
 * table ends with a closing unit that marks where the indexed video stops, so it has one unit more
 * than it has headers. Sequences that break the header order must fail and leave nothing to load.
 */
#include <gtest/gtest.h>

#include "core/errors/header_index_messages.h"
#include "core/media/start_code.h"
#include "mpegparse/fixtures.h"
#include "mpegparse/index/encoder_video_params_editor.h"
#include "mpegparse/index/navigation_creator.h"
#include "mpegparse/index/navigation_processing.h"
#include "mpegparse/session_tree.h"
#include "storage/rtstream/span_rt_stream.h"

using namespace test;

namespace {

const Bytes kSequence = FromHex("000001B3 1601 2013 FFFFE018");
const Bytes kGroup = FromHex("000001B8 00080040");
const Bytes kEnd = FromHex("000001B7");
// An I picture with temporal reference 1, then a B picture with 0; each has 14 bytes.
const Bytes kPictures = FromHex("00000100 004FFFF8 00000101 1234  00000100 001FFFF8 00000101 1234");

class HeaderIndex : public testing::Test {
protected:
    // Members are built in order of declaration: the node comes from the tree and the index from
    // the node. The session gets its path last, in the body, and the data file takes its name from
    // it.
    HeaderIndex() { tree_.session.SetRelativeSpec(FileSpec(folder_ / "clip.ses")); }

    std::int32_t Index(const Bytes& video) {
        span_rt_stream stream(video);
        CMPEGFileParser reader(stream);
        CAVTreeNavigationProcessing writer(index_, false);
        return CNavigationCreator(reader, writer).Create();
    }

    EncoderVideoParamsEditor Reopened() const {
        // A new editor over the same node sees what was saved to the tree and the file, not what
        // the first editor holds in memory.
        EncoderVideoParamsEditor index(node_);
        index.SetBaseSpec(FileSpec(folder_.Path()));
        return index;
    }

    TempDir folder_;
    SessionTree tree_;
    Stream::MPVNavContainersEditor node_ = tree_.session.NewStreamFile(1).GetMPVNavContainers();
    EncoderVideoParamsEditor index_{node_};
};

TEST_F(HeaderIndex, StoresPicturesInDisplayOrderAndLoadsThemBack) {
    ASSERT_EQ(Index(Join({kSequence, kGroup, kPictures, kEnd, kSequence})), 0);
    EXPECT_TRUE(index_.Save());
    EXPECT_FALSE(index_.Save());
    // The end code lies at 12 + 8 + 28 = 48, or 0x30, and the closing unit of each table has that
    // position and field index 4, two fields for each of two pictures. The B picture, met second
    // in the stream, is stored first.
    EXPECT_EQ(ReadFile(folder_ / "clip.ses.dat"),
              FromHex("0000000000000000 00000000 00000000  3000000000000000 04000000 00000000"
                      "0C00000000000000 00000000 01000000  3000000000000000 04000000 00000000"
                      "2200000000000000 00000000 0000 0000 02 E2 0000"
                      "0000000000000000 02000000 1400 0100 02 62 0000"
                      "3000000000000000 04000000 0000 0000 00 68 0000"));

    // Any change appends all three tables again, and the tree moves on to the new copies.
    constexpr std::uint64_t kSavedSize = 2 * 16 + 2 * 16 + 3 * 20;
    GOPHeaderContainer& gops = index_.GetGOPHeaders(true);
    const GOPHeaderContainer::Unit closing = gops.Units().back();
    // Taking the closing unit off and putting the same one back leaves the contents equal, yet it
    // counts as a change.
    gops.RemoveLast();
    gops.CompleteEdits(closing);
    EXPECT_TRUE(index_.Save());
    EXPECT_EQ(ReadFile(folder_ / "clip.ses.dat").size(), 2 * kSavedSize);
    EXPECT_EQ(node_.GetSeq_Header().GetFileOffset(), kSavedSize);
    EXPECT_EQ(node_.GetPic_Header().GetFileOffset(), kSavedSize + 2 * 16 + 2 * 16);
    // The closing unit is stored, as the third of 20 bytes, but not counted as an entry.
    EXPECT_EQ(node_.GetPic_Header().GetNumEntries(), 2);

    EncoderVideoParamsEditor reopened = Reopened();
    EXPECT_TRUE(
        std::ranges::equal(reopened.GetPicHeaders(false).Units(), index_.GetPicHeaders(false).Units()));
    EXPECT_QK_X(reopened.GetPicHeaders(false).Add({}, {}), msg::kContainerReadOnly);

    // The file holds 4 with its low byte first, so reading it in the other byte order gives
    // 0x04000000.
    node_.GetGOP_Header().SetEndian(0);
    EXPECT_EQ(Reopened().GetGOPHeaders(false).Units().back().fieldIndex, 0x04000000);
    node_.GetGOP_Header().SetNumEntries(0xFFFFFFFF);
    EXPECT_QK_X(Reopened().GetGOPHeaders(false), msg::kContainerReadShort);
}

TEST_F(HeaderIndex, WithoutAnEndCodeLosesTheLastGOPButNotTheOnlySequenceHeader) {
    ASSERT_EQ(Index(Join({kSequence, kGroup, kPictures, kGroup, kPictures})), 0);
    // The second GOP header, at byte 48, ends the only GOP that is kept, so the closing unit
    // points there.
    const std::vector<SeqHeaderContainer::Unit> expected = {{{0, 0}}, {{48, 4}}};
    EXPECT_TRUE(std::ranges::equal(index_.GetSeqHeaders(false).Units(), expected));
    EXPECT_EQ(index_.GetGOPHeaders(false).Units().size(), 2);
    EXPECT_EQ(index_.GetPicHeaders(false).Units().size(), 3);
}

TEST_F(HeaderIndex, RefusesHeadersOutOfOrderAndThenSavesNothing) {
    const std::pair<Bytes, std::int32_t> cases[] = {
        {Join({kGroup, kPictures}), mpeg_status::kNoStartCode},
        {Join({kSequence, kPictures}), msg::kPictureBeforeGOPHeader.code},
        {Join({kSequence, kGroup, kEnd}), msg::kSequenceEndWithoutPicture.code},
        {Join({kSequence, kGroup, kPictures}), msg::kNoValidPictures.code},
    };
    for (const auto& [video, code] : cases) {
        // Each case needs a fresh editor, as a failed run leaves its tables uncompleted.
        index_ = Reopened();
        EXPECT_EQ(Index(video), code);
    }
    EXPECT_QK_X(index_.Save(), msg::kContainerNotCompleted);

    index_ = Reopened();
    // Video without a sequence header already fails in Create with another code, so the writer's
    // own check is reached by calling it directly.
    CAVTreeNavigationProcessing writer(index_, false);
    writer.Finish(0);
    EXPECT_QK_X(writer.OnGOPHeader({}), msg::kSequenceHeaderNotFirst);
    EXPECT_TRUE(index_.GetGOPHeaders(false).Units().empty());
    EXPECT_TRUE(Reopened().GetSeqHeaders(true).Units().empty());
}

}  // namespace
