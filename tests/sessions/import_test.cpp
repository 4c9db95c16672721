/*
 * Tests the import of media files into a project's session, and the judgement of the resulting
 * streams against the project's disc type. An import tries its readers on a file and returns a
 * status, the index of the first new stream and, for some failures, a refusal that gives the
 * reason; cancelling and certain errors are thrown instead. The cases check which reader claims a
 * file, that a failed import leaves the entry unchanged, and how IDs are given out when one
 * session takes several files. `SourceMedia::Legalize` then lists the rules that a stream breaks.
 */
#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/errors/decoding_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/media_format_messages.h"
#include "core/errors/mpeg_status.h"
#include "core/errors/session_messages.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/project/svcd/svcd_editor.h"
#include "sessions/legalize.h"
#include "sessions/session_fixture.h"
#include "support/bytes.h"

namespace {

using namespace Stream;
using testing::ElementsAre;

class ImportTest : public SessionFixture {
protected:
    // Holds for an entry that has had no successful import: no streams, no ID used up, and no
    // session file written. Checking the ID counter catches a stream that was added and then
    // removed again.
    void ExpectUntouched() {
        EXPECT_EQ(entry.GetSFStreamCount(), 0u);
        EXPECT_EQ(entry.GetSessionFile().GetLastUniqueID(), 0u);
        EXPECT_FALSE(SessionSpec().Exists());
    }

    // A new entry for each call keeps the clips apart. If the import gives no stream, an empty
    // `DVDStream` is judged instead, so a failed import shows as a wrong set of violations and not
    // as a crash.
    SourceMedia::ParamViolationSet ViolationsOfVideo(const test::Bytes& clip) {
        const DVDSession session(project->AddSF());
        const auto result = SourceMediaImporter(decoders).Import(Write("clip.mpg", clip), {}, session);
        return SourceMedia::Legalize(*project, result.streams.empty() ? DVDStream() : result.streams.front());
    }
};

// Cancels at the first sign of progress, whichever form of `Tickle` the importer calls.
struct CancelAtOnce : TickleImplBase {
    void Tickle() override { SetCancelled(); }
    void Tickle(double) override { SetCancelled(); }
    void Message(const std::u16string&) override {}
};

TEST_F(ImportTest, AProgramStreamGivesItsStreamsAndNoStill) {
    // The upper-case extension is deliberate input: it must make no difference to the result.
    ASSERT_EQ(Import(Write("clip.MPG", DVDClip())).status, 0);
    const DVDSession session(entry);
    ASSERT_THAT(IDs(session), ElementsAre(2, 3));
    EXPECT_EQ(session.GetStream(2).ClassType(), eStreamClassMPEGMap);
    EXPECT_EQ(session.GetStream(3).ClassType(), eStreamClassAudioAC3Map);
    for (const std::uint32_t id : session)
        EXPECT_TRUE(SourceMedia::Legalize(*project, session.GetStream(id)).empty());
    // The stream's file reference must lead back to a stream file that the entry knows, or its
    // media could not be found later.
    EXPECT_TRUE(entry.FindStreamFile(entry.GetSFStream(1).GetFileRef()).IsValid());
}

TEST_F(ImportTest, EachAudioFormatFindsItsReaderWhateverItIsCalled) {
    const std::pair<const char*, eStreamClassType> formats[] = {{"tone.wav", eStreamClassAudioWAV},
                                                                {"tone.aiff", eStreamClassAudioAIFF},
                                                                {"tone.ac3", eStreamClassAudioAC3},
                                                                {"tone.mp2", eStreamClassAudioMPEG}};
    for (const auto& [name, type] : formats) {
        // Each format is imported under its proper name and under one that says nothing, so the
        // second pass depends on the content. `sound.unknown` is rewritten for each format, while
        // the entry goes on collecting streams.
        for (const char* file_name : {name, "sound.unknown"}) {
            const auto result = Import(Write(file_name, Clip(name, "-vn")));
            ASSERT_EQ(result.status, 0) << name;
            EXPECT_EQ(entry.GetSFStream(result.first_stream).GetStreamInfo().GetStreamClassType(), type)
                << name;
        }
    }
    EXPECT_THAT(IDs(DVDSession(entry)), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
    // Index 3 is the second import of `sound.unknown`, after indexes 0 to 2 for the two WAV
    // imports and `tone.aiff`. Its name is taken by then, so it gets a number.
    EXPECT_EQ(entry.GetSFStream(3).GetStreamInfo().GetName(), "_sound001.unknown");
    EXPECT_EQ(entry.GetSFStream(7).GetStreamInfo().GetSuggestedIndex(), 8u);
}

/// With the platform's decoders, which the engine's own readers are tried before.
class DecodedImportTest : public ImportTest {
protected:
    // The decoders are registered once for the whole suite and must be unregistered at its end, or
    // they would also take part in the tests of other suites.
    static void SetUpTestSuite() { CWinDecoders::Register(); }
    static void TearDownTestSuite() { CWinDecoders::Unregister(); }
};

// Their packets hold frames of MPEG audio and AC-3, and pictures that begin with start codes, which the
// engine's own readers would take for raw streams of the kind that a name such as these suggests.
TEST_F(DecodedImportTest, AContainerThatItsSignatureNamesIsReadByTheDecodersWhateverItIsCalled) {
    const std::pair<const char*, const char*> containers[] = {
        {"h264.mp4", "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac"},
        {"faststart.mp4", "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -movflags +faststart"},
        {"mp3.mp4", "-c:v mpeg4 -c:a libmp3lame"},
        {"pcm.mov", "-c:v mjpeg -c:a pcm_s16le"},
        {"ac3.mkv", "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a ac3"},
        {"mpeg2.mkv", "-c:v mpeg2video -c:a mp2"},
        {"vp9.webm", "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -c:a libopus"},
        {"xvid.avi", "-c:v mpeg4 -vtag XVID -c:a libmp3lame"},
        {"ac3.avi", "-c:v mpeg2video -c:a ac3"},
        {"wmv.asf", "-c:v wmv2 -c:a wmav2"},
        {"theora.ogg", "-c:v libtheora -c:a libvorbis"},
        {"flac.mkv", "-c:v mjpeg -c:a flac"},
    };
    for (const auto& [name, options] : containers) {
        const test::Bytes clip = Clip(name, options);
        const std::string extension = std::filesystem::path(name).extension().string();
        // Besides its own extension a container is given the names of raw sound, of a program
        // stream, and none at all. In all five cases the signature must decide.
        for (const std::string& file_name :
             std::vector<std::string>{"clip" + extension, "clip.mpa", "clip.ac3", "clip.mpg", "clip"}) {
            SCOPED_TRACE(std::string(name) + " as " + file_name);
            // The entry keeps the streams of earlier rounds, so the count from before the import
            // marks where the new ones begin.
            const std::uint32_t first = entry.GetSFStreamCount();
            const auto result = Import(Write(file_name, clip));
            ASSERT_EQ(result.status, 0);
            std::vector<eStreamClassType> classes;
            // Looks at the streams this import added, and expects exactly one video followed by
            // one audio stream.
            for (std::uint32_t index = first; index < entry.GetSFStreamCount(); ++index)
                classes.push_back(entry.GetSFStream(index).GetStreamInfo().GetStreamClassType());
            EXPECT_THAT(classes, ElementsAre(eStreamClassVideo, eStreamClassAudio));
            EXPECT_NEAR(entry.GetSFStream(first).GetStreamInfo().GetDuration(), 2, 0.1);
        }
    }
}

// A photo is a still whatever it is called, where the demuxers read it as one picture of an image format; a
// film of one picture, or pictures of an image format one after another, stay films.
TEST_F(DecodedImportTest, APictureThatTheDemuxersReadAsOneIsAStillWhateverItIsCalled) {
    const std::tuple<const char*, const char*, eStreamClassType> files[] = {
        {"photo.webp", "-frames:v 1 -c:v libwebp", eStreamClassStill},
        {"photo.jp2", "-frames:v 1", eStreamClassStill},
        {"photo.j2k", "-frames:v 1 -c:v jpeg2000 -format j2k -f image2", eStreamClassStill},
        {"photo.avif", "-frames:v 1 -c:v libaom-av1 -still-picture 1 -cpu-used 8", eStreamClassStill},
        {"photo.jfif", "-frames:v 1 -f mjpeg", eStreamClassStillJPEG},
        {"one.mp4", "-frames:v 1 -c:v libx264 -preset veryfast -pix_fmt yuv420p", eStreamClassVideo},
        {"pictures.jfif", "-frames:v 3 -f mjpeg", eStreamClassVideo},
    };
    for (const auto& [name, options, type] : files) {
        const test::Bytes file = test::ReadFile(test::CachedMedia(
            std::string("sessions_") + name, std::string("-f lavfi -i testsrc ") + options));
        const std::string extension = std::filesystem::path(name).extension().string();
        for (const std::string& file_name :
             {"photo" + extension, std::string("photo.mpa"), std::string("photo")}) {
            SCOPED_TRACE(std::string(name) + " as " + file_name);
            const std::uint32_t first = entry.GetSFStreamCount();
            const auto result = Import(Write(file_name, file));
            ASSERT_EQ(result.status, 0);
            // One picture must give one stream, not a still and a film of the same file.
            ASSERT_EQ(entry.GetSFStreamCount(), first + 1);
            EXPECT_EQ(entry.GetSFStream(first).GetStreamInfo().GetStreamClassType(), type);
        }
    }
}

TEST_F(DecodedImportTest, ADamagedFileOfAKnownFormatIsRefusedForItsDamage) {
    test::Bytes picture =
        test::ReadFile(test::CachedMedia("sessions_picture.png", "-f lavfi -i testsrc -frames:v 1"));
    // Flips one bit well behind the signature, so the file is still recognised as a PNG and then
    // fails on its contents.
    picture.at(200) ^= 0x10;
    const test::Bytes whole = Clip("h264.mp4", "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac");
    // The index follows the pictures in this file, so the first half has none.
    const test::Bytes film(whole.begin(), whole.begin() + whole.size() / 2);
    // Cut within its index, which follows the pictures, so that its header ends with the file.
    const std::string_view index = "moov";
    const auto moov = std::search(whole.begin(), whole.end(), index.begin(), index.end());
    ASSERT_NE(moov, whole.end());
    // `moov` points at the four letters that name the index, so 400 bytes from there keep its
    // beginning and lose the rest.
    const test::Bytes early(whole.begin(), moov + 400);
    // A lossless WebP picture that declares 16384 x 16384 pixels, over the 67,108,864 that a still may have.
    const test::Bytes huge = test::Join(
        {test::FromHex("52494646 1b000000 57454250 5650384c 0f000000 2f ffffff0f"), test::Bytes(10, 0x55)});
    const std::tuple<const char*, test::Bytes, DidedMessage> cases[] = {
        {"damaged.png", picture, msg::kDamagedPicture},
        {"cut.mp4", film, msg::kDamagedMedia},
        {"index.mp4", early, msg::kDamagedMedia},
        {"huge.webp", huge, msg::kPictureTooLarge},
    };
    for (const auto& [name, bytes, message] : cases) {
        const auto result = Import(Write(name, bytes));
        // The status is the same for all four, and the actual cause is found in `refusal`. That
        // must be checked before it is read, as it can be empty.
        EXPECT_EQ(result.status, msg::kUnsupportedMediaCode) << name;
        ASSERT_TRUE(result.refusal) << name;
        EXPECT_EQ(result.refusal->GetValue(), message.code) << name;
        ExpectUntouched();
    }
}

// Frames of AC-3 and MPEG audio are found in any data of some length; no refusal of theirs is told of a
// file that is neither named nor made as one, and a file named as a picture is not taken for them.
TEST_F(DecodedImportTest, AFileOfNoKnownKindIsNotRefusedForTheSoundFramesFoundInIt) {
    test::Bytes picture =
        test::ReadFile(test::CachedMedia("sessions_picture.png", "-f lavfi -i testsrc -frames:v 1"));
    // Changes the P of the PNG signature to a Q, so nothing marks the file as a picture except its
    // name.
    picture.at(1) ^= 0x01;
    test::Bytes noise(200'000);
    // A fixed start value makes the noise the same in every run. The top byte is taken because the
    // low bits of such a generator repeat after short periods.
    std::uint32_t state = 29;
    for (std::uint8_t& byte : noise)
        byte = static_cast<std::uint8_t>((state = state * 1664525 + 1013904223) >> 24);
    // Named as a PICT, with the frames of sound after the header that a PICT begins with.
    const test::Bytes sound = test::Join(
        {test::Bytes(512),
         test::ReadFile(test::CachedMedia("sessions_tone.mp2", "-f lavfi -i sine -t 1 -c:a mp2"))});
    // Nor is the refusal of a reader whose words quote a name that reads as a header field's.
    for (const auto& [name, bytes] :
         {std::pair{"unsigned.png", picture}, std::pair{"noise.xyz", noise}, std::pair{"sound.pct", sound},
          std::pair{"noise (field x).xyz", noise}}) {
        const auto result = Import(Write(name, bytes));
        EXPECT_EQ(result.status, msg::kUnsupportedMediaCode) << name;
        // The value is streamed only if the expectation fails, that is when there is a refusal, so
        // reading it here does not touch an empty one.
        EXPECT_FALSE(result.refusal) << name << ": " << result.refusal->GetValue();
        ExpectUntouched();
    }
}

TEST_F(ImportTest, AFileThatIsRefusedLeavesNoTrace) {
    test::Bytes film = Clip("film.mpg", "-c:v mpeg2video -c:a mp2 -f vob", "24000/1001");
    film.insert(film.begin(), 70'000, 0);
    // A film behind 70,000 zero bytes, an empty file, zeros alone and text alone. Both names are
    // tried, since a name can suggest a reader that would accept what the content does not
    // support.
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
    // This session stays loaded during the second import, which is given it directly. The failure
    // must therefore be undone in memory as well, and not just on disk.
    const DVDSession session(entry);
    const auto streams = session.GetSessionFile().GetStreamFileArray();
    const std::string before = test::TextOf(*streams.Node());

    const test::Bytes second_slice = test::FromHex("00 00 01 02");
    // `find_end` gives the last start code of a second slice, so the damage comes after nearly all
    // of the film has been read. Its last byte, the slice's number, changes from 2 to 9.
    const auto slice = std::ranges::find_end(clip, second_slice);
    slice.back() = 0x09;
    EXPECT_EQ(SourceMediaImporter(decoders).Import(Write("bad.mpg", clip), {}, session).status,
              msg::kUnsupportedMediaCode);
    EXPECT_EQ(test::TextOf(*streams.Node()), before);
    // The good import ended at ID 3. A higher value would mean that the failed import had used up
    // IDs.
    EXPECT_EQ(session.GetSessionFile().GetLastUniqueID(), 3u);
}

TEST_F(ImportTest, CancellingOrACutWaveFileEndsTheSearch) {
    CancelAtOnce cancel;
    // Cancelling arrives as an exception and not as a status, so it cannot be taken for one more
    // reader that does not know the file.
    EXPECT_QK_X(Import(Write("clip.mpg", DVDClip()), &cancel), msg::kUserCancel);
    ExpectUntouched();

    test::Bytes wave = Clip("tone.wav", "-vn");
    // The header still announces the full length of sound, but the file now ends at 1000 bytes.
    // The error is thrown at once, and no other reader gets to try the file.
    wave.resize(1000);
    EXPECT_QK_X(Import(Write("tone.wav", wave)), audio_status::kWavSizeBeyondFile);
    ExpectUntouched();
}

TEST_F(ImportTest, AFailedSaveIsThrownAndNothingIsImportedTwice) {
    // An empty file takes a name that the import needs for saving, so the save fails after the
    // streams have been added.
    Write("clip_ses", {});
    EXPECT_THROW(Import(Write("clip.mpg", DVDClip())), QK_X);
    // The streams stay in the entry despite the exception. Exactly two of them shows that no
    // further reader was tried on the file after the failure.
    EXPECT_THAT(IDs(DVDSession(entry)), ElementsAre(2, 3));
}

TEST_F(ImportTest, DecodedStreamsStayInTheProjectAndAvoidTheIDsInUse) {
    ImportMovie();
    // Decoded streams need no session file, so none is written for them.
    EXPECT_FALSE(SessionSpec().Exists());
    const DVDStream sound = DVDSession(entry).GetStream(2);
    EXPECT_EQ(sound.ClassType(), eStreamClassAudio);
    EXPECT_EQ(sound.Size(false), 3u);
    EXPECT_TRUE(SourceMedia::Legalize(*project, sound).Has(msg::kUnrecognizedStreamFormat));

    entry = project->AddSF();
    Import(Write("clip.mpg", DVDClip()));
    ImportMovie();
    const DVDSession session(entry);
    // In a session of their own the movie's streams have IDs 1 and 2. The clip has taken IDs up to
    // 3 here, so the movie's are shifted by an offset of 4 and become 5 and 6. The offset is
    // stored with the stream, so that the decoder's own numbers can be recovered.
    EXPECT_THAT(IDs(session), ElementsAre(2, 3, 5, 6));
    EXPECT_EQ(session.GetStream(5).GetDecoderIDOffset(), 4u);
    EXPECT_EQ(session.GetSessionFile().GetLastUniqueID(), 6u);
}

TEST_F(ImportTest, VideoThatAPlayerWouldShowWronglyIsNotLegal) {
    // Without an `-aspect` option the clip has an aspect that the rules do not accept, and the
    // count of 1 shows that nothing else about it is wrong. The second clip has a legal aspect but
    // runs at 50 frames a second.
    const auto square = ViolationsOfVideo(Clip("square.mpg", "-target pal-dvd"));
    EXPECT_EQ(square.size(), 1u);
    EXPECT_TRUE(square.Has(msg::kMpeg2AspectRatio));
    EXPECT_TRUE(ViolationsOfVideo(Clip("fast.mpg", "-aspect 4:3 -c:v mpeg2video -f vob", "50"))
                    .Has(msg::kNeitherNtscNorPal));
}

TEST_F(ImportTest, EachClassOfStreamIsJudgedByTheRulesOfItsOwnKind) {
    using Setup = std::function<void(const StreamInfoEditor&)>;
    // Legal video for a Video CD except for its wide aspect and the missing sequence headers,
    // which the rows then judge differently by class and disc. Rows that need one more fault call
    // this first and change the fields afterwards.
    const Setup vcd_video = [](const StreamInfoEditor& info) {
        info.SetCompression(eMPEGType::MPEG1);
        info.SetTVSystem(eVideoFormatType::PAL);
        info.SetHSize(352);
        info.SetVSize(288);
        info.SetAspectRatio(eAspectRatioType::Wide);
        info.SetFrameRate(25.0);
        info.SetBitRate(1'150'000);
        info.SetMissingSeqHdr(true);
    };
    const Setup stereo = [](const StreamInfoEditor& info) {
        info.SetNumChannels(2);
        info.SetSampleRate(48'000);
        info.SetSampleSize(16);
        info.SetBitRate(224'000);
    };
    struct Case {
        eStreamClassType type;
        eProjectType project_type;
        Setup setup;
        std::vector<std::int32_t> codes;
    };
    const Case cases[] = {
        // A Video CD that need not comply takes any MPEG-1 aspect, and never needs sequence headers.
        {eStreamClassMPEGMap, eProjectType::VCD, vcd_video, {}},
        {eStreamClassMPEGMap, eProjectType::DVD, vcd_video, {-26561, -26557}},
        {eStreamClassMPEGVideo,
         eProjectType::VCD,
         [&](const StreamInfoEditor& info) {
             vcd_video(info);
             info.SetMissingSysHdr(true);
         },
         {-26562}},
        // A still is not judged by its bit rate, nor by the project's leniency on aspect.
        {eStreamClassStillMPEG,
         eProjectType::VCD,
         [&](const StreamInfoEditor& info) {
             vcd_video(info);
             info.SetBitRate(20'000'000);
         },
         {-26557}},
        {eStreamClassAudioWAV, eProjectType::DVD, stereo, {}},
        {eStreamClassAudioPCMMap, eProjectType::SVCD, stereo, {-26587}},
        {eStreamClassAudioMPEGMap,
         eProjectType::DVD,
         [&](const StreamInfoEditor& info) {
             stereo(info);
             info.SetLayer(M1ATypes::eMPEGAudioLayer::Layer3);
         },
         {-26511}},
        {eStreamClassAudioAC3, eProjectType::VCD, stereo, {-26587}},
        {eStreamClassAudioDTS, eProjectType::DVD, stereo, {-26571}},
        {eStreamClassSPU, eProjectType::DVD, stereo, {-26571}},
    };
    // With compliance off, the first row accepts the wide aspect. The still further down must be
    // refused for the same aspect all the same.
    project->GetSVCD().SetVCDCompliance(false);
    for (const Case& c : cases) {
        project->SetProjectType(c.project_type);
        // A new entry for each case keeps the streams apart; the project is shared, so its type
        // has to be set before the stream is judged.
        const DVDStream stream = DVDSession(project->AddSF()).NewStream(eStreamFileType::Elementary, c.type);
        c.setup(stream.GetStreamInfo());
        std::vector<std::int32_t> codes;
        for (const auto& violation : SourceMedia::Legalize(*project, stream))
            codes.push_back(violation.message.code);
        EXPECT_EQ(codes, c.codes) << std::hex << c.type;
    }
}

TEST_F(ImportTest, SoundInAVideoRecordingProjectMustBeCoded) {
    // The same stereo sound at 48,000 Hz and 16 bits is legal as a WAV stream on a DVD in the test
    // above. The sub-project type makes the difference, and the single violation is about the type
    // of the stream, not its sampling.
    project->GetZROverview().SetSubProjectType(eSubProjectType::VideoRecording);
    const DVDStream sound =
        DVDSession(project->AddSF()).NewStream(eStreamFileType::Elementary, eStreamClassAudioPCMMap);
    sound.GetStreamInfo().SetNumChannels(2);
    sound.GetStreamInfo().SetSampleRate(48'000);
    sound.GetStreamInfo().SetSampleSize(16);
    const auto violations = SourceMedia::Legalize(*project, sound);
    EXPECT_EQ(violations.size(), 1u);
    EXPECT_TRUE(violations.Has(msg::kStreamTypeNotOnCd));
}

}  // namespace
