/*
 * Keeps the system parameters, the general parameters and the resume point as single instances for
 * the whole process. Writing a register stores the value and marks it changed; Flush later carries
 * the stream choices to the player, and Periodic counts the navigation timer down before it
 * flushes. The machine is reached through CPlayerState::Current(), which may be null, so the code
 * checks it before use. CResumeInfo copies the place out of the machine and the system parameters,
 * and Take hands it back.
 */
#include "preview/navigation/registers.h"

#include "core/errors/authoring_messages.h"
#include "core/media/languages.h"
#include "preview/navigation/player_state.h"

namespace {

constexpr std::uint16_t kUnitedStates = 0x5553;  ///< "US": the preferences' country is not used.
constexpr std::uint16_t kWideDisplay = 0xC00;
constexpr std::uint16_t kAudioConfiguration = 0xA00;
constexpr std::uint16_t kNotSpecified = 0x2D2D;  ///< "--", the last row of the language table.
constexpr std::uint32_t kWideAspect = 3;

}  // namespace

std::uint16_t LanguageCodeOfIndex(std::uint32_t index) {
    return ULanguages::IsLegalIndex(index) ? ULanguages::GetIndexToCode(index) : kNotSpecified;
}

CSystemParameters& CSystemParameters::Instance() {
    static CSystemParameters instance;
    return instance;
}

// An index out of range is ignored here, while the general parameters throw. With `notify` false a
// caller can store a button without a call back into the machine.
void CSystemParameters::Set(std::uint32_t n, std::uint16_t value, bool notify) {
    if (n >= kCount) return;
    registers_[n] = {value, true};
    any_changed_ = true;
    ++change_counter_;
    CPlayerState* machine = CPlayerState::Current();
    // The button number sits above the low ten bits: 3072 / 1024 selects button 3. The register is
    // already stored when the machine is told.
    if (notify && n == kHighlightedButton && machine) machine->SelectButtonNumber(value / 1024);
    // Writing the timer register starts the countdown, and writing 0 cancels it.
    if (n == kNavigationTimer) timer_running_ = value != 0;
}

// Fills a local array first and stores it without Set, so the machine is not notified of the
// button. Without a current machine the registers that come from preferences stay 0.
void CSystemParameters::Reset() {
    std::array<std::uint16_t, kCount> values{};
    values[kAudioStream] = kNoAudio;
    values[kSubpictureStream] = kNoSubpicture;
    values[kAngle] = values[kTitle] = values[kTitleSetTitle] = values[kPartOfTitle] = 1;
    values[kHighlightedButton] = 1024;
    values[kParentalCountry] = kUnitedStates;
    values[kPlayerAudio] = kAudioConfiguration;
    if (const CPlayerState* machine = CPlayerState::Current()) {
        const ProofPrefsEditor& prefs = machine->GetPreferences();
        // Must come before the audio and subpicture languages below, which copy it when they
        // follow the menu language.
        values[kMenuLanguage] = LanguageCodeOfIndex(prefs.GetLanguage());
        // Adds the shown bit to kNoSubpicture: display is on although no stream is chosen yet.
        if (prefs.GetSubtitles()) values[kSubpictureStream] |= kSubpictureShown;
        values[kParentalLevel] = static_cast<std::uint16_t>(prefs.GetParentalLevel());
        values[kPlayerVideo] = prefs.GetAspect() == kWideAspect ? kWideDisplay : 0;
        values[kAudioLanguage] = prefs.GetAudioLangFollowMenu()
                                     ? values[kMenuLanguage]
                                     : LanguageCodeOfIndex(prefs.GetAudioLanguage());
        values[kSubpictureLanguage] = prefs.GetSubLangFollowMenu()
                                          ? values[kMenuLanguage]
                                          : LanguageCodeOfIndex(prefs.GetSubpictureLanguage());
        values[kRegion] = static_cast<std::uint16_t>(prefs.GetRegion());
    }
    for (std::uint32_t n = 0; n < kCount; ++n) registers_[n] = {values[n], true};
    any_changed_ = true;
    temporary_parental_level_ = false;
    timer_running_ = false;
    ++change_counter_;
}

void CSystemParameters::Periodic(bool second_passed) {
    CPlayerState* machine = CPlayerState::Current();
    if (second_passed && timer_running_) {
        // A timer of 2 falls to 1, then to 0 a second later, and only that last step links. A
        // register that is already 0 just stops the timer, which keeps the unsigned value from
        // wrapping round.
        if (registers_[kNavigationTimer].value != 0) {
            --registers_[kNavigationTimer].value;
            ++change_counter_;
            if (registers_[kNavigationTimer].value == 0) {
                // The timer stops before the link, so that a timer which the target's pre-commands start
                // runs.
                timer_running_ = false;
                if (machine) {
                    CNavAction action;
                    action.kind = CNavAction::kLinkPGCN;
                    action.pgcn = registers_[kTimerPgc].value;
                    machine->ExecuteAction(action, true);
                }
            }
        } else {
            timer_running_ = false;
        }
    }
    Flush();
}

// A change to any system parameter brings the streams up to date, not only one to the stream
// registers. In menus just the subpicture on/off state is passed on.
void CSystemParameters::Flush() {
    if (!any_changed_) return;
    CPlayerState* machine = CPlayerState::Current();
    if (machine && machine->HasDisc()) {
        const CProgramChainData* pgc = machine->GetCurrentPGC();
        const bool title = machine->GetDomain() == CPlayerState::kTT_DOM;
        if (title && pgc) SelectAudioStream(CPlayerState::kTT_DOM, *pgc, machine->GetVTSN());
        if (ProofPlayer* player = machine->GetPlayer()) {
            player->SetSubpictureEnabled((registers_[kSubpictureStream].value & kSubpictureShown) != 0);
        }
        if (title && pgc) SelectSubpictureStream(CPlayerState::kTT_DOM, *pgc, machine->GetVTSN());
    }
    // The flags are cleared even when there is no machine or disc, so those changes are not
    // applied later.
    for (Register& r : registers_) r.changed = false;
    any_changed_ = false;
}

CGeneralParameters& CGeneralParameters::Instance() {
    static CGeneralParameters instance;
    return instance;
}

// Every access by index goes through this check, so a bad register number in a command ends in
// DVDCommand_error and not in a read past the array.
std::uint32_t CGeneralParameters::Checked(std::uint32_t n) const {
    if (n >= kCount) throw DVDCommand_error(msg::kIllegalGPRMIndex.text);
    return n;
}

std::uint16_t CGeneralParameters::Get(std::uint32_t n) const { return registers_[Checked(n)].value; }

// Leaves the counter mode alone: a register that counts goes on from the new value.
void CGeneralParameters::Set(std::uint32_t n, std::uint16_t value) {
    Register& r = registers_[Checked(n)];
    r.value = value;
    r.changed = true;
    any_changed_ = true;
    ++change_counter_;
}

void CGeneralParameters::SetCounterMode(std::uint32_t n, bool counter) {
    registers_[Checked(n)].counter = counter;
}

bool CGeneralParameters::IsCounter(std::uint32_t n) const { return registers_[Checked(n)].counter; }

void CGeneralParameters::Reset() {
    registers_.fill({0, false, true});
    any_changed_ = true;
    ++change_counter_;
}

// The registers stop counting but keep the values they have reached.
void CGeneralParameters::AllToRegisterMode() {
    for (Register& r : registers_) r.counter = false;
}

// Advances only the registers in counter mode, by one for each call. As Get returns 16 bits, a
// reader sees 0 after 65535.
void CGeneralParameters::OneSecond() {
    for (Register& r : registers_) {
        if (!r.counter) continue;
        ++r.value;
        r.changed = true;
        any_changed_ = true;
        ++change_counter_;
    }
}

void CGeneralParameters::ClearChangeFlags() {
    for (Register& r : registers_) r.changed = false;
    any_changed_ = false;
}

CResumeInfo& CResumeInfo::Instance() {
    static CResumeInfo instance;
    return instance;
}

// Save(0) in cell 5 stores cell 5 and the play position within it; Save(7) stores cell 7 with a
// zeroed position. Without a machine an earlier point stays as it was.
void CResumeInfo::Save(std::uint32_t cell) {
    CPlayerState* machine = CPlayerState::Current();
    if (!machine) return;
    const CSystemParameters& sprm = CSystemParameters::Instance();
    point_.cell = cell == 0 ? machine->GetCN() : cell;
    point_.play_position = cell == 0 ? machine->GetPlayPosition() : std::array<std::uint32_t, 4>{};
    point_.program_play_mode = static_cast<std::uint16_t>(machine->GetProgramPlayMode());
    point_.programs_to_play = static_cast<std::uint16_t>(machine->GetProgramsToPlay());
    // A copy, so programs taken from the machine's list afterwards do not shorten the saved one.
    point_.planned_programs = machine->PlannedPrograms();
    point_.vtsn = machine->GetVTSN();
    point_.ttn = static_cast<std::uint8_t>(sprm.Title());
    point_.vts_ttn = static_cast<std::uint8_t>(sprm.TitleSetTitle());
    point_.tt_pgcn = sprm.TitlePgc();
    point_.pttn = sprm.PartOfTitle();
    point_.button = sprm.Get(CSystemParameters::kHighlightedButton);
    valid_ = true;
}

void CResumeInfo::Clear() {
    valid_ = false;
    point_ = ResumePoint{};
}

// Copies before clearing, so the caller keeps the point. Validity is not checked here: after Clear
// the caller receives a default point.
void CResumeInfo::Take(ResumePoint& out, bool clear) {
    out = point_;
    if (clear) Clear();
}
