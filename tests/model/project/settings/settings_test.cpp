/*
 * Covers the settings editors of a project, from volume data and edit history to palettes, import
 * requests and encoder presets. Many cases begin with the empty project of the fixture; those
 * about stored data parse a tree from text and then lay static storage over it. The recurring
 * questions are whether existing values survive, whether a copy is cut off from its source, and
 * what an undo or a deletion takes along.
 */
#include <gtest/gtest.h>

#include "core/undo/action.h"
#include "core/undo/client_cache.h"
#include "model/image/image_script.h"
#include "model/project/root/project_fixture.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/history_editor.h"
#include "model/project/settings/preset_prober.h"
#include "model/project/settings/transcode_params_editor.h"
#include "model/project/settings/vidurer_preset_editor.h"
#include "model/project/settings/vol_info_editor.h"
#include "model/project/settings/vorodo_editor.h"
#include "model/project/settings/vorodo_palette_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "schema/deduva/double_param.h"
#include "schema/deduva/param_set.h"
#include "support/trees.h"

namespace {

using SettingsTest = RootTest;

TEST_F(SettingsTest, ThePublisherSurvivesOpening) {
    EXPECT_EQ(root_.GetVolInfo().GetDiscName_W(), VolInfoEditor::kDefaultDiscName);

    AVTree stored = test::ParseTree(R"({ volInfo = { ISO9660 = { PublisherIdentifier = "Us"; }; }; })");
    const ZREditor opened(&stored, {});
    // Storage is applied to a tree that already holds data, and the stored publisher must win over
    // whatever the schema would put there.
    opened.UseStaticStorage(AVTreeNode::kLenientStorage | AVTreeNode::kRecursiveStorage);
    EXPECT_EQ(opened.GetVolInfo().GetPrimaryVolumeDescriptor().GetPublisherIdentifier(), "Us");
}

TEST_F(SettingsTest, TheVolumeKeepsCopiesAndAnswersForEitherLayer) {
    const VolInfoEditor volume = root_.GetVolInfo();
    volume.SetDiscMasterIDLayer1("first");
    volume.SetDiscMasterIDLayer2("second");
    // Layer 1 gives the first ID; 0, 2 and 7 all give the second, so an odd layer number is no
    // error.
    for (const auto& [layer, id] : {std::pair{1u, "first"}, {0u, "second"}, {2u, "second"}, {7u, "second"}})
        EXPECT_EQ(volume.GetDiscMasterID(layer), id) << layer;

    // A number outside the enum comes back unchanged; the setter does not clamp it.
    volume.SetDiscDiameter(static_cast<DDPMasterDefs::eDiscDiameter>(9));
    EXPECT_EQ(static_cast<int>(volume.GetDiscDiameter()), 9);

    AVTree other_tree;
    const Image::ImageScript script = ZREditor(&other_tree, {}).GetImageScript();
    script.SetVersionNumber(4);
    volume.SetImageScript(script);
    // The source changes after the copy was taken, and the volume still answers 4.
    script.SetVersionNumber(5);
    EXPECT_EQ(volume.GetImageScript().GetVersionNumber(), 4u);

    // Assigning a default-constructed script clears the copy, and its version then reads as 0.
    volume.SetImageScript(Image::ImageScript());
    EXPECT_EQ(volume.GetImageScript().GetVersionNumber(), 0u);
}

TEST(ParamSetTest, EveryNamedParameterGetsTheFieldOfItsSet) {
    AVTree stored =
        test::ParseTree(R"({ BoolSet = { loose = 1; }; DoubleSet = { a = { }; b = { double = 2.5; }; }; })");
    // Storage also reaches children whose names are chosen freely: `a` is empty and gets a value
    // of 0.0, while `b` keeps its 2.5.
    Deduva::ParamSetEditorBase::UseStaticStorage(&stored, AVTreeNode::kRecursiveStorage);

    const ParamSetEditor params(EditorEmbryo::ForRoot(&stored));
    EXPECT_TRUE(stored.Find("DoubleSet/a").AsMultiNode().IsStatic());
    EXPECT_EQ(params.GetDoubleSet().Get("a").GetValue(), 0.0);
    EXPECT_EQ(params.GetDoubleSet().Get("b").GetValue(), 2.5);
    // A leaf is no parameter, and stays as it was.
    EXPECT_FALSE(stored.Find("BoolSet/loose").IsMultiNode());
    EXPECT_EQ(stored.Find("BoolSet/loose").GetInt(), 1u);
}

TEST_F(SettingsTest, TheFrameFollowsTheTelevisionSystem) {
    // An empty project counts as NTSC with 480 lines; clearing the flag gives the 576 lines of
    // PAL.
    EXPECT_EQ(root_.GetZROverview().GetFrameSize(), (PiSize{720, 480}));
    root_.GetZROverview().SetIsNTSC(false);
    EXPECT_EQ(root_.GetZROverview().GetFrameSize(), (PiSize{720, 576}));
}

TEST_F(SettingsTest, TheHistoryRecordsOnlyWhatChanged) {
    const HistoryEditor history = root_.GetHistory();
    HistoryEditor::Edit edit{Deduva::eApplication::Application1, 2, 3, "serial", "host", 4};
    EXPECT_FALSE(history.HasEditHistory());

    // The second call repeats the first exactly, and the third edit differs in its version alone.
    history.RecordEdit(edit);
    history.RecordEdit(edit);
    edit.version = 5;
    Deduva::UpdateHistory(root_, edit);

    const HistoryEditorArray records = history.GetEditHistory();
    // The newest record holds just the version, so the full set of fields has to be gathered from
    // older records too.
    EXPECT_EQ(history.GetLastEditFields(), edit);
    // Newest first: index 0 has version 5 and no serial number, index 1 comes from the repeated
    // edit and holds no version, and index 2 has the values of the first edit.
    EXPECT_EQ(records[0].GetVersion(), 5u);
    EXPECT_EQ(records[0].GetSerialNumber(), "");
    EXPECT_EQ(records[1].GetVersion(), 0u);
    EXPECT_TRUE(records[2].GetVersion() == 2 && records[2].GetSerialNumber() == "serial");
}

TEST_F(SettingsTest, TranscodeValuesReachTheEncoderParameters) {
    const TranscodeParamsEditor params = root_.GetTranscodeParams();
    params.SetMeanBitrate(6'000'000);
    EXPECT_EQ(params.GetMPEGEncodeParams().GetFirstSettings().GetMEANBITRATE(), 6'000'000u);

    // Values end up as whole 32-bit unsigned numbers: 44100.9 loses its fraction, 3e9 fits
    // although it exceeds a signed int, -1 wraps to 4294967295, and 1e300 gives 0.
    for (const auto& [given, stored] :
         {std::pair{44100.9, 44100.0}, {3e9, 3e9}, {-1, 4294967295.0}, {1e300, 0}}) {
        params.SetAudioSamplingRate(given);
        EXPECT_EQ(params.GetAudioSamplingRate(), stored);
    }
}

TEST_F(SettingsTest, TheHostCanChangeItsSettingsBeyondUndo) {
    const VorodoEditor host = root_.GetVorodo();
    // Asked for before the action opens, so that anything the getters create is not part of what
    // the undo takes back.
    host.GetSharedMenuPalettes();
    host.GetImportRequestArray();

    AVUndo::Action action(root_, 1);
    // Three changes share one action. The two made through `SansUndo` editors survive its undo;
    // the third, through the ordinary getter, does not.
    host.GetSharedMenuPalettesSansUndo().SetPreview(true);
    host.GetImportRequestArraySansUndo().Append();
    host.GetSharedMoviePalettes().SetPreview(true);
    action.End();
    root_.UndoIt();

    EXPECT_TRUE(host.GetSharedMenuPalettes().GetPreview());
    EXPECT_EQ(host.GetImportRequestArray().Size(), 1u);
    EXPECT_FALSE(host.GetSharedMoviePalettes().GetPreview());
}

TEST_F(SettingsTest, PaletteColoursConvert) {
    const VorodoPaletteArray palettes = root_.GetVorodo().GetSharedMenuPalettes().GetVorodoPaletteArray();
    const VorodoColorArray colors = palettes.Append().GetColorOpacityArray();
    // The fraction is cut off, not rounded: 7.9 is stored as 7.
    colors.Append().SetContrast(7.9);
    EXPECT_EQ(colors.GetContrast(0), 7u);
    EXPECT_EQ(palettes[0].GetParent(), palettes);

    colors.SetColor(0, 0, 0, 1);
    // Luma 235 with both colour differences at 128 is white in the video range.
    EXPECT_EQ(colors.GetAsLCrCb(0), (ColorConversion::LCrCb{235, 128, 128}));

    // Red in the video range, in the order luma, Cr, Cb. The tolerance of 1 allows for rounding to
    // whole numbers on the way back to RGB.
    colors.SetAsLCrCb(0, {81, 240, 90});
    EXPECT_NEAR(colors.GetAsRGB(0).red, 254, 1);
    EXPECT_NEAR(colors.GetAsRGB(0).blue, 0, 1);
}

// Makes destruction visible: a weak pointer to `token` expires once the object that holds it is
// gone.
struct HostObject : AVUndo::ClientCache {
    std::shared_ptr<int> token = std::make_shared<int>();
};

TEST_F(SettingsTest, AnImportRequestOwnsWhatTheHostAttaches) {
    const ImportRequestEditor request = root_.GetVorodo().GetImportRequestArraySansUndo().Append();
    EXPECT_FALSE(request.GetCachedSF().IsValid());

    auto status = std::make_unique<HostObject>();
    // Taken before the move, after which `status` is null.
    const std::weak_ptr<int> alive = status->token;
    request.SetCachedStatus(std::move(status));
    request.SetCachedSFTree(std::make_unique<AVTree>(test::ParseTree(R"({ UserName = "clip"; })")));
    const SFEditor analysed = request.GetCachedSF();
    EXPECT_EQ(analysed.GetUserName(), u"clip");
    EXPECT_FALSE(alive.expired());

    // Deleting the request destroys the attached status and the attached tree, and the editor
    // still held on that tree turns invalid.
    root_.GetVorodo().GetImportRequestArraySansUndo().Delete(0);
    EXPECT_TRUE(alive.expired());
    EXPECT_FALSE(analysed.IsValid());
}

// Counts its calls, so that tests can tell a fresh probe from a kept summary, and refuses the data
// `bad`.
struct FakeProber : PresetProber {
    PresetSummary Probe(const std::string& data) override {
        ++probes;
        if (data == "bad") throw std::runtime_error("not a preset");

        PresetSummary summary{{1, 2, 3}, {4, 5, 6}, {}, {}};
        // Only `PAL` yields a picture, one that is not NTSC; other accepted data leaves the
        // picture out.
        if (data == "PAL") summary.picture = {false, {}};
        return summary;
    }

    int probes = 0;
};

TEST_F(SettingsTest, APresetsSummaryFollowsItsData) {
    const VidurerPresetArray presets = root_.GetVidurerPresets();
    const VidurerPresetEditor preset = presets.Append();
    const PresetInfoEditor info = preset.GetPresetInfo();
    preset.SetPresetName(u"Mine");
    FakeProber prober;

    // One probe serves three calls: the second brings the same data, and the third has no prober
    // and leaves the summary as it is.
    preset.SetPresetData("PAL", prober);
    preset.SetPresetData("PAL", prober);
    preset.SetPresetData("PAL");
    EXPECT_EQ(prober.probes, 1);
    EXPECT_EQ(info.GetVideoMeanBitrate(), 5u);

    // After a version is set, the same data is probed again.
    preset.SetVersion(1);
    preset.SetPresetData("PAL", prober);
    EXPECT_EQ(prober.probes, 2);

    // No picture is found in this data, so neither flag may be set.
    preset.SetPresetData("audio", prober);
    EXPECT_FALSE(info.GetHasVideo() || info.GetIsNTSC());

    // A probe that throws must leave the former data in place, hence `audio` below.
    EXPECT_THROW(preset.SetPresetData("bad", prober), std::runtime_error);
    EXPECT_EQ(presets.GetPresetData(u"Mine"), "audio");
    // Preset names are told apart by case, and an unknown name gives an empty string.
    EXPECT_EQ(presets.GetPresetData(u"mine"), "");
}

}  // namespace
