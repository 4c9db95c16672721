#include <algorithm>

#include "core/errors/general_messages.h"
#include "core/errors/media_format_messages.h"
#include "core/errors/mpeg_status.h"
#include "core/errors/session_messages.h"
#include "project/filerefs/file_ref.h"
#include "sessions/legalize.h"
#include "sessions/session_fixture.h"

namespace {

using namespace Stream;
using testing::ElementsAre;

class ImportTest : public SessionFixture {
protected:
    void ExpectUntouched() {
        EXPECT_EQ(entry.GetSFStreamCount(), 0u);
        EXPECT_EQ(entry.GetSessionFile().GetLastUniqueID(), 0u);
        EXPECT_FALSE(SessionSpec().Exists());
    }

    SourceMedia::ParamViolationSet ViolationsOfVideo(const test::Bytes& clip) {
        const DVDSession session(project->AddSF());
        const auto result = SourceMediaImporter(decoders).Import(Write("clip.mpg", clip), {}, session);
        return SourceMedia::Legalize(*project, result.streams.empty() ? DVDStream() : result.streams.front());
    }
};

struct CancelAtOnce : TickleImplBase {
    void Tickle() override { SetCancelled(); }
    void Tickle(double) override { SetCancelled(); }
    void Message(const std::u16string&) override {}
};

TEST_F(ImportTest, AProgramStreamGivesItsStreamsAndNoStill) {
    ASSERT_EQ(Import(Write("clip.MPG", DVDClip())).status, 0);
    const DVDSession session(entry);
    ASSERT_THAT(IDs(session), ElementsAre(2, 3));
    EXPECT_EQ(session.GetStream(2).ClassType(), eStreamClassMPEGMap);
    EXPECT_EQ(session.GetStream(3).ClassType(), eStreamClassAudioAC3Map);
    for (const std::uint32_t id : session)
        EXPECT_TRUE(SourceMedia::Legalize(*project, session.GetStream(id)).empty());
    EXPECT_TRUE(entry.FindStreamFile(entry.GetSFStream(1).GetFileRef()).IsValid());
}

TEST_F(ImportTest, EachAudioFormatFindsItsReaderWhateverItIsCalled) {
    const std::pair<const char*, eStreamClassType> formats[] = {{"tone.wav", eStreamClassAudioWAV},
                                                                {"tone.aiff", eStreamClassAudioAIFF},
                                                                {"tone.ac3", eStreamClassAudioAC3},
                                                                {"tone.mp2", eStreamClassAudioMPEG}};
    for (const auto& [name, type] : formats) {
        for (const char* file_name : {name, "sound.unknown"}) {
            const auto result = Import(Write(file_name, Clip(name, "-vn")));
            ASSERT_EQ(result.status, 0) << name;
            EXPECT_EQ(entry.GetSFStream(result.first_stream).GetStreamInfo().GetStreamClassType(), type)
                << name;
        }
    }
    EXPECT_THAT(IDs(DVDSession(entry)), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
    EXPECT_EQ(entry.GetSFStream(3).GetStreamInfo().GetName(), "_sound001.unknown");
    EXPECT_EQ(entry.GetSFStream(7).GetStreamInfo().GetSuggestedIndex(), 8u);
}

TEST_F(ImportTest, AFileThatIsRefusedLeavesNoTrace) {
    test::Bytes film = Clip("film.mpg", "-c:v mpeg2video -c:a mp2 -f vob", "24000/1001");
    film.insert(film.begin(), 70'000, 0);
    for (const test::Bytes& bytes : {film, test::Bytes(), test::Bytes(5000), test::Bytes(5000, 'x')}) {
        for (const char* name : {"clip.mpg", "clip.mpa"}) {
            EXPECT_EQ(Import(Write(name, bytes)).status, msg::kUnsupportedMediaCode) << bytes.size();
            ExpectUntouched();
        }
    }
}

TEST_F(ImportTest, DamageLateInAFileLeavesALoadedSessionAsItWas) {
    test::Bytes clip = DVDClip();
    Import(Write("good.mpg", clip));
    const DVDSession session(entry);
    const auto streams = session.GetSessionFile().GetStreamFileArray();
    const std::string before = test::TextOf(*streams.Node());

    const test::Bytes second_slice = test::FromHex("00 00 01 02");
    const auto slice = std::ranges::find_end(clip, second_slice);
    slice.back() = 0x09;
    EXPECT_EQ(SourceMediaImporter(decoders).Import(Write("bad.mpg", clip), {}, session).status,
              msg::kUnsupportedMediaCode);
    EXPECT_EQ(test::TextOf(*streams.Node()), before);
    EXPECT_EQ(session.GetSessionFile().GetLastUniqueID(), 3u);
}

TEST_F(ImportTest, CancellingOrACutWaveFileEndsTheSearch) {
    CancelAtOnce cancel;
    EXPECT_QK_X(Import(Write("clip.mpg", DVDClip()), &cancel), msg::kUserCancel);
    ExpectUntouched();

    test::Bytes wave = Clip("tone.wav", "-vn");
    wave.resize(1000);
    EXPECT_QK_X(Import(Write("tone.wav", wave)), audio_status::kWavSizeBeyondFile);
    ExpectUntouched();
}

TEST_F(ImportTest, AFailedSaveIsThrownAndNothingIsImportedTwice) {
    Write("clip_ses", {});
    EXPECT_THROW(Import(Write("clip.mpg", DVDClip())), QK_X);
    EXPECT_THAT(IDs(DVDSession(entry)), ElementsAre(2, 3));
}

TEST_F(ImportTest, DecodedStreamsStayInTheProjectAndAvoidTheIDsInUse) {
    ImportMovie();
    EXPECT_FALSE(SessionSpec().Exists());
    const DVDStream sound = DVDSession(entry).GetStream(2);
    EXPECT_EQ(sound.ClassType(), eStreamClassAudio);
    EXPECT_EQ(sound.Size(false), 3u);
    EXPECT_TRUE(SourceMedia::Legalize(*project, sound).Has(msg::kUnrecognizedStreamFormat));

    entry = project->AddSF();
    Import(Write("clip.mpg", DVDClip()));
    ImportMovie();
    const DVDSession session(entry);
    EXPECT_THAT(IDs(session), ElementsAre(2, 3, 5, 6));
    EXPECT_EQ(session.GetStream(5).GetDecoderIDOffset(), 4u);
    EXPECT_EQ(session.GetSessionFile().GetLastUniqueID(), 6u);
}

TEST_F(ImportTest, VideoThatAPlayerWouldShowWronglyIsNotLegal) {
    const auto square = ViolationsOfVideo(Clip("square.mpg", "-target pal-dvd"));
    EXPECT_EQ(square.size(), 1u);
    EXPECT_TRUE(square.Has(msg::kMpeg2AspectRatio));
    EXPECT_TRUE(ViolationsOfVideo(Clip("fast.mpg", "-aspect 4:3 -c:v mpeg2video -f vob", "50"))
                    .Has(msg::kNeitherNtscNorPal));
}

}  // namespace
