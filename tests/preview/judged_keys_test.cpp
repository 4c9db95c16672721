// The preview and libdvdnav, each on the disc that a project makes, take the same keys one after the other:
// after each both stand at the same place, with the same button and registers.

#include <gmock/gmock.h>

#include "core/tree/av_tree.h"
#include "dvd/navigation/commands/command_makers.h"
#include "macros/navigation/first_play.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "model/image/image_script.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/navigation/command_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "platform/clock.h"
#include "preview/dud_uvediru.h"
#include "preview/proof_prefs_editor.h"
#include "schema/deduva/button_action.h"
#include "support/authored_project.h"
#include "support/builds.h"
#include "support/dvdnav_judge/dvdnav_judge.h"
#include "support/errors.h"
#include "support/overlays.h"
#include "support/preview/judge_sample.h"
#include "support/preview/overlay_decoder.h"
#include "support/preview/parental_block.h"

namespace test {
namespace {

using testing::ElementsAre;

/// What the preview presses for a key of the command line.
bool Press(DudUvediru& preview, const std::string& key) {
    if (key == "up") return preview.NavButtonUp();
    if (key == "down") return preview.NavButtonDown();
    if (key == "left") return preview.NavButtonLeft();
    if (key == "right") return preview.NavButtonRight();
    if (key == "enter") return preview.Enter();
    if (key == "menu") return preview.Menu();
    if (key == "title") return preview.Title();
    if (key == "return") return preview.Return();
    if (key == "next") return preview.Next();
    if (key == "prev") return preview.Previous();
    if (key.starts_with("audio="))
        return preview.SetAudioStream(static_cast<std::uint8_t>(std::stoi(key.substr(6))));
    if (key.starts_with("subtitle="))
        return preview.SetSubpictureStream(static_cast<std::uint8_t>(std::stoi(key.substr(9))));
    ADD_FAILURE() << "No key " << key;
    return false;
}

/// A project, built to an image that libdvdnav plays, and previewed with the preferences of the judge: region
/// 1, English for menus, sound and subpictures, every parental level, subtitles off.
class JudgedKeys : public testing::Test {
protected:
    static constexpr Stream::DispArea kButtons[] = {{.top = 100, .left = 60, .bottom = 159, .right = 359},
                                                    {.top = 200, .left = 80, .bottom = 259, .right = 659}};

    JudgedKeys() {
        prefs_.SetLanguage(28);
        prefs_.SetAudioLanguage(28);
        prefs_.SetSubpictureLanguage(28);
        prefs_.SetParentalLevel(15);
    }

    /// A still menu that waits on two buttons, which run `commands` of each.
    PGCEditor AddMenu(const Deduva::PGCPlace& place, const std::vector<std::vector<std::string>>& targets) {
        const PGCEditor menu = Deduva::MakeNewPGC(root_);
        Deduva::MovePGCTo(root_, menu, place,
                          place.menu == MenuIDs::None ? Deduva::Entry::No : Deduva::Entry::Yes);
        menu.GetEntryPoint(0).SetStillTime(EntryPointEditor::kInfiniteStill);
        media_.Place(still_, menu.GetFirstVideoTrack(), 0, 10);
        media_.Place(subpicture_, menu.GetFirstSPUTrack(), 0, 10);
        media_.Place(highlight_, menu.GetFirstHLITrack(), 0, 10);
        const ButtonActionArray actions = menu.GetFirstHLITrack().GetFirstSegment().GetButtonActions();
        for (const std::vector<std::string>& target : targets) {
            const CommandArray commands = actions.Append().GetCommandArray();
            for (const std::string& pgc : target) {
                if (pgc.empty()) continue;
                SetJumpAnywhereCommand(commands.Append(), pgc, {});
            }
        }
        return menu;
    }

    Deduva::PGCPlace InFirstTitleSet(MenuIDs menu) const {
        return {PlayerDomain::TitleSetMenu, root_.GetVTS(0).Name(), 0, menu, Deduva::kEnglish};
    }

    /// Builds the image and loads both players; libdvdnav's first sample, which the preview's has to equal
    /// when `judged`.
    std::string Start(bool judged = true) {
        const std::string image = project_.Folder() / "disc.iso";
        Build(root_.GetImageScript(), image);
        judge_ = std::make_unique<dvdnav_judge::Player>(image);
        preview_ = std::make_unique<DudUvediru>(factory_, prefs_);
        EXPECT_TRUE(preview_->Load(root_, {}, false, false, nullptr));
        SettlePreview(true, 0);
        judge_->NextCellAndNavPack();
        return judged ? Compare("load") : JudgedSample(*judge_).Describe();
    }

    /// Presses the key on both, lets both settle and compares them; answers libdvdnav's sample. "on" plays on
    /// to the next cell.
    /// The key on the preview alone, for what libdvdnav does not do.
    std::string PreviewStep(const std::string& key) {
        const std::uint32_t starts = preview_->GetNavigationState().cell_starts;
        EXPECT_TRUE(Press(*preview_, key)) << key;
        SettlePreview(false, starts);
        return PreviewSample().Describe();
    }

    std::string Step(const std::string& key) {
        const std::uint32_t starts = preview_->GetNavigationState().cell_starts;
        std::string cell;
        if (key == "on") {
            cell = judge_->NextCellAndNavPack();
        } else {
            const bool judged = judge_->PressNamed(key);
            EXPECT_EQ(Press(*preview_, key), judged) << key;
            cell = judge_->Settle();
        }
        SettlePreview(key == "on", starts);
        if (cell == "stop") {
            EXPECT_TRUE(preview_->IsStopped()) << "after " << key;
            return "stopped";
        }
        return Compare(key);
    }

    /// As `deduva play` settles: at the first cell start after the key and three fields more, or after 2 s of
    /// play without one; after "on", at the next cell start or the stop.
    void SettlePreview(bool on, std::uint32_t starts) {
        for (int field = 0; field < (on ? 50 * 600 : 100); ++field) {
            if (preview_->IsStopped() || preview_->GetNavigationState().cell_starts != starts) break;
            Tick();
        }
        for (int field = 0; field < 3 && !preview_->IsStopped(); ++field) Tick();
    }

    void Tick() {
        clock_.Advance(20);
        preview_->Periodic();
    }

    dvdnav_judge::Sample PreviewSample() const {
        return JudgeSampleOf(preview_->GetNavigationState(), preview_->GetButtonCount());
    }

    std::string Compare(const std::string& step) {
        const std::string expected = JudgedSample(*judge_).Describe();
        EXPECT_EQ(PreviewSample().Describe(), expected) << "after " << step;
        return expected;
    }

    platform::ManualClock clock_;
    CapturedDiagnostics quiet_;
    AuthoredProject project_;
    const ZREditor& root_ = project_.Root();
    AVTree prefs_tree_;
    ProofPrefsEditor prefs_{&prefs_tree_, {}};
    OverlayDecoder* decoder_ = nullptr;  ///< The preview's player object.
    const StandardProofPlayerFactory factory_{[this] {
        auto made = std::make_unique<OverlayDecoder>();
        decoder_ = made.get();
        return made;
    }};
    std::unique_ptr<dvdnav_judge::Player> judge_;
    std::unique_ptr<DudUvediru> preview_;
    const OverlaySession media_{root_, project_.Folder() / "menu.ses"};
    const DVDStream still_ = media_.AddStill(project_.Folder() / "menu.m2v", "720x576:r=25");
    const DVDStream subpicture_ = media_.AddSubpicture();
    const DVDStream highlight_ = media_.AddHighlight({kButtons[0], kButtons[1]});
};

/// Place, button and registers of a sample, shorter to read.
std::string Where(const std::string& sample) { return sample.substr(0, sample.find(" buttons=")); }

TEST_F(JudgedKeys, TheRootMenuLeadsToASecondMenuAndResumesTheTitleItLeft) {
    const std::vector<PGCEditor> titles = {project_.AddTitle(), project_.AddTitle(),
                                           project_.AddTitle({.aspect = "16:9"})};
    const PGCEditor second =
        AddMenu(InFirstTitleSet(MenuIDs::None), {{titles[1].Name()}, {titles[2].Name()}});
    SetFirstPlayJump(root_, AddMenu(InFirstTitleSet(MenuIDs::Root), {{titles[0].Name()}, {second.Name()}}));

    std::vector<std::string> samples = {Where(Start())};
    for (const char* key : {"down", "enter", "up", "enter"}) samples.push_back(Where(Step(key)));
    const double left_at = decoder_->GetTimePosition().value();
    samples.push_back(Where(Step("menu")));
    samples.push_back(Where(Step("menu")));
    // It goes on from where the title was left, not from the start of its cell, and has played three fields.
    EXPECT_NEAR(decoder_->GetTimePosition().value(), left_at + 0.06, 0.02);
    EXPECT_THAT(samples, ElementsAre("title-set-menu vts=1 title=0 pgc=0 chapter=0 program=0 cell=1 button=1",
                                     "title-set-menu vts=1 title=0 pgc=0 chapter=0 program=0 cell=1 button=2",
                                     "title-set-menu vts=1 title=0 pgc=0 chapter=0 program=0 cell=1 button=2",
                                     "title-set-menu vts=1 title=0 pgc=0 chapter=0 program=0 cell=1 button=1",
                                     "title vts=1 title=2 pgc=2 chapter=1 program=1 cell=1 button=1",
                                     "title-set-menu vts=1 title=0 pgc=0 chapter=0 program=0 cell=1 button=1",
                                     "title vts=1 title=2 pgc=2 chapter=1 program=1 cell=1 button=1"));
}

TEST_F(JudgedKeys, StreamKeysSetTheRegistersThatSetSTNSets) {
    const std::string kPlace = "title vts=1 title=1 pgc=1 chapter=1 program=1 cell=1 button=1 buttons=0 ";
    const std::string video =
        MakeClip(project_.Folder(), "video.m2v", Clip{.seconds = 4, .audio = "-an", .format = "mpeg2video"});
    const PGCEditor title = project_.AddTitle(
        video, {MakeTone(project_.Folder(), "a.ac3", 4), MakeTone(project_.Folder(), "b.ac3", 4)});
    title.GetStreamAttributes().GetSubpicture().SetStreamCount(2);
    for (const std::uint32_t stream : {0, 1}) {
        const TrackEditor track = title.AddTrack(ETrackType::Subpicture);
        media_.Place(media_.AddSubtitle("Text", {.seed = stream, .stop_time = 3}), track, 0.2, 3);
    }

    std::vector<std::string> samples = {Start().substr(kPlace.size())};
    std::vector<std::uint32_t> registers = {preview_->GetNavigationState().sprm[2]};
    // libdvdnav takes the SetSTN commands and runs none of them while a title plays.
    for (const char* key : {"audio=1", "subtitle=1", "subtitle=0"}) {
        samples.push_back(PreviewStep(key).substr(kPlace.size()));
        registers.push_back(preview_->GetNavigationState().sprm[2]);
    }
    EXPECT_THAT(samples, ElementsAre("audio=0 subpicture=-1 angle=1", "audio=1 subpicture=-1 angle=1",
                                     "audio=1 subpicture=1 angle=1", "audio=1 subpicture=0 angle=1"));
    EXPECT_THAT(registers, ElementsAre(0, 0, 65, 64));
    EXPECT_EQ(preview_->GetNavigationState().sprm[1], 1u);
}

/// A set of a general parameter with a constant: "GPRMn op= value".
void SetDirect(const CommandEditor& command, eSetOperation operation, std::uint32_t gprm,
               std::uint32_t value) {
    SetDirectSetCommand(command, gprm, value);
    command.GetComponents().SetOperation(operation);
}

/// Post-commands of `pgc` that go to `high` when GPRM1 is `least` or more, else to `low`.
void ChooseByGPRM1(const PGCEditor& pgc, std::uint32_t least, const PGCEditor& low, const PGCEditor& high) {
    const CommandArray post = pgc.GetPostCommandArray();
    post.Clear();
    const CommandEditor test = post.Append();
    SetGoToCommand(test, 2);
    SetDirectCompare(test, 1, least);
    SetJumpAnywhereCommand(post.Append(), low.Name(), {});
    SetJumpAnywhereCommand(post.Append(), high.Name(), {});
}

TEST_F(JudgedKeys, RegistersThatFirstPlayAndATitleComputeChooseTheNextTitle) {
    const std::vector<PGCEditor> titles = {project_.AddTitle(), project_.AddTitle(), project_.AddTitle()};
    const PGCEditor menu = AddMenu({PlayerDomain::VideoManagerMenu, {}, 0, MenuIDs::Title, Deduva::kEnglish},
                                   {{titles[0].Name()}, {titles[0].Name()}});
    SetFirstPlayJump(root_, menu);
    const CommandArray first_play = root_.GetFirstPlayPGC().GetPreCommandArray();
    const std::tuple<eSetOperation, std::uint32_t, std::uint32_t> sets[] = {
        {eSetOperation::Move, 0, 1000},  {eSetOperation::Add, 1, 1},       {eSetOperation::Move, 2, 6},
        {eSetOperation::Multiply, 2, 7}, {eSetOperation::Move, 3, 0x1234}, {eSetOperation::And, 3, 0x0FF0}};
    std::uint32_t line = 0;
    for (const auto& [operation, gprm, value] : sets)
        SetDirect(InsertCommandAt(first_play, line++), operation, gprm, value);
    // A button runs one command: the first title adds to GPRM1 as it starts.
    SetDirect(InsertCommandAt(titles[0].GetPreCommandArray(), 0), eSetOperation::Add, 1, 1);
    ChooseByGPRM1(titles[0], 2, titles[1], titles[2]);

    Start();
    const std::array<std::uint16_t, 16> gprm = preview_->GetNavigationState().gprm;
    EXPECT_THAT(std::vector<std::uint16_t>(gprm.begin(), gprm.begin() + 4), ElementsAre(1000, 1, 42, 0x0230));
    EXPECT_EQ(Where(Step("enter")), "title vts=1 title=1 pgc=1 chapter=1 program=1 cell=1 button=1");
    EXPECT_EQ(preview_->GetNavigationState().gprm[1], 2u);
    EXPECT_EQ(Where(Step("on")), "title vts=1 title=3 pgc=3 chapter=1 program=1 cell=1 button=1");
}

/// A button of one word that sets GPRM1 and goes to the menu's post-commands, which choose the third title
/// when GPRM1 is 1 or more, else the second. First Play has put 5 in GPRM2.
///
/// libdvdnav reads the words that compare before they set as if they set before comparing: it compares the
/// register that is set (bits 48-51) with bits 16-31, and takes a source register from bits 32-39. It says so
/// by warning of "unknown bits" where the compared register (24-31) or the source register (40-47) lies. The
/// two readings agree on a set of a value without a comparison, the form that a menu needs most.
struct SetAndLink {
    const char* name;
    eCommandType type;
    bool direct_set;
    std::uint32_t source;  ///< the value added, or the general parameter that is
    eComparisonType comparison;
    bool direct_compare;
    std::uint32_t compared;  ///< a value or a general parameter, compared with GPRM2
    std::uint64_t word;
    const char* place;  ///< where the preview stands after the button
    std::uint16_t gprm1;
    const char* judged;  ///< where libdvdnav stands, when that is elsewhere
};

constexpr auto kNoComparison = eComparisonType{0};
constexpr auto kCompareSetLink = eCommandType::CompareSetAndLinkSIns;
constexpr auto kCompareThenSetLink = eCommandType::CompareAndSetLinkSIns;
constexpr char kSecond[] = "title vts=1 title=2 pgc=2 chapter=1 program=1 cell=1 button=1";
constexpr char kThird[] = "title vts=1 title=3 pgc=3 chapter=1 program=1 cell=1 button=1";
constexpr char kMenu[] = "manager-menu vts=0 title=0 pgc=0 chapter=0 program=0 cell=1 button=1";

class JudgedSetAndLink : public JudgedKeys, public testing::WithParamInterface<SetAndLink> {};

TEST_P(JudgedSetAndLink, LeadsToTheTitleThatTheSetChooses) {
    const SetAndLink& form = GetParam();
    const std::vector<PGCEditor> titles = {project_.AddTitle(), project_.AddTitle(), project_.AddTitle()};
    const PGCEditor menu = AddMenu({PlayerDomain::VideoManagerMenu, {}, 0, MenuIDs::Title, Deduva::kEnglish},
                                   {{}, {titles[0].Name()}});
    SetFirstPlayJump(root_, menu);
    SetDirect(InsertCommandAt(root_.GetFirstPlayPGC().GetPreCommandArray(), 0), eSetOperation::Move, 2, 5);
    const ButtonActionArray actions = menu.GetFirstHLITrack().GetFirstSegment().GetButtonActions();
    const ComponentsEditor add = actions[0].GetCommandArray().Append().GetComponents();
    add.SetOperation(eSetOperation::Add);
    add.SetCommandType(form.type);
    add.SetDirectSet(form.direct_set);
    add.SetSetArgOne(1);
    add.SetSetArgTwo(form.source);
    add.SetComparisonType(form.comparison);
    add.SetDirectCompare(form.direct_compare);
    add.SetCompArgOne(2);
    add.SetCompArgTwo(form.compared);
    add.SetLinkType(eLinkType::LinkSIns);
    add.SetLinkSIns(eLinkSIns::LinkTailPGC);
    ChooseByGPRM1(menu, 1, titles[1], titles[2]);

    EXPECT_EQ(Where(Start()), kMenu);
    // The first button's word, as the menu's NAV pack carries it.
    const pci_t* const pci = dvdnav_get_current_nav_pci(judge_->Get());
    ASSERT_NE(pci, nullptr);
    std::uint64_t word = 0;
    for (const std::uint8_t byte : pci->hli.btnit[0].cmd.bytes) word = word << 8 | byte;
    EXPECT_EQ(word, form.word) << std::hex << word;
    if (form.judged == nullptr) {
        EXPECT_EQ(Where(Step("enter")), form.place);
    } else {
        EXPECT_TRUE(judge_->PressNamed("enter"));
        judge_->Settle();
        EXPECT_EQ(Where(JudgedSample(*judge_).Describe()), form.judged);
        EXPECT_EQ(Where(PreviewStep("enter")), form.place);
    }
    EXPECT_EQ(preview_->GetNavigationState().gprm[1], form.gprm1);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, JudgedSetAndLink,
    testing::Values(SetAndLink{"Value", kCompareSetLink, true, 1, kNoComparison, false, 0,
                               0xD301'0001'0000'000D, kThird, 1, nullptr},
                    // Both stay in the menu: no set, and the link only with the set.
                    SetAndLink{"RegisterIfOtherValueThenLink", kCompareThenSetLink, false, 2,
                               eComparisonType::Equal, true, 4, 0xA3A1'0202'0004'000D, kMenu, 0, nullptr},
                    // libdvdnav adds GPRM0.
                    SetAndLink{"Register", kCompareSetLink, false, 2, kNoComparison, false, 0,
                               0xC301'0200'0000'000D, kThird, 5, kSecond},
                    // GPRM2 is not GPRM3: the set is skipped, and the link is made all the same. libdvdnav
                    // compares GPRM1.
                    SetAndLink{"ValueIfRegisters", kCompareSetLink, true, 1, eComparisonType::Equal, false, 3,
                               0xD321'0001'0203'000D, kSecond, 0, kThird},
                    SetAndLink{"RegisterIfValue", kCompareSetLink, false, 2, eComparisonType::Equal, true, 5,
                               0xC3A1'0202'0005'000D, kThird, 5, kSecond},
                    SetAndLink{"RegisterIfValueThenLink", kCompareThenSetLink, false, 2,
                               eComparisonType::Equal, true, 5, 0xA3A1'0202'0005'000D, kThird, 5, kMenu}),
    [](const testing::TestParamInfo<SetAndLink>& info) { return std::string(info.param.name); });

// Two chains of one title in a parental block, for a disc made for the US; First Play sets parental level 3,
// whose mask is 0x0400 in the title set's table.
TEST_F(JudgedKeys, AParentalBlockPlaysTheChainThatTheLevelLetsThrough) {
    const PGCEditor first = project_.AddTitle({.seconds = 2});
    const PGCEditor second = project_.AddTitle({.seconds = 3});
    for (const PGCEditor& chain : {first, second}) chain.GetPostCommandArray().Clear();
    MakeParentalBlock(root_, first, second);
    SetFirstPlayJump(root_, first);
    const CommandEditor level = InsertCommandAt(root_.GetFirstPlayPGC().GetPreCommandArray(), 0);
    level.GetComponents().SetOperation(eGoToOperation::SetTmpPML);
    level.GetComponents().SetParentalLevel(3);
    level.GetComponents().SetCommandNum(2);

    // libdvdnav plays the block's first chain whatever the level. The chapter of a title of several chains is
    // not kept in SPRM7.
    EXPECT_EQ(Where(Start(false)), "title vts=1 title=1 pgc=1 chapter=1 program=1 cell=1 button=1");
    EXPECT_EQ(Where(PreviewSample().Describe()),
              "title vts=1 title=1 pgc=2 chapter=0 program=1 cell=1 button=1");
    EXPECT_EQ(preview_->GetNavigationState().sprm[13], 3u);
    SettlePreview(true, preview_->GetNavigationState().cell_starts);
    EXPECT_TRUE(preview_->IsStopped());
}

}  // namespace
}  // namespace test
