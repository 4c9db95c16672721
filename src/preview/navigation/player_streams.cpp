// The machine's audio and subpicture streams: the user's changes of them, and what it tells of them.

#include "core/media/dvd_limits.h"
#include "preview/navigation/player_state.h"
#include "preview/navigation/registers.h"

namespace {

using dvd_limits::kAudioStreamsInTitles;
using dvd_limits::kSubpictureStreamsInTitles;

CSystemParameters& Sprm() { return CSystemParameters::Instance(); }

}  // namespace

// Flips only the shown bit, so the stream number in SPRM2 survives an off and on. The result also
// goes to prefs_, from which CSystemParameters::Reset rebuilds the bit, and to the player when
// there is one.
void CPlayerState::SubpictureOnOff() {
    if (!HasDisc()) return;
    const auto value = static_cast<std::uint16_t>(
        (Sprm().SubpictureSelection() ^ CSystemParameters::kSubpictureShown) & 0xFF);
    Sprm().Set(CSystemParameters::kSubpictureStream, value, true);
    const bool shown = (value & CSystemParameters::kSubpictureShown) != 0;
    prefs_.SetSubtitles(shown);
    if (player_) player_->SetSubpictureEnabled(shown);
}

// Changes a stream that the player cannot switch while it plays: save the place, stop, select,
// then resume through an ordinary RSM link, as if the viewer came back from a menu.
void CPlayerState::RestartAtResume(StreamSelection select, const CProgramChainData& pgc) {
    // Zero means the machine's present cell together with its play position. The point is copied
    // from the machine's live state, so it has to be saved before Stop can alter that state.
    CResumeInfo::Instance().Save(0);
    Stop(true, true);
    select(kTT_DOM, pgc, vtsn_);
    // RSM leads from a menu back to a title, so the machine is moved to the menu domain before the
    // link runs. The selection above is therefore given kTT_DOM outright and does not depend on
    // domain_.
    SetDomain(kVTSM_DOM);
    CNavAction action;
    action.kind = CNavAction::kLinkSubInstruction;
    action.sub_instruction = CNavAction::kRSM;
    ExecuteAction(action, true);
}

// False means refused: no disc, a prohibited operation or no current chain. Asking for the stream
// that is already set succeeds at once, which spares a title a needless restart.
bool CPlayerState::SetAudioStream(std::uint8_t stream) {
    if (!HasDisc() || user_operations_->IsProhibited(UserOperation::kAudioChange)) return false;
    const CProgramChainData* pgc = GetCurrentPGC();
    if (!pgc) return false;
    if (stream == Sprm().AudioStream()) return true;
    // Written before the branch, because GetAudioStreamKind judges the stream that SPRM1 names and
    // SelectAudioStream is passed no stream number.
    Sprm().Set(CSystemParameters::kAudioStream, stream, true);
    // Only a title restarts for a stream that the player cannot change on the fly: a menu keeps its place.
    if (domain_ != kTT_DOM || GetAudioStreamKind(*pgc, vtsn_) != 0) {
        SelectAudioStream(domain_, *pgc, vtsn_);
    } else {
        RestartAtResume(&SelectAudioStream, *pgc);
    }
    return true;
}

bool CPlayerState::SetSubpictureStream(std::uint8_t stream) {
    if (!HasDisc() || user_operations_->IsProhibited(UserOperation::kSubpictureChange)) return false;
    const std::uint16_t sprm2 = Sprm().SubpictureSelection();
    // Both halves must hold. If stream 3 is set but hidden, a request for 3 goes on, since
    // choosing a stream also turns the display on.
    if ((sprm2 & 0x3F) == stream && (sprm2 & CSystemParameters::kSubpictureShown) != 0) return true;
    Sprm().Set(CSystemParameters::kSubpictureStream,
               static_cast<std::uint16_t>(stream | CSystemParameters::kSubpictureShown), true);
    if (player_) player_->SetSubpictureEnabled(true);
    const CProgramChainData* pgc = GetCurrentPGC();
    // Without a player there is nothing to restart, so that case falls through to the plain
    // selection, as menus do.
    if (domain_ == kTT_DOM && pgc && player_ && !player_->CanChangeSubpictureLive()) {
        RestartAtResume(&SelectSubpictureStream, *pgc);
        return true;
    }
    if (pgc) SelectSubpictureStream(domain_, *pgc, vtsn_);
    return true;
}

bool CPlayerState::AudioNextStream() {
    if (!HasDisc() || user_operations_->IsProhibited(UserOperation::kAudioChange)) return false;
    const std::uint32_t current = Sprm().AudioStream();
    // A value at or past the title limit names no stream to step on from, so the key is refused.
    if (current >= kAudioStreamsInTitles) return false;
    std::uint32_t next = current + 1;
    // Wraps after the last stream: with three streams, 2 becomes 3 and then 0. With one stream, 0
    // comes back to 0 and SetAudioStream returns early.
    if (next >= GetAudioStreamCount()) next = 0;
    return SetAudioStream(static_cast<std::uint8_t>(next));
}

bool CPlayerState::SubpictureNextStream() {
    if (!HasDisc() || user_operations_->IsProhibited(UserOperation::kSubpictureChange)) return false;
    const std::uint16_t s = Sprm().SubpictureSelection();
    // Stepping is also refused while subpictures are hidden; the low six bits hold the stream
    // number.
    if ((s & CSystemParameters::kSubpictureShown) == 0 || (s & 63) >= kSubpictureStreamsInTitles)
        return false;
    std::uint32_t next = (s & 63) + 1;
    if (next >= GetSubpictureStreamCount()) next = 0;
    // Its two refusals, no disc and a prohibited operation, were ruled out above, so the answer
    // can be ignored.
    SetSubpictureStream(static_cast<std::uint8_t>(next));
    return true;
}

// Without a disc the outputs keep the caller's values. Otherwise mode 4 and language 0 stand
// unless the domain supplies better ones, as when the stream is out of range or the title set is
// not found.
void CPlayerState::GetAudioInfo(std::uint8_t& stream, std::uint16_t& language, std::uint8_t& mode) const {
    if (!HasDisc()) return;
    stream = static_cast<std::uint8_t>(Sprm().AudioStream());
    mode = 4;
    language = 0;
    if (stream >= kAudioStreamsInTitles) return;
    switch (domain_) {
        case kVMGM_DOM:
            mode = navigation_->VideoManager().GetMenuAudioCodingMode();
            language = Sprm().MenuLanguage();
            break;
        case kVTSM_DOM:
            if (const CVideoTitleSetData* set = navigation_->GetTitleSet(vtsn_)) {
                mode = set->GetMenuAudioCodingMode();
            }
            language = Sprm().MenuLanguage();
            break;
        case kTT_DOM:
            if (const CVideoTitleSetData* set = navigation_->GetTitleSet(vtsn_)) {
                mode = set->GetAudioCodingMode(stream);
                language = set->GetAudioLanguage(stream);
            }
            break;
        default: break;
    }
}

void CPlayerState::GetSubpictureInfo(std::uint8_t& stream, std::uint16_t& language) const {
    if (!HasDisc()) return;
    stream = static_cast<std::uint8_t>(Sprm().SubpictureStream());
    language = 0;
    if (stream >= kSubpictureStreamsInTitles) return;
    // Menus report the player's menu language; only a title has a language for each stream.
    if (domain_ == kVMGM_DOM || domain_ == kVTSM_DOM) {
        language = Sprm().MenuLanguage();
    } else if (domain_ == kTT_DOM) {
        if (const CVideoTitleSetData* set = navigation_->GetTitleSet(vtsn_)) {
            language = set->GetSubpictureLanguage(stream);
        }
    }
}

std::uint16_t CPlayerState::GetAudioStreamCount() const {
    if (!HasDisc()) return 0;
    switch (domain_) {
        case kVMGM_DOM: return navigation_->GetVMGMAudioStreamCount();
        case kVTSM_DOM: return navigation_->GetVTSMAudioStreamCount(vtsn_);
        case kTT_DOM: return navigation_->GetVTSAudioStreamCount(vtsn_);
        // The first-play domain counts no streams, so the next-stream keys wrap to stream 0 there.
        default: return 0;
    }
}

std::uint16_t CPlayerState::GetSubpictureStreamCount() const {
    if (!HasDisc()) return 0;
    switch (domain_) {
        case kVMGM_DOM: return navigation_->GetVMGMSubpictureStreamCount();
        case kVTSM_DOM: return navigation_->GetVTSMSubpictureStreamCount(vtsn_);
        case kTT_DOM: return navigation_->GetVTSSubpictureStreamCount(vtsn_);
        default: return 0;
    }
}
