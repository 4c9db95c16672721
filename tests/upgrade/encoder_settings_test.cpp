/*
 * Exercises the editors for the old layout of encoder settings: the lists of numeric fields, the
 * timeline of static items within a stretch of the movie, and the test for PAL. Item times are
 * stored relative to the start of their stretch, whereas the calls that look up or insert items
 * take and return times of the movie. Most timeline tests start from the same stretch, made by
 * MakeStretch, and compare its items as pairs of time and PASSSTYLE.
 */
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/tree/av_tree.h"
#include "model/streams/legacy/encoder_settings_editors.h"
#include "model/streams/legacy/mpveparam_editor.h"
#include "model/streams/legacy/tl_params_editors.h"
#include "model/streams/legacy/video_params_editor.h"
#include "schema/old_streams/mpvdynamicparams.h"
#include "schema/old_streams/mpvintermediate.h"
#include "support/errors.h"
#include "support/trees.h"

namespace {

using OldStreams::AudioEncParamsEditor;
using OldStreams::MPVEPARAMEditor;
using OldStreams::MPVSEditor;
using OldStreams::MPVSTATICITEMEditor;

// Position in the list matters as well as name, so the first, the last and a field of the other
// number type are checked. Asking std::get for the wrong type throws, which makes these lines a
// check of the type too.
TEST(OldEncoderSettingsTest, EveryNumericFieldHasAFieldEditorInTheUpgradesOrder) {
    AVTree tree = test::ParseTree(R"({ GOPTC = 0.5; FRAMERATECODE = 3; })");
    const MPVSEditor video(EditorEmbryo::ForRoot(&tree));
    const auto& fields = video.FieldEditors();
    ASSERT_EQ(fields.Size(), 63u);
    EXPECT_TRUE(std::get<RuleFieldEditor<std::uint32_t>>(fields[0]).IsField("COMPLIANCE"));
    EXPECT_TRUE(std::get<RuleFieldEditor<double>>(fields[19]).IsField("GOPTC"));
    EXPECT_TRUE(std::get<RuleFieldEditor<std::uint32_t>>(fields[62]).IsField("PREPROCESSING"));
    EXPECT_EQ(video.FieldEditor("FRAMERATECODE").Get(), 3u);
    EXPECT_EQ(video.GetGOPTC(), 0.5);
    EXPECT_EQ(video.GetMEANBITRATE(), 0u);
    EXPECT_EQ(video.GetENCODERNAME(), "DARA2ZID2");
    EXPECT_EQ(video.GetSETNAME(), "VideoParams");
    // GOPTC is a double; asking for it as a whole number is an assertion failure, not a
    // conversion.
    EXPECT_QK_X(video.FieldEditors().Get<std::uint32_t>("GOPTC"), QK_X::kAssertionCode);

    AVTree audio_tree;
    const AudioEncParamsEditor audio(EditorEmbryo::ForRoot(&audio_tree));
    ASSERT_EQ(audio.FieldEditors().Size(), 28u);
    EXPECT_TRUE(std::get<RuleFieldEditor<std::uint32_t>>(audio.FieldEditors()[0]).IsField("AudioFormat"));
    EXPECT_TRUE(std::get<RuleFieldEditor<double>>(audio.FieldEditors()[5]).IsField("AudioSamplingRate"));
    // An absent old field reads 0, not a useful default.
    EXPECT_EQ(audio.GetAudioSamplingRate(), 0.0);
    EXPECT_EQ(audio.GetEncoderName(), "QDX");
    EXPECT_EQ(audio.GetSetName(), "AudioParams");
}

TEST(OldEncoderSettingsTest, VideoCopiesShareTheirFieldEditorsAndAudioCopiesDoNot) {
    AVTree tree;
    // Held in an optional so that the original can be destroyed while its copy lives on.
    std::optional<MPVSEditor> source(std::in_place, EditorEmbryo::ForRoot(&tree));
    const MPVSEditor copy = *source;
    EXPECT_EQ(&copy.FieldEditors(), &source->FieldEditors());
    source.reset();
    // The original is gone, so this works only if the copy keeps the shared field editors alive.
    // The value is the largest that 32 bits hold and must come back whole.
    copy.FieldEditor("GOPSIZE").Set(4294967295u);
    EXPECT_EQ(copy.GetGOPSIZE(), 4294967295u);

    MPVSEditor assigned;
    // Assignment to an editor without a tree is a separate path from copying; afterwards both must
    // write to the same tree.
    assigned = copy;
    assigned.FieldEditor("BPICTURES").Set(2);
    EXPECT_EQ(copy.GetBPICTURES(), 2u);

    AVTree audio_tree;
    const AudioEncParamsEditor audio(EditorEmbryo::ForRoot(&audio_tree));
    const AudioEncParamsEditor audio_copy = audio;
    // Each audio copy has field editors of its own, but they work on the same tree, so the 6 set
    // through the copy is seen by the original.
    EXPECT_NE(&audio_copy.FieldEditors(), &audio.FieldEditors());
    audio_copy.FieldEditor("AudioChannels").Set(6);
    EXPECT_EQ(audio.FieldEditor("AudioChannels").Get(), 6u);
}

using Items = std::vector<std::pair<double, std::uint32_t>>;

/// A stretch of 10 s from 20 s, with items at 0, 2 and 6 s whose PASSSTYLE is their time.
MPVEPARAMEditor MakeStretch(AVTree& tree) {
    const MPVEPARAMEditor params{EditorEmbryo::ForRoot(&tree)};
    params.SetMPVPARAMSTART(20.0);
    params.SetMPVPARAMDURATION(10.0);
    const auto items = params.GetMPVSTATIC_ARRAY();
    for (const double time : {0.0, 2.0, 6.0}) {
        const MPVSTATICITEMEditor item = items.Append();
        item.SetTIME(time);
        item.SetPASSSTYLE(static_cast<std::uint32_t>(time));
        // The quality sits in the nested settings and PASSSTYLE on the item. With 100 added, the
        // item at 2 s has 102, so a test can tell which item's settings were copied.
        item.GetMPVS().FieldEditor("QUALITY").Set(static_cast<std::uint32_t>(time) + 100);
    }
    return params;
}

/// Times to the millisecond, since those of the stream are whole video fields.
Items ItemsOf(const MPVEPARAMEditor& params) {
    Items items;
    for (const MPVSTATICITEMEditor& item : params.GetMPVSTATIC_ARRAY())
        items.emplace_back(std::round(item.GetTIME() * 1000) / 1000, item.GetPASSSTYLE());
    return items;
}

MovieSeconds At(double seconds) { return MovieSeconds(seconds, true); }

class OldEncodeParamsTest : public testing::Test {
protected:
    // Must be declared before params_, whose initializer fills this tree and whose editor goes on
    // using it.
    AVTree tree_;
    const MPVEPARAMEditor params_ = MakeStretch(tree_);
};

TEST_F(OldEncodeParamsTest, AnInsertedRangeHasTheSettingsInForceAtItsStart) {
    struct Row {
        double start, length;
        Items expected;
    };
    for (const Row& row : {
             // The first row covers 3 to 5 s of the stretch: the item at 2 s is in force there, so
             // 3 gets its style 2, and 5 resumes it. The second covers 1 to 7 s: the items at 2
             // and 6 disappear, 1 takes style 0 from the item at 0, and 7 resumes style 6, which
             // would have been in force by then.
             Row{23, 2, {{0, 0}, {2, 2}, {3, 2}, {5, 2}, {6, 6}}}, Row{21, 6, {{0, 0}, {1, 0}, {7, 6}}},
             Row{22, 4, {{0, 0}, {2, 2}, {6, 6}}},           // begins and ends at items: nothing new
             Row{28, 4, {{0, 0}, {2, 2}, {6, 6}, {8, 6}}},   // past the last item and the end
             Row{25, 9, {{0, 0}, {2, 2}, {5, 2}, {14, 6}}},  // not the last piece: its end resumes
         }) {
        SCOPED_TRACE(row.start);
        // A new tree for each row, since an insertion changes the items that the next one would
        // start from.
        AVTree tree;
        const MPVEPARAMEditor params = MakeStretch(tree);
        const test::CapturedDiagnostics log;
        const MPVSTATICITEMEditor item = params.InsertStaticItem(At(row.start), At(row.length));
        EXPECT_EQ(ItemsOf(params), row.expected);
        EXPECT_DOUBLE_EQ(item.GetTIME(), row.start - 20);
        // The returned item must carry the whole settings of the item it was split from: in the
        // first row it has style 2 and therefore quality 102.
        EXPECT_EQ(item.GetMPVS().GetQUALITY(), ItemsOf(params)[item.Index()].second + 100);
        EXPECT_THAT(log.Text(), testing::StartsWith("MPVSTATICITEMArray::Log :: \nIndex 0  Time 0\n"));
    }
}

TEST_F(OldEncodeParamsTest, ARangeOutsideTheStretchIsRefusedAndChangesNothing) {
    // The range from 19 to 21 s overlaps the stretch, but beginning before 20 s is enough to have
    // it refused.
    EXPECT_QK_X(params_.InsertStaticItem(At(19), At(2)), -19024);
    try {
        params_.InsertStaticItem(At(19), At(2));
    } catch (const QK_X& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("begin at 19 s for 2 s: their stretch begins at 20 s"));
    }
    EXPECT_QK_X(params_.InsertStaticItem(At(22), MovieSeconds(-1.0, true)), -19024);
    // Three refused calls have been made by now, and none has left a partial change.
    EXPECT_EQ(ItemsOf(params_), (Items{{0, 0}, {2, 2}, {6, 6}}));
}

TEST_F(OldEncodeParamsTest, TheItemInForceIsTheLastThatHasBegun) {
    EXPECT_EQ(params_.GetStaticItemAt(At(30)).GetTIME(), 6.0);
    // The end of the stretch, 30 s, still belongs to it, but 30.04 s does not.
    EXPECT_FALSE(params_.GetStaticItemAt(MovieSeconds(30.04, true)).IsValid());
    EXPECT_FALSE(params_.GetStaticItemAt(At(19.96)).IsValid());

    const auto range = params_.GetStaticItemRangeAt(At(23));
    ASSERT_TRUE(range);
    // The range is given in movie time: the item stored at 2 s begins at 22 s and lasts until the
    // next at 26 s.
    EXPECT_EQ(range->start.GetSeconds(), 22.0);
    EXPECT_EQ(range->duration.GetSeconds(), 4.0);
    // The last item has no successor, so its range runs from 26 s to the end of the stretch at 30
    // s.
    EXPECT_EQ(params_.GetStaticItemRangeAt(At(29))->duration.GetSeconds(), 4.0);

    EXPECT_EQ(params_.GetNextStaticItemTime(At(22))->GetSeconds(), 26.0);
    EXPECT_EQ(params_.GetNextStaticItemTime(At(26)), std::nullopt);
    // A time this close to 26 s counts as 26 s itself, so the item there is not its own
    // predecessor.
    EXPECT_EQ(params_.GetPrevStaticItemTime(At(26.000001))->GetSeconds(), 22.0);
    EXPECT_EQ(params_.GetPrevStaticItemTime(At(22))->GetSeconds(), 20.0);
    EXPECT_EQ(params_.GetPrevStaticItemTime(At(20)), std::nullopt);
}

TEST_F(OldEncodeParamsTest, MovingTheStretchMovesEveryTimeline) {
    params_.SetStart(At(40));
    params_.SetDuration(At(5));
    // The nested timelines hold their own start and duration, which have to follow those of the
    // stretch.
    EXPECT_EQ(params_.GetMPVDYNAMICPARAMS().GetCPOINT().GetTLSTART(), 40.0);
    EXPECT_EQ(params_.GetMPVINTERMEDIATE().GetVBVLEVEL().GetTLDURATION(), 5.0);
    EXPECT_EQ(params_.GetStart(At(0)).GetSeconds(), 40.0);
}

TEST_F(OldEncodeParamsTest, CopyingSettingsLeavesAnItemOfTheSameTimeAlone) {
    const auto items = params_.GetMPVSTATIC_ARRAY();
    items[1].CopySettingsTo(items[2]);
    EXPECT_EQ(items[2].GetMPVS().GetQUALITY(), 102u);
    // The settings are taken over, but the target keeps its place on the timeline.
    EXPECT_EQ(items[2].GetTIME(), 6.0);
    items[2].SetTIME(2.0);
    items[0].CopySettingsTo(items[2]);
    items[0].CopySettingsTo(items[0]);
    // PASSSTYLE is copied along with the nested settings: the 0 comes from the first item.
    EXPECT_EQ(items[2].GetPASSSTYLE(), 0u);
}

TEST(OldVideoParamsTest, TheRateComesFromTheFirstSettings) {
    for (const auto& [code, pal] : {std::pair{3u, true}, {6u, true}, {4u, false}, {8u, false}}) {
        AVTree tree = test::ParseTree(
            "{ MPVEncodeParams = { MPVSTATIC_ARRAY = [ { MPVSTATIC_ENTRY = { FRAMERATECODE = " +
            std::to_string(code) + "; }; } ]; }; }");
        EXPECT_EQ(OldStreams::VideoParamsEditor(EditorEmbryo::ForRoot(&tree)).IsPAL(), pal) << code;
    }
    AVTree empty;
    const OldStreams::VideoParamsEditor video(EditorEmbryo::ForRoot(&empty));
    // Without any settings there is no rate to go by, so the question fails instead of assuming a
    // standard.
    EXPECT_QK_X(video.IsPAL(), -19007);
    EXPECT_EQ(video.GetMPVEncodeParams().GetMPVSTATIC_ARRAY().Size(), 1u);  // made with default settings
    EXPECT_EQ(video.GetTimeCodeMode(), static_cast<TimecodeMode>(2));
}

}  // namespace
