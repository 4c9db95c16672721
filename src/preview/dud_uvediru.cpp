/*
 * Plays a project as a disc in a preview. Load plans a private copy of the project and gives its
 * tree, the plan and a PGC player to the state machine, which carries out most keys and answers
 * most queries; mouse and display calls go straight to the player. Chapter skips are gathered
 * first: Next and Previous change pending_chapters_ and restart skip_countdown_, and Periodic,
 * which the owner must keep calling, makes a single jump when the countdown runs out. Pause, Stop,
 * Seek and the menu and stream keys drop a waiting skip.
 */
#include "preview/dud_uvediru.h"

#include "core/util/tickler.h"
#include "decoders/av_decoders.h"
#include "dvd/driver/build_project.h"
#include "dvd/driver/planning/dvd_volume_planner.h"
#include "dvd/driver/planning/navulator.h"
#include "dvd/driver/planning/script_plan_loader.h"
#include "dvd/plan/volume_plan.h"
#include "model/project/root/zr_editor.h"
#include "platform/memory.h"
#include "preview/navigation/registers.h"
#include "preview/players/win_sim_player.h"
#include "preview/playlist/pgc_sim_player.h"

namespace {

constexpr std::int32_t kSkipDelay = 2;  ///< `Periodic` calls before a chapter skip is made.
constexpr std::uint16_t kSubpictureDisplayFlag = 0x40;

class StandardProvider : public ProofPlayerProvider {
public:
    // Without a decoder, the player is built by its default constructor instead of being handed a
    // null one.
    explicit StandardProvider(std::unique_ptr<CAVDecoders> decoder)
        : player_(decoder ? std::make_unique<WinSimPlayer>(std::move(decoder))
                          : std::make_unique<WinSimPlayer>()) {}

    SimPlayer& GetPlayer() override { return *player_; }
    std::unique_ptr<CPGCPlayer> MakePGCPlayer(SimPlayer& player) override {
        return std::make_unique<CPGCSimPlayer>(&player);
    }

private:
    std::unique_ptr<WinSimPlayer> player_;
};

}  // namespace

// An empty make_decoder_ is allowed and leads to the player's default constructor.
std::unique_ptr<ProofPlayerProvider> StandardProofPlayerFactory::CreateProvider() const {
    return std::make_unique<StandardProvider>(make_decoder_ ? make_decoder_() : nullptr);
}

// The provider owns the player, and both player_ and the machine only borrow it, so the provider
// must outlive them. Members are initialised in the order of their declaration, so the class has
// to declare provider_, player_ and machine_ in this order.
DudUvediru::DudUvediru(const ProofPlayerFactory& factory, const ProofPrefsEditor& prefs)
    : provider_(factory.CreateProvider()),
      player_(&provider_->GetPlayer()),
      machine_(std::make_unique<CPlayerState>(prefs, nullptr, player_)) {}

// The disc is unloaded in the body, while the plan, the project copy and the PGC player that the
// machine was given still exist. An exception that left a destructor would end the process.
DudUvediru::~DudUvediru() {
    skip_countdown_ = 0;
    try {
        machine_->UnloadDisc();
    } catch (const std::exception&) {
        // A player that cannot stop goes all the same, with the rest of the preview.
    }
}

bool DudUvediru::Load(const ZREditor& project, const SetSelectionEventData& selection, bool no_player,
                      bool selected_only, EventTickler* tickler) {
    // The machine has to let go of the old disc before the plan and the copy under it are replaced
    // below.
    if (machine_->HasDisc()) machine_->UnloadDisc();
    skip_countdown_ = 0;
    pending_chapters_ = 0;

    // The copy, its editor and its plan are made aside, and replace the last ones only once all is planned:
    // a failure leaves the preview without a disc, never with a plan over a deleted copy.
    auto copy = std::make_unique<BuildProject>(project);
    // The plan is built over the copy's tree, not the caller's project, so the copy must live as
    // long as the plan.
    auto plan = std::make_unique<CVolumePlan>(copy->Editor().Tree());
    ScriptPlanLoader(*plan, false).Load(true);
    DVDVolumePlanner(*plan, nullptr).PlanBlocks();
    copy->Editor().SetAssetCompliance(static_cast<AssetComplianceLevel>(1));
    plan->GetNodeList().ApplyStreamAttributes(true);
    Navulator(*plan).Run(false, Tickler());
    // Planning frees far more than the plan keeps, and the decoders' threads would not reuse it.
    platform::ReturnFreedMemory();

    // The order matters: the old PGC player goes first, then the old plan, and last the old copy
    // whose tree that plan was built over.
    pgc_player_.reset();
    plan_ = std::move(plan);
    project_ = std::move(copy);

    if (tickler && player_) player_->SetTickler(*tickler);
    pgc_player_ = provider_->MakePGCPlayer(*player_);
    // When the machine refuses the disc, the new copy, plan and PGC player stay in place until the
    // next Load, but nothing is played.
    if (!machine_->LoadDisc(project_->Editor().Tree(), plan_.get(), !no_player, pgc_player_.get()))
        return false;
    if (selected_only) {
        machine_->PlaySelectedPGC(selection);
    } else {
        machine_->PlayFromSelection(selection);
    }
    return true;
}

void DudUvediru::SetDisplayWindow(WindowSystem::WindowHandle window, std::int32_t top, std::int32_t left,
                                  std::int32_t bottom, std::int32_t right, bool flag) {
    window_ = window;
    player_->SetDisplayWindow(window, top, left, bottom, right, flag);
}

void DudUvediru::SetDisplaySize(std::int32_t top, std::int32_t left, std::int32_t bottom,
                                std::int32_t right) {
    player_->SetDisplaySize(top, left, bottom, right);
}

bool DudUvediru::MouseMove(std::uint32_t x, std::uint32_t y) { return player_->MouseMove(x, y); }

bool DudUvediru::MouseButton(std::uint32_t x, std::uint32_t y) { return player_->MouseButton(x, y); }

bool DudUvediru::SelectButton(std::uint8_t number) { return player_->SelectButton(number); }

// With a countdown of 2, the first call only counts down to 1 and the second makes the jump. The
// machine is not stepped while a skip waits, nor in the call that makes it.
void DudUvediru::Periodic() {
    if (skip_countdown_ <= 0) {
        machine_->Periodic();
        return;
    }
    if (--skip_countdown_ > 0) return;
    // Chapter 5 with 3 pending links to 8, and with -2 pending to 3. With 0 pending, as after a
    // single Previous, it links to the start of the current chapter.
    const auto chapter = static_cast<std::uint16_t>(machine_->GetCurrentChapter() + pending_chapters_);
    pending_chapters_ = 0;
    machine_->LinkPTT(chapter);
}

// Unlike the keys below, this leaves a waiting skip to run.
bool DudUvediru::Play() { return machine_->Play(); }

// A key that cancels a pending skip drops its chapters too, so that no later skip starts from them.
bool DudUvediru::Pause() {
    CancelSkip();
    return machine_->Pause();
}

bool DudUvediru::Stop(bool force) {
    CancelSkip();
    return machine_->Stop(force, true);
}

bool DudUvediru::Seek(double seconds) {
    CancelSkip();
    return machine_->Seek(seconds);
}

bool DudUvediru::Next() {
    if (machine_->GetPlayState() == CPlayerState::kStopped) return false;
    const std::uint32_t chapter = machine_->GetCurrentChapter();
    // Chapter 0 means that there is no chapter to count from, so the step goes by program and at
    // once.
    if (chapter == 0) return machine_->NextProgram();
    // The target stops at the last chapter: in chapter 9 of 10, a second press leaves 1 pending
    // and only restarts the countdown.
    if (chapter + pending_chapters_ < machine_->GetChapterCount()) ++pending_chapters_;
    // Nothing is left to do when the sum is 0, either in the last chapter or when this press takes
    // back a Previous, so the waiting skip ends.
    skip_countdown_ = pending_chapters_ != 0 ? kSkipDelay : 0;
    return true;
}

bool DudUvediru::Previous() {
    if (machine_->GetPlayState() == CPlayerState::kStopped) return false;
    const std::uint32_t chapter = machine_->GetCurrentChapter();
    if (chapter == 0) return machine_->PreviousProgram(1);
    // The first press only starts the countdown, and so goes back to the start of the current
    // chapter; each further press goes one back. From chapter 5, one press gives 5, two give 4 and
    // three give 3. The target never falls below 1.
    if (skip_countdown_ > 0 && static_cast<std::int64_t>(chapter) + pending_chapters_ > 1)
        --pending_chapters_;
    skip_countdown_ = kSkipDelay;
    return true;
}

// Moving between buttons and activating one do not cancel a waiting skip.
bool DudUvediru::NavButtonUp() { return machine_->MoveButtonSelection(1); }
bool DudUvediru::NavButtonDown() { return machine_->MoveButtonSelection(2); }
bool DudUvediru::NavButtonLeft() { return machine_->MoveButtonSelection(3); }
bool DudUvediru::NavButtonRight() { return machine_->MoveButtonSelection(4); }
bool DudUvediru::Enter() { return machine_->ActivateButton(); }

bool DudUvediru::Return() {
    CancelSkip();
    return machine_->GoUp();
}

bool DudUvediru::Title() {
    CancelSkip();
    if (!machine_->HasDisc()) return false;
    // From a title, or with no place to resume, this opens the title menu; from a menu with a
    // valid resume point, it goes back to the title. The resume point lives in a shared instance,
    // not in this object.
    if (machine_->GetDomain() == CPlayerState::kTT_DOM || !CResumeInfo::Instance().IsValid())
        return machine_->TitleMenu();
    return machine_->MenuResume();
}

bool DudUvediru::Menu() {
    CancelSkip();
    if (!machine_->HasDisc()) return false;
    // The key works as a toggle: from a title to the root menu, and from any other domain back to
    // where playback was left.
    return machine_->GetDomain() == CPlayerState::kTT_DOM ? machine_->RootMenu() : machine_->MenuResume();
}

bool DudUvediru::RootMenu() {
    CancelSkip();
    return machine_->HasDisc() && machine_->RootMenu();
}

bool DudUvediru::TitleMenu() {
    CancelSkip();
    return machine_->HasDisc() && machine_->TitleMenu();
}

void DudUvediru::LinkTailPGC() {
    // Outside a title this does nothing, and it reports nothing to the caller.
    if (machine_->HasDisc() && machine_->GetDomain() == CPlayerState::kTT_DOM) machine_->LinkTailPGC();
}

void DudUvediru::SubpictureOnOff() {
    CancelSkip();
    machine_->SubpictureOnOff();
}

bool DudUvediru::AudioNextStream() {
    CancelSkip();
    return machine_->AudioNextStream();
}

bool DudUvediru::SetAudioStream(std::uint8_t stream) {
    CancelSkip();
    return machine_->SetAudioStream(stream);
}

bool DudUvediru::SubpictureNextStream() {
    CancelSkip();
    return machine_->SubpictureNextStream();
}

bool DudUvediru::SetSubpictureStream(std::uint8_t stream) {
    CancelSkip();
    return machine_->SetSubpictureStream(stream);
}

bool DudUvediru::GetCurrentTimeCode(std::uint8_t& hours, std::uint8_t& minutes, std::uint8_t& seconds,
                                    std::uint8_t& frames, bool& drop_frame) const {
    // While a skip waits, the machine still stands at the old place, so no time is given and the
    // arguments are left untouched.
    if (skip_countdown_ > 0) return false;
    PlayerTimeCode code;
    machine_->GetCurrentTimeCode(code);
    hours = code.hours;
    minutes = code.minutes;
    seconds = code.seconds;
    frames = code.frames;
    drop_frame = code.drop_frame;
    return true;
}

DudUvediru::ePlayState DudUvediru::GetState() const {
    switch (machine_->GetPlayState()) {
        case CPlayerState::kPlaying: return kPlaying;
        case CPlayerState::kStopped: return kStopped;
        case CPlayerState::kPaused: return kPaused;
        default: return kOther;
    }
}

bool DudUvediru::IsPlaying() const { return machine_->GetPlayState() == CPlayerState::kPlaying; }
bool DudUvediru::IsPaused() const { return machine_->GetPlayState() == CPlayerState::kPaused; }
bool DudUvediru::IsStopped() const { return machine_->GetPlayState() == CPlayerState::kStopped; }
bool DudUvediru::HasDiscLoaded() const { return machine_->HasDisc(); }

bool DudUvediru::IsSubpictureOn() const {
    // The selection holds the display flag beside other bits: 0x41 counts as on, 0x01 as off.
    // Without a disc the shared register is not consulted.
    return machine_->HasDisc() &&
           (CSystemParameters::Instance().SubpictureSelection() & kSubpictureDisplayFlag) != 0;
}

bool DudUvediru::IsMenuDomain() const {
    return machine_->GetDomain() == CPlayerState::kVMGM_DOM ||
           machine_->GetDomain() == CPlayerState::kVTSM_DOM;
}

// Counts the waiting skip in, so the number follows the keys before playback does: chapter 5 with
// 2 pending shows 7. The sum is made in signed 64 bits because the pending count may be negative.
std::uint32_t DudUvediru::GetChapterNumber() const {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(machine_->GetCurrentChapter()) +
                                      pending_chapters_);
}

std::uint32_t DudUvediru::GetChapterCount() const { return machine_->GetChapterCount(); }

std::uint8_t DudUvediru::GetButtonCount() const {
    // The machine is asked first whether it has a player; without one, the count is 0 even though
    // player_ is set.
    return machine_->GetPlayer() ? player_->GetButtonCount() : 0;
}

std::uint8_t DudUvediru::GetSelectedButton() const { return machine_->GetSelectedButton(); }

void DudUvediru::GetAudioInfo(std::uint8_t& stream, std::uint16_t& language, std::uint8_t& mode) const {
    machine_->GetAudioInfo(stream, language, mode);
}

void DudUvediru::GetSubpictureInfo(std::uint8_t& stream, std::uint16_t& language) const {
    machine_->GetSubpictureInfo(stream, language);
}

std::string DudUvediru::GetCurrentPGCName() const {
    // There is no PGC player before the first Load, and the name is then empty.
    return pgc_player_ ? pgc_player_->GetCurrentPGCName() : "";
}

NavigationState DudUvediru::GetNavigationState() const { return machine_->GetNavigationState(); }
