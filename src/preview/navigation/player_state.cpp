/*
 * Keeps the state of a disc machine: play state, domain, position and selected button, with the
 * system and general parameters as registers shared through singletons. LoadDisc takes the
 * navigation data and InitializeDisc resets the registers before binding the tables; playing,
 * pausing and stopping then depend on play_state_. OnPGCStart and OnCellStart record where play
 * has got to, and Periodic drives the timers and the player. Button events come back from the
 * player through a static callback, which may run a command and so start the next move.
 */
#include "preview/navigation/player_state.h"

#include <algorithm>
#include <numeric>

#include "core/errors/preview_messages.h"
#include "core/os/time.h"
#include "platform/clock.h"
#include "preview/navigation/navigation_trace.h"
#include "preview/navigation/preview_random.h"
#include "preview/navigation/registers.h"
#include "preview/players/pgc_player.h"

namespace {

// The machine constructed last, or the one that last began loading a disc, whichever came later.
CPlayerState* current_machine = nullptr;

constexpr std::uint8_t kShuffleBit = 128;
constexpr std::uint64_t kButtonSettleMilliseconds = 40;
constexpr double kRandomScale = 3.051850947599719e-5;  ///< 1 / 32767.

CSystemParameters& Sprm() { return CSystemParameters::Instance(); }

// Truncates, so 2999 ms gives 2 and 3000 ms gives 3; Periodic compares these numbers to notice
// that a second has turned.
std::int64_t WholeSeconds() { return static_cast<std::int64_t>(GetMilliSeconds() / 1000); }

}  // namespace

wrongRegion::wrongRegion(std::uint32_t region) : QK_X(msg::kWrongRegion), region_(region) {}

CPlayerState::CPlayerState(const ProofPrefsEditor& prefs, ProofPlayer* alternate, ProofPlayer* main)
    : prefs_(prefs),
      last_second_(WholeSeconds()),
      alternate_player_(alternate),
      main_player_(main),
      user_operations_(std::make_unique<CUserOperationsControl>()) {
    current_machine = this;
    for (ProofPlayer* player : {alternate, main}) {
        if (player) player->SetEventCallback(&CPlayerState::OnButtonEvent, this);
    }
}

CPlayerState::~CPlayerState() {
    // An older machine may be destroyed after a newer one took the place, and must not clear the
    // newer one's entry.
    if (current_machine == this) current_machine = nullptr;
}

CPlayerState* CPlayerState::Current() { return current_machine; }

bool CPlayerState::LoadDisc(AVTree* project, CVolumePlan* plan, bool with_player, CPGCPlayer* pgc_player) {
    // Checked here as well as in the overload, so that no navigation data is built when a disc is
    // already loaded. UnloadDisc has to come first.
    if (navigation_) return false;
    return LoadDisc(std::make_unique<CDVDNavigationData>(project, plan, with_player), with_player,
                    pgc_player);
}

bool CPlayerState::LoadDisc(std::unique_ptr<CDVDNavigationData> data, bool with_player,
                            CPGCPlayer* pgc_player) {
    if (navigation_) return false;
    navigation_ = std::move(data);
    with_player_ = with_player;
    // Chosen once per load; either player may be null, which is why the calls through player_ are
    // guarded.
    player_ = with_player ? main_player_ : alternate_player_;
    pgc_player_ = pgc_player;
    return InitializeDisc();
}

bool CPlayerState::InitializeDisc() {
    current_machine = this;
    Sprm().Reset();
    CGeneralParameters::Instance().Reset();
    CResumeInfo::Instance().Clear();
    cell_starts_ = 0;
    actions_since_cell_ = 0;
    try {
        navigation_->Load();
    } catch (...) {
        // Dropping the data lets LoadDisc be tried again, since it refuses while navigation_ is
        // set. Whatever was thrown is replaced by the one message for unreadable navigation.
        navigation_.reset();
        play_state_ = kNoDisc;
        SetDomain(kFP_DOM);
        QK_X::ThrowDVDErr(msg::kUnreadableNavigation);
    }
    const std::uint32_t region = prefs_.GetRegion();
    if (navigation_->IsRegionPlayable(region)) {
        play_state_ = kStopped;
        SetDomain(kFP_DOM);
        std::uint8_t first = 0;
        std::uint8_t second = 0;
        navigation_->GetDisplayBytes(first, second);
        if (player_) player_->SetDisplayBytes(first, second);
        return true;
    }
    // Finds the lowest region that the disc does accept, for the error to carry. A disc for
    // regions 2 and 4 gives 2; one that accepts none leaves 0. The search needs the tables, so it
    // runs before navigation_ is released.
    std::uint32_t allowed = 0;
    for (std::uint32_t r = 1; r <= 8 && allowed == 0; ++r) {
        if (navigation_->IsRegionPlayable(r)) allowed = r;
    }
    navigation_.reset();
    play_state_ = kNoDisc;
    SetDomain(kFP_DOM);
    throw wrongRegion(allowed);
}

void CPlayerState::UnloadDisc() {
    Sprm().Reset();
    CGeneralParameters::Instance().Reset();
    // Forced, so a prohibition on the disc cannot block unloading. It must run while player_ and
    // pgc_player_ are still set, and before play_state_ becomes kNoDisc, because Stop does nothing
    // in that state.
    Stop(true, true);
    if (player_) player_->OnDiscUnloaded();
    player_ = nullptr;
    pgc_player_ = nullptr;
    navigation_.reset();
    user_operations_->ClearVOBUMask();
    user_operations_->SetPGCMask(PGC_UOP_CTL{});
    play_state_ = kNoDisc;
}

// Returns false when nothing was stopped: already stopped, no disc, or a user stop that the disc
// prohibits. `force` skips the prohibition alone.
bool CPlayerState::Stop(bool force, bool stop_player) {
    if (play_state_ == kStopped || play_state_ == kNoDisc) return false;
    if (!force && user_operations_->IsProhibited(UserOperation::kStop)) return false;
    Sprm().Set(CSystemParameters::kNavigationTimer, 0, false);
    if (pgc_player_) pgc_player_->StopPlaying();
    if (stop_player && player_) player_->Refresh(true);
    last_event_.ClearHeader();
    play_state_ = kStopped;
    return true;
}

// One key with a meaning for each state: while playing it presses the highlighted button, while
// paused it resumes, and when stopped it starts the disc from First Play.
bool CPlayerState::Play() {
    switch (play_state_) {
        case kNoDisc: return false;
        case kPlaying: return CanNavigateButtons() && ActivateButton();
        case kPaused:
            if (player_) player_->Resume();
            play_state_ = kPlaying;
            // Pause halts the navigation timer whatever its value; it runs again only if time is
            // left on it.
            Sprm().SetTimerRunning(Sprm().NavigationTimer() != 0);
            return true;
        default: FirstPlay(); return true;
    }
}

bool CPlayerState::Pause() {
    if (play_state_ == kNoDisc || play_state_ == kStopped) return false;
    if (user_operations_->IsProhibited(UserOperation::kPause)) return false;
    Sprm().SetTimerRunning(false);
    if (player_) player_->Pause();
    play_state_ = kPaused;
    // Called once the state is kPaused, so it takes in the current second without counting it and
    // returns before ticking the player.
    Periodic();
    return true;
}

bool CPlayerState::Seek(double seconds) {
    if (play_state_ == kNoDisc || play_state_ == kStopped) return false;
    if (player_) player_->Seek(seconds);
    return true;
}

void CPlayerState::Periodic() {
    // Seconds that pass while paused are used up, so that play counts none of them.
    const std::int64_t now = WholeSeconds();
    // Calls at 2990 ms and 3010 ms fall in seconds 2 and 3, so the later one counts a second
    // although 20 ms have passed.
    const bool second_passed = now != last_second_ && play_state_ != kPaused;
    last_second_ = now;
    if (second_passed) CGeneralParameters::Instance().OneSecond();
    CGeneralParameters::Instance().ClearChangeFlags();
    Sprm().Periodic(second_passed);
    if (play_state_ != kPlaying || !player_) return;
    try {
        if (const std::int32_t code = player_->GetPendingError(); code != 0) QK_X::ThrowDVDErr(code);
        player_->Tick();
    } catch (const QK_X& error) {
        // A cancelled slideshow preload is no error to the caller: play moves on through the tail
        // chain. A stalled player moves on likewise but is still reported, while any other failure
        // stops the chain.
        if (error.Is(msg::kSlideshowPreloadCancelled)) {
            LinkTailPGC();
            return;
        }
        if (error.Is(msg::kPlayerStalled)) {
            LinkTailPGC();
            throw;
        }
        if (pgc_player_) pgc_player_->StopPlaying();
        throw;
    } catch (...) {
        if (pgc_player_) pgc_player_->StopPlaying();
        throw;
    }
}

void CPlayerState::SetDomain(std::int32_t domain) {
    // Leaving First Play or a title saves the title and chapter for the menus: from title 2,
    // chapter 5, they become menu_ttn_ 2 and menu_pgn_ 5. Moves between menus keep what was saved.
    if (domain != domain_ && (domain_ == kFP_DOM || domain_ == kTT_DOM)) {
        menu_ttn_ = Sprm().Title();
        menu_pgn_ = Sprm().PartOfTitle();
        menu_pgcn_ = 0;
    }
    domain_ = domain;
}

std::uint16_t CPlayerState::GetCurrentPGCN() const {
    return domain_ == kTT_DOM ? Sprm().TitlePgc() : menu_pgcn_;
}

void CPlayerState::OnPGCStart(const CNavAction& action) {
    if (play_state_ == kStopped && player_) player_->Refresh(false);
    play_state_ = kPlaying;
    // Kept because SetDomain overwrites domain_, and the resume handling below must know whether a
    // title was left.
    const std::int32_t domain_before = domain_;
    // Has to precede the register writes, as SetDomain copies the old title from SPRM4. In the
    // action, a zero number means no change, and an action of kind kNone changes the domain only
    // when it names the title domain.
    if (action.kind != CNavAction::kNone || action.domain == kTT_DOM) SetDomain(action.domain);
    const bool title = domain_ == kTT_DOM;
    if (action.vtsn != 0) vtsn_ = action.vtsn;
    if (action.ttn != 0) {
        // A jump to a title set's menu names a title of the set, which players take as SPRM4 too, as they
        // take its number in the set as SPRM5: the menu's commands read the title that it names.
        Sprm().Set(CSystemParameters::kTitle, action.ttn, true);
        if (!title) menu_ttn_ = action.ttn;
    }
    if (action.vts_ttn != 0) Sprm().Set(CSystemParameters::kTitleSetTitle, action.vts_ttn, true);
    if (action.pgcn != 0) {
        if (title) {
            Sprm().Set(CSystemParameters::kTitlePgc, action.pgcn, true);
        } else {
            menu_pgcn_ = action.pgcn;
        }
    }
    // A new chain starts with no VOBU's prohibitions.
    user_operations_->ClearVOBUMask();
    switch (action.kind) {
        case CNavAction::kJumpTT:
        case CNavAction::kJumpVTS_TT:
        case CNavAction::kJumpVTS_PTT:
            CResumeInfo::Instance().Clear();
            Sprm().Set(CSystemParameters::kNavigationTimer, 0, true);
            Sprm().Set(CSystemParameters::kTimerPgc, 0, true);
            break;
        case CNavAction::kCallSS:
        case CNavAction::kJumpSS:
            // Resume information is saved only on leaving a title; a jump from one menu to another
            // keeps the earlier record.
            if (domain_before != kTT_DOM) break;
            CGeneralParameters::Instance().AllToRegisterMode();
            Sprm().SetTimerRunning(false);
            if (action.kind == CNavAction::kCallSS)
                CResumeInfo::Instance().Save(action.user_key ? 0 : action.cn);
            break;
        default: break;
    }
}

void CPlayerState::OnCellStart(std::uint8_t pgn, std::uint8_t cn, std::uint8_t next_cn,
                               std::uint8_t previous_cn) {
    if (domain_ == kTT_DOM) {
        // The program number serves as the chapter number only in a title made of one sequential
        // chain; for other titles the chapter register is set to 0.
        const bool sequential = navigation_ && navigation_->IsOneSequentialPGCTitle(Sprm().Title());
        Sprm().Set(CSystemParameters::kPartOfTitle, sequential ? pgn : 0, true);
    } else {
        menu_pgn_ = pgn;
    }
    pgn_ = pgn;
    cn_ = cn;
    next_cn_ = next_cn;
    previous_cn_ = previous_cn;
    ++cell_starts_;
    actions_since_cell_ = 0;
    user_operations_->ClearVOBUMask();
}

void CPlayerState::NoteChainStart() {
    // Guards against chains that link in a circle. OnCellStart zeroes the count, so only starts
    // with no cell between them add up; the count is also cleared before the throw, so a later
    // attempt starts afresh.
    if (++actions_since_cell_ > kMaxActionsWithoutCell) {
        actions_since_cell_ = 0;
        throw DVDCommand_error("Program chains link to each other without playing a cell");
    }
}

void CPlayerState::SetPlayPosition(std::uint64_t first, std::uint32_t third, std::uint32_t fourth) {
    // The first two slots are the low and high halves of `first`: 0x0000000200000005 gives 5, then
    // 2.
    play_position_ = {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(first >> 32), third,
                      fourth};
}

void CPlayerState::PlanProgramOrder(const CProgramChainData& pgc) {
    planned_programs_.clear();
    const std::uint8_t mode = pgc.GetPlaybackMode();
    // Both values have their low seven bits zero, which means one program; nothing is planned, so
    // TakePlannedProgram answers 0.
    if (mode == 0 || mode == kShuffleBit) {
        program_play_mode_ = kSequential;
        programs_to_play_ = 1;
        return;
    }
    // Mode 130 is a shuffle of (130 & 127) + 1 = 3 programs; mode 4 is a random choice of 5.
    programs_to_play_ = (mode & 127) + 1;
    const std::uint32_t n = pgc.GetProgramCount();
    // Without programs the shuffle below would never end, since each pass would take 0, and
    // order.size() - 1 would wrap round.
    if (n == 0) return;
    if (mode >= kShuffleBit) {
        program_play_mode_ = kShuffle;
        std::vector<std::uint8_t> order(n);
        std::iota(order.begin(), order.end(), std::uint8_t{1});
        if (!preview_random::IsSeeded()) preview_random::Seed(static_cast<std::uint32_t>(GetMilliSeconds()));
        // Each pass shuffles all the programs and takes as many as are still needed, so none
        // repeats within a pass. With 2 programs and 3 to play, the first pass gives both and the
        // second gives one.
        for (std::int32_t remaining = programs_to_play_; remaining > 0;) {
            for (std::size_t i = order.size() - 1; i > 0; --i) {
                std::swap(order[i], order[preview_random::Next() % (i + 1)]);
            }
            const auto take = std::min<std::int32_t>(static_cast<std::int32_t>(n), remaining);
            planned_programs_.insert(planned_programs_.end(), order.begin(), order.begin() + take);
            remaining -= take;
        }
        return;
    }
    program_play_mode_ = kRandom;
    preview_random::Seed(static_cast<std::uint32_t>(GetMilliSeconds()));
    for (std::int32_t i = 0; i < programs_to_play_; ++i) {
        // r / 32767 of the programs, from 1; the largest r would give one more.
        const double r = preview_random::Next();
        const auto program = static_cast<std::uint32_t>(r * kRandomScale * n) + 1;
        planned_programs_.push_back(static_cast<std::uint8_t>(std::min(program, n)));
    }
}

std::uint8_t CPlayerState::TakePlannedProgram() {
    if (planned_programs_.empty()) return 0;
    // Taken from the back, so a plan of 3, 1, 2 plays as 2, 1, 3. An order given to
    // SetProgramOrder is read the same way.
    const std::uint8_t program = planned_programs_.back();
    planned_programs_.pop_back();
    return program;
}

void CPlayerState::SetProgramOrder(std::int32_t mode, std::int32_t count, std::vector<std::uint8_t> order) {
    program_play_mode_ = mode;
    programs_to_play_ = count;
    planned_programs_ = std::move(order);
}

// `context` is the machine that the constructor registered with the player.
std::int32_t CPlayerState::OnButtonEvent(const ButtonEventRecord& record, void* context) {
    auto& machine = *static_cast<CPlayerState*>(context);
    machine.last_event_ = record;
    if (record.state == ButtonEventRecord::kSelected || record.state == ButtonEventRecord::kActivated) {
        // The register holds the button number from bit 10 up: button 3 is stored as 3072. It is
        // set before the button's command runs, so the command can read which button was pressed.
        Sprm().Set(CSystemParameters::kHighlightedButton, static_cast<std::uint16_t>(record.selected * 1024),
                   false);
    }
    if (record.state == ButtonEventRecord::kActivated) {
        NavigationTrace("FOAC of button " + std::to_string(record.selected));
        std::uint64_t word = 0;
        // The first command byte ends up as the most significant of the word.
        for (const std::uint8_t byte : record.command) word = word << 8 | byte;
        CNavAction action;
        action.RunCommands({word});
        machine.ExecuteAction(action, true);
    }
    return 0;
}

bool CPlayerState::MoveButtonSelection(std::uint8_t direction) {
    if (!CanNavigateButtons() || user_operations_->IsProhibited(UserOperation::kButton)) return false;
    highlight_request_.direction = direction;
    // The request is kept between calls, so a number left by SelectButtonNumber has to be cleared.
    highlight_request_.button = 0;
    if (player_) player_->NavigateHighlight(highlight_request_);
    return true;
}

void CPlayerState::SelectButtonNumber(std::uint32_t button) {
    if (!player_) return;
    highlight_request_.direction = HighlightRequest::kSelect;
    highlight_request_.button = static_cast<std::uint8_t>(button);
    player_->NavigateHighlight(highlight_request_);
}

bool CPlayerState::ActivateButton() {
    if (!HasDisc() || user_operations_->IsProhibited(UserOperation::kButton) || !player_) return false;
    player_->ActivateHighlight(highlight_request_);
    // Blocks the caller for 40 ms after the press; true means that the press was passed on, not
    // that a button acted.
    platform::SleepMilliseconds(kButtonSettleMilliseconds);
    return true;
}

bool CPlayerState::CanNavigateButtons() const {
    // Judged by the last event that the player reported, so before the first one there is nothing
    // to navigate.
    return play_state_ == kPlaying && last_event_.state != 0 && last_event_.button_count != 0;
}

std::uint8_t CPlayerState::GetSelectedButton() const {
    return last_event_.state != 0 ? last_event_.selected : 0;
}

std::uint32_t CPlayerState::GetCurrentChapter() const {
    return HasDisc() && domain_ == kTT_DOM ? Sprm().PartOfTitle() : 0;
}

std::uint32_t CPlayerState::GetChapterCount() const {
    if (!HasDisc() || domain_ != kTT_DOM) return 0;
    const CProgramChainData* pgc = GetCurrentPGC();
    // Counts the programs of the current chain as the chapters.
    return pgc ? pgc->GetProgramCount() : 0;
}

void CPlayerState::GetCurrentTimeCode(PlayerTimeCode& time_code) const {
    time_code = {};
    if (player_) player_->GetTimeCode(time_code);
}

const CProgramChainData* CPlayerState::GetCurrentPGC() const {
    return pgc_player_ ? pgc_player_->GetCurrentPGC() : nullptr;
}

NavigationState CPlayerState::GetNavigationState() const {
    NavigationState state;
    state.domain = domain_;
    state.play_state = play_state_;
    const bool title = domain_ == kTT_DOM;
    const bool manager = domain_ == kFP_DOM || domain_ == kVMGM_DOM;
    // vtsn_ keeps the last title set while the video manager plays, so it is hidden here in the
    // domains that belong to no set.
    state.title_set = manager ? 0 : vtsn_;
    state.title = title ? Sprm().Title() : menu_ttn_;
    state.pgc = GetCurrentPGCN();
    state.program = pgn_;
    state.cell = cn_;
    // The snapshot's arrays have 24 and 16 entries; neither kCount may exceed its array.
    for (std::uint32_t n = 0; n < CSystemParameters::kCount; ++n) state.sprm[n] = Sprm().Get(n);
    for (std::uint32_t n = 0; n < CGeneralParameters::kCount; ++n) {
        state.gprm[n] = CGeneralParameters::Instance().Get(n);
    }
    state.cell_starts = cell_starts_;
    return state;
}
