/*
 * Checks upgrade steps one at a time on project trees, most of them written out as text and some
 * authored with real session files. Each test prepares the old state, calls one step through a
 * ZREditor and reads the result through the same editors that the program uses. The editors work
 * on the tree they are given, so a step's changes show in editors obtained before it ran. Several
 * tests also hold a case that the step must leave untouched, or one in which it must fail.
 */
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "core/errors/session_messages.h"
#include "model/project/dvdstructures/stream_attributes.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/transcode_params_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/project/tracks/segment_editor.h"
#include "model/project/tracks/track_editor.h"
#include "model/project/tracks/transition_editor.h"
#include "model/streams/encoder/mpveparam_editor.h"
#include "schema/deduva/fade.h"
#include "schema/deduva/slideshow.h"
#include "schema/stream/audio_enc_params.h"
#include "schema/stream/mpvs.h"
#include "schema/stream/mpvstaticitem.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "support/authored_project.h"
#include "support/errors.h"
#include "support/trees.h"
#include "upgrade/steps/upgrade_steps.h"

namespace {

using namespace Deduva::UpgradeSteps;

// The index runs over all tracks of the chain, video and audio alike, in their stored order.
SegmentEditor FirstSegment(const PGCEditor& pgc, std::uint32_t track) {
    return pgc.GetTrack(track).GetSegment(0);
}

// The three tracks hold the three possible states: old fields only, a present reference only, and
// neither.
TEST(UpgradeEditorStepsTest, SegmentsNameTheirStreamInTheirReference) {
    AVTree root = test::ParseTree(R"({
        PGC = [ pgc1 = { track = [
            trk1 = { trackType = "VIDEO"; Stream = [ s1 = { sfReference = "Asf"; streamID = 2; } ]; },
            trk2 = { trackType = "AUDIO"; Stream = [ s1 = { streamRef = { SFRef = "Bsf"; StreamID = 1; }; } ]; },
            trk3 = { trackType = "AUDIO"; Stream = [ s1 = { } ]; } ]; } ];
    })");
    const ZREditor project(&root, {});
    MoveSegmentStreamRefs(project);
    const PGCEditor pgc = project.GetPGCArray().Get(0u);
    struct Row {
        std::uint32_t track;
        const char* name;
        std::uint32_t id;
    };
    // A reference of the present layout stays: the empty old fields would cut the segment from its media.
    for (const Row& row : {Row{0, "Asf", 2}, Row{1, "Bsf", 1}, Row{2, "", 0}}) {
        const SegmentEditor segment = FirstSegment(pgc, row.track);
        EXPECT_EQ(segment.GetSegmentStreamRef().GetSFRef(), row.name) << row.track;
        EXPECT_EQ(segment.GetSegmentStreamRef().GetStreamID(), row.id) << row.track;
        // Once moved, the old fields read as empty and 0, just as they do for a segment that never
        // had them.
        EXPECT_EQ(segment.GetSfReference(), "");
        EXPECT_EQ(segment.GetStreamID(), 0);
    }
}

TEST(UpgradeEditorStepsTest, SegmentsTakeTheClassOfTheirStream) {
    test::AuthoredProject authored;
    const PGCEditor title = authored.AddTitle();
    const ZREditor& project = authored.Root();
    const SegmentEditor video = title.GetFirstVideoTrack().GetSegment(0);
    const SegmentEditor audio = title.GetFirstAudioTrack().GetSegment(0);
    // The classes that authoring set are kept as the expected values before they are wiped below.
    const Stream::eStreamClassType video_class = video.GetStreamClassType();
    const Stream::eStreamClassType audio_class = audio.GetStreamClassType();
    // If both classes were equal, a step that gave every segment the same class would pass
    // unnoticed.
    ASSERT_NE(video_class, audio_class);
    video.SetStreamClassType(Stream::eStreamClassType{});
    audio.SetStreamClassType(Stream::eStreamClassType{});
    SetSegmentStreamClasses(project);
    EXPECT_EQ(video.GetStreamClassType(), video_class);
    EXPECT_EQ(audio.GetStreamClassType(), audio_class);

    // The upgrade cannot go on without what a stream says of itself.
    const FileSpec session = BasicSessionFileMgr(project, video.GetSegmentStreamRef().GetSFRef(), 0)
                                 .GetSession()
                                 .GetSessionFileSpec();
    session.Delete();
    // Caught by hand because both the code and the additional text, which carries the path of the
    // missing file, are checked.
    try {
        SetSegmentStreamClasses(project);
        ADD_FAILURE() << "a missing session file was passed over";
    } catch (const QK_X& error) {
        EXPECT_EQ(error.GetValue(), msg::kSessionFileDoesNotExist.code);
        EXPECT_EQ(error.GetAdditionalEnglishText(), session.FullPath());
    }
}

// The play times are shortened by one second in every track that has a segment. The step must
// ignore this until the project is marked as an egg, and must then restore all of them.
TEST(UpgradeEditorStepsTest, ADiscsOwnCopyMakesAOneSegmentMovieLastAsLongAsItsStream) {
    test::AuthoredProject authored;
    const PGCEditor title = authored.AddTitle();
    const ZREditor& project = authored.Root();
    // Taken before anything is changed; the repair is expected to arrive at this same value from
    // the stream.
    const double duration = title.GetFirstVideoTrack().GetSegment(0).GetPGCRelativePlayTime();
    std::vector<SegmentEditor> segments;
    for (std::uint32_t t = 0; t < title.GetTrackCount(); ++t) {
        if (title.GetTrack(t).GetSegmentCount() > 0) segments.push_back(title.GetTrack(t).GetSegment(0));
    }
    // At least two segments are needed to show that the sound is repaired along with the picture.
    ASSERT_GE(segments.size(), 2u);
    for (const SegmentEditor& segment : segments) segment.SetPGCRelativePlayTime(duration - 1.0);

    {
        // The inner scope ends this capture before the next one starts, so the two runs are not
        // mixed.
        const test::CapturedDiagnostics diagnostics;
        RepairEggPlayTimes(project);  // only a disc's own copy is repaired
        EXPECT_EQ(diagnostics.Text(), "");
        EXPECT_EQ(FirstSegment(title, 0).GetPGCRelativePlayTime(), duration - 1.0);
    }

    project.GetZROverview().SetIsEgg(true);
    const test::CapturedDiagnostics diagnostics;
    RepairEggPlayTimes(project);
    for (const SegmentEditor& segment : segments) EXPECT_EQ(segment.GetPGCRelativePlayTime(), duration);
    std::ostringstream line;
    // The text must match to the character, including the missing space before the first number.
    // Only one line is expected although two or more segments are repaired, so the report is made
    // per movie and not per segment.
    line << "Found mismatched PGC relative start time vs. stream duration" << duration
         << "; pgc = " << duration - 1.0 << '\n';
    EXPECT_EQ(diagnostics.Text(), line.str());

    // A movie of two pictures, and one without any, are left alone.
    title.GetFirstVideoTrack().GetSegmentArray().Append();
    // With a second video segment in place, the first may rightly be shorter than its stream, so
    // the 3 s must stay.
    FirstSegment(title, 0).SetPGCRelativePlayTime(3.0);
    RepairEggPlayTimes(project);
    EXPECT_EQ(FirstSegment(title, 0).GetPGCRelativePlayTime(), 3.0);
    // Track 0 is the video track, so the title now has sound but no picture; the step has to cope
    // with finding no video track.
    title.GetTrackArray().Delete(0);
    EXPECT_NO_THROW(RepairEggPlayTimes(project));
}

// The first menu has two audio tracks with the wrong sequence number, the second has only video,
// and the title has no tracks at all.
TEST(UpgradeEditorStepsTest, MenusGetAnAudioTrackAndTheFirstTitleSetOneMenuAudioStream) {
    AVTree root = test::ParseTree(R"({
        PGC = [ m1 = { domain = "VTSM"; track = [ a = { trackType = "AUDIO"; logicalSequence = 2; },
                                                  b = { trackType = "AUDIO"; logicalSequence = 2; } ]; },
                m2 = { domain = "VMGM"; track = [ v = { trackType = "VIDEO"; logicalSequence = 1; } ]; },
                t1 = { domain = "VTS"; } ];
    })");
    const ZREditor project(&root, {});
    AddMenuAudio(project);
    // The text above lists no title set, yet one exists after the step, with a single menu audio
    // stream.
    ASSERT_EQ(project.GetVTSCount(), 1u);
    EXPECT_EQ(project.GetVTS(0u).GetMenuStreamAttributes().GetAudio().GetStreamCount(), 1u);
    const PGCArray chains = project.GetPGCArray();
    // The first audio track goes from sequence 2 to 1, while its neighbour keeps 2.
    EXPECT_EQ(chains.Get(0u).GetTrack(0u).GetLogicalSequence(), 1u);
    EXPECT_EQ(chains.Get(0u).GetTrack(1u).GetLogicalSequence(), 2u);  // only the first is the menu's audio
    // This menu had only a video track, so its audio track was added by the step.
    EXPECT_EQ(chains.Get(1u).GetTrackCount(ETrackType::Audio), 1u);
    EXPECT_EQ(chains.Get(1u).GetFirstAudioTrack().GetLogicalSequence(), 1u);
    // Titles are passed over: no track is added to them.
    EXPECT_EQ(chains.Get(2u).GetTrackCount(), 0u);
}

// Old settings hold plain numbers where the present ones want whole numbers or booleans. The step
// has to rewrite the stored values, not merely read them differently.
TEST(UpgradeEditorStepsTest, OldEncoderSettingsTakeThePresentKinds) {
    AVTree root = test::ParseTree(R"({
        TranscodeParams = {
            AudioEncodeParams = { AudioSamplingRate = 47999.9; AudioBitRate = 192000; DolbyDCFilter = 0; };
            MPEGEncodeParams = { MPVSTATIC_ARRAY = [ me = { MPVSTATIC_ENTRY = {
                DROPFRAME = 2; GOPTC = 0.5; GOPSIZE = 15; }; } ]; };
        };
    })");
    const ZREditor project(&root, {});
    ConvertTranscodeSettings(project);
    const TranscodeParamsEditor params = project.GetTranscodeParams();
    const Stream::AudioEncParamsEditor audio = params.GetAudioEncodeParams();
    // The fraction is cut off, not rounded: 47999.9 becomes 47999 and not 48000.
    EXPECT_EQ(audio.GetAudioSamplingRate(), 47999u);
    EXPECT_EQ(audio.GetAudioBitRate(), 192000u);
    EXPECT_FALSE(audio.GetDolbyDCFilter());
    const Stream::MPVSEditor video =
        params.GetMPEGEncodeParams().GetFirstStaticItem(false).GetMPVSTATIC_ENTRY();
    // A value other than 0 or 1 is still true: the old field held 2.
    EXPECT_TRUE(video.GetDROPFRAME());
    EXPECT_EQ(video.GetGOPTC(), 0.5);
    EXPECT_EQ(video.GetGOPSIZE(), 15u);
    EXPECT_FALSE(video.GetGOPOPEN());  // absent old fields read 0
    // Read from the tree itself, because the getter above would not show whether the stored node
    // had changed its type.
    EXPECT_EQ(root.Find("TranscodeParams/AudioEncodeParams/DolbyDCFilter").GetType(), AVTreeNode::Type::Bool);

    // Settings that a project never held keep the present defaults, and no encode record is made.
    AVTree empty = test::ParseTree("{ TranscodeParams = { MPEGEncodeParams = { }; }; }");
    const ZREditor plain(&empty, {});
    ConvertTranscodeSettings(plain);
    // With no audio record in the project, the default of 48000 is read. Converting a missing
    // record as if it were there would have stored 0 instead, as happens with single absent
    // fields.
    EXPECT_EQ(plain.GetTranscodeParams().GetAudioEncodeParams().GetAudioSamplingRate(), 48000u);
    EXPECT_EQ(plain.GetTranscodeParams().GetMPEGEncodeParams().GetMPVSTATIC_ARRAY().Size(), 0u);

    // A subtree in place of a number cannot be converted, and the step lets the exception out
    // rather than putting in a default.
    AVTree bad = test::ParseTree("{ TranscodeParams = { AudioEncodeParams = { AudioBitRate = { }; }; }; }");
    EXPECT_THROW(ConvertTranscodeSettings(ZREditor(&bad, {})), std::bad_cast);
}

// A style is renamed only in a chain marked as a slideshow, on the slideshow itself and on its
// video segments, and only if the project has a Fades entry. The text is parsed twice, so that the
// second run differs from the first by the missing Fades alone.
TEST(UpgradeEditorStepsTest, BuiltInTransitionStylesTakeTheirPresentNames) {
    const std::string slideshow = R"({
        Fades = { fade = { }; };
        PGC = [
            show = { domain = "VTS"; slideshow = { isSlideshow = true; transition = { fadeReference = "DefaultCrossfade"; }; };
                     track = [ v = { trackType = "VIDEO"; Stream = [ s = { Transition = { TransitionSet = {
                         current = { fadeReference = "DefaultCircleWipe"; };
                         last = { fadeReference = "defaultcrossfade"; }; }; }; } ]; },
                               a = { trackType = "AUDIO"; Stream = [ s = { Transition = { TransitionSet = {
                         current = { fadeReference = "DefaultCircleWipe"; }; }; }; } ]; } ]; },
            film = { domain = "VTS"; slideshow = { transition = { fadeReference = "DefaultCrossfade"; }; }; },
            bare = { domain = "VTS"; slideshow = { isSlideshow = true; transition = { fadeReference = "DefaultRandom"; }; }; }
        ];
    })";
    AVTree root = test::ParseTree(slideshow);
    const ZREditor project(&root, {});
    RenameTransitions(project);
    // The single old fade is gone as well, since the project no longer needs its own list.
    EXPECT_EQ(project.GetFades().Size(), 0u);
    const PGCArray chains = project.GetPGCArray();
    const PGCEditor show = chains.Get(0u);
    EXPECT_EQ(show.GetSlideshow().GetTransition().GetFadeReference(), "a_CrossFade");
    const TransitionEditor slide = FirstSegment(show, 0).GetTransition();
    EXPECT_EQ(slide.GetCurrentTransition().GetFadeReference(), "b_IrisWipe");
    // Names are compared with regard to case, so the lower-case spelling is not taken for a
    // built-in style.
    EXPECT_EQ(slide.GetLastTransition().GetFadeReference(), "defaultcrossfade");
    // This is the audio segment; it keeps the very name that was changed on the video segment.
    EXPECT_EQ(FirstSegment(show, 1).GetTransition().GetCurrentTransition().GetFadeReference(),
              "DefaultCircleWipe");
    // This chain has a slideshow record but no isSlideshow mark, so it counts as an ordinary film.
    EXPECT_EQ(chains.Get(1u).GetSlideshow().GetTransition().GetFadeReference(), "DefaultCrossfade");
    // A slideshow without pictures still has its own transition renamed.
    EXPECT_EQ(chains.Get(2u).GetSlideshow().GetTransition().GetFadeReference(), "RandomTransition");

    // Without fades the old names stay.
    AVTree unfaded = test::ParseTree(slideshow);
    // The rest of the text is the same as before, so the presence of Fades alone decides whether
    // anything is renamed.
    unfaded.Delete("Fades");
    RenameTransitions(ZREditor(&unfaded, {}));
    EXPECT_EQ(ZREditor(&unfaded, {}).GetPGCArray().Get(0u).GetSlideshow().GetTransition().GetFadeReference(),
              "DefaultCrossfade");
}

}  // namespace
