#include "transcode/policy/transcode_state.h"

#include "schema/stream/ancestor.h"
#include "sessions/movie_fixture.h"
#include "transcode/transcode_exceptions.h"

namespace {

using namespace TranscodeUtilities;

class TranscodeStateTest : public MovieFixture {
protected:
    void Forget() const { entry.SetTranscodeState(eTranscodeState::Undetermined); }

    const Streams clip = ImportClip();
    const std::string name = entry.Name();
};

TEST_F(TranscodeStateTest, TheVerdictIsKeptUntilItIsReset) {
    EXPECT_FALSE(WillBeTranscoded(root, name));
    clip.video.GetStreamInfo().SetHSize(704);
    EXPECT_FALSE(NeedsTranscoding(root, name));
    Forget();
    EXPECT_TRUE(NeedsTranscoding(root, name));

    entry.SetTranscodeState(eTranscodeState::FormerlyCompliant);
    EXPECT_FALSE(NeedsTranscoding(root, name));
    EXPECT_EQ(entry.GetTranscodeState(), eTranscodeState::Compliant);
}

TEST_F(TranscodeStateTest, APresetThatExistsReplacesTheAutomaticOne) {
    root.SetProjectType(eProjectType::VCD);
    root.GetVidurerPresets().Append();
    EXPECT_TRUE(WillBeAutoTranscoded(root, name));
    entry.SetTranscodePresetName(u"Mine");
    EXPECT_TRUE(WillBeAutoTranscoded(root, name));
    root.GetVidurerPresets().Append().SetPresetName(u"Mine");
    EXPECT_FALSE(WillBeAutoTranscoded(root, name));

    entry.SetSFType(SFType::Menu);
    Forget();
    EXPECT_FALSE(WillBeTranscoded(root, name));
    EXPECT_EQ(entry.GetTranscodeState(), eTranscodeState::Undetermined);
}

TEST_F(TranscodeStateTest, AResultLeadsBackToItsSource) {
    const StreamReference result{name, clip.video.ID()};
    EXPECT_FALSE(FindUntranscodedStream(root, result));

    const auto ancestor = clip.video.GetStreamInfo().GetAncestor();
    ancestor.SetsfReference(name);
    ancestor.SetstreamID(static_cast<std::int32_t>(clip.audio.ID()));
    EXPECT_EQ(FindUntranscodedStream(root, result), (StreamReference{name, clip.audio.ID()}));
    EXPECT_TRUE(CanBeReverted(root, name));

    MakeUnrevertable(root, name);
    EXPECT_TRUE(IsTranscoded(root, name));
    EXPECT_FALSE(CanBeReverted(root, name));
    ancestor.SetsfReference("removed");
    EXPECT_FALSE(FindUntranscodedStream(root, result));
}

// A short encode can measure over the disc's rate, and so break its rules as the DVD's clip breaks a Super
// Video CD's; were it encoded again, every run would make one more.
TEST_F(TranscodeStateTest, AResultWithinWhatItsBufferExplainsIsNotEncodedAgain) {
    root.SetProjectType(eProjectType::SVCD);
    EXPECT_TRUE(NeedsTranscoding(root, clip.video));

    clip.video.GetStreamInfo().GetAncestor().SetsfReference(name);
    EXPECT_FALSE(NeedsTranscoding(root, clip.video));
    EXPECT_TRUE(IsTranscoded(root, name));
    EXPECT_FALSE(WillBeTranscoded(root, name));
}

// Over 2.5 s a DVD's buffer of 224 KiB adds 734 kbit/s to the 9.8 Mbit/s that its MPEG-2 video may have: a
// result above that did not keep the disc's rate, and is encoded again as a film of its own would be.
TEST_F(TranscodeStateTest, AResultBeyondWhatItsBufferExplainsIsEncodedAgain) {
    const Stream::StreamInfoEditor info = clip.video.GetStreamInfo();
    ASSERT_EQ(info.GetCompression(), eMPEGType::MPEG2);
    info.GetAncestor().SetsfReference(name);
    info.SetDuration(2.5);
    const struct {
        std::uint32_t rate;
        bool again;
    } cases[] = {{10'534'003, false}, {10'534'004, true}, {11'815'150, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        info.SetBitRate(c.rate);
        EXPECT_EQ(NeedsTranscoding(root, clip.video), c.again);
    }
    // Sound is never encoded again.
    clip.audio.GetStreamInfo().GetAncestor().SetsfReference(name);
    clip.audio.GetStreamInfo().SetBitRate(11'815'150);
    EXPECT_FALSE(NeedsTranscoding(root, clip.audio));
}

TEST(TranscodeExceptionsTest, CasesAreCaughtByTheirFamilies) {
    using namespace TranscodeExceptions;
    const test::CapturedDiagnostics silence;
    EXPECT_THROW(throw LoadPresetError("no such preset"), VidurerException);
    EXPECT_QK_X(throw AutoBitRateTooLowBySpace(u"clip"), msg::kUnspecifiedTranscodeError);
    EXPECT_STREQ(AutoBitRateTooLowBySpace(u"clip").what(), "Calculated bit rate too low");
}

}  // namespace
