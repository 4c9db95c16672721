/*
 * Chooses the audio stream, the subpicture stream and the wide-picture mode for a program chain,
 * and hands each choice to the system registers and the player. Every function looks up the
 * current machine afresh; without a player the title choices still reach the registers. In a title
 * the stream in the register is kept while the chain has it, and otherwise the language
 * preferences decide. SelectDisplayMode leaves its result in `subpicture_display_mode`, which
 * SelectSubpictureStream uses to map stream numbers, so the display mode has to be settled first
 * when both change.
 */
#include "preview/navigation/player_state.h"
#include "preview/navigation/registers.h"

namespace {

// Written by SelectDisplayMode: 0 for a picture that is not wide, 1 wide, 2 letterboxed, 3
// pan-scan. These are not the codes that SetWideMode gets, where pan-scan is 4.
std::uint8_t subpicture_display_mode = 0;

CSystemParameters& Sprm() { return CSystemParameters::Instance(); }

// Null when no machine is current, so callers test the result before each use.
ProofPlayer* Player() {
    CPlayerState* machine = CPlayerState::Current();
    return machine ? machine->GetPlayer() : nullptr;
}

const CDVDNavigationData* Navigation() {
    CPlayerState* machine = CPlayerState::Current();
    return machine ? machine->GetNavigationData() : nullptr;
}

/// The stream of `count` that the chain has, by the preferred language and extension: an exact match at
/// once, else the first of the language, else the first of the extension, else the first available.
template <typename Language, typename Extension>
std::optional<std::uint8_t> ChooseStream(std::uint32_t count, auto available, Language language,
                                         Extension extension, std::uint16_t preferred,
                                         std::uint8_t preferred_ext) {
    // Example: stream 0 matches only the extension, stream 1 only the language, stream 2 both. The
    // candidate is 0, then 1, and then stream 2 is returned at once. Without stream 2 the answer
    // is 1. With no stream available it is empty.
    std::optional<std::uint8_t> candidate;
    std::optional<std::uint8_t> first;
    bool seen_language = false;
    for (std::uint32_t n = 0; n < count; ++n) {
        const auto s = static_cast<std::uint8_t>(n);
        if (!available(s)) continue;
        if (!first) first = s;
        const bool same_language = language(s) == preferred;
        if (same_language && extension(s) == preferred_ext) return s;
        // Once the language has been found, only an exact match may still change the answer; this
        // keeps the first stream of the language from being replaced by a later one.
        if (seen_language) continue;
        // A language match replaces a candidate found by extension, whereas an extension match
        // below only fills an empty place.
        if (same_language) {
            candidate = s;
            seen_language = true;
        } else if (!candidate && extension(s) == preferred_ext) {
            candidate = s;
        }
    }
    return candidate ? candidate : first;
}

// The register takes the chain's logical stream number, while the player takes the number that the
// chain maps it to. The register is written before the player is tested, so the choice is recorded
// even when nothing can play it.
void TakeAudio(ProofPlayer* player, const CProgramChainData& pgc, std::uint8_t stream, std::uint8_t mode) {
    Sprm().Set(CSystemParameters::kAudioStream, stream, true);
    if (!player) return;
    player->SelectAudio(pgc.GetAudioStreamNumber(stream), mode);
    player->SetAudioEnabled(true);
}

}  // namespace

std::uint8_t GetSubpictureDisplayMode() { return subpicture_display_mode; }

// The first-play domain changes nothing. Menus use stream 0 only and leave SPRM1 alone, so the
// title's choice is still there when play returns to the title.
void SelectAudioStream(std::int32_t domain, const CProgramChainData& pgc, std::uint8_t vtsn) {
    const CDVDNavigationData* navigation = Navigation();
    ProofPlayer* player = Player();
    if (!navigation || domain == CPlayerState::kFP_DOM) return;
    if (domain == CPlayerState::kVMGM_DOM || domain == CPlayerState::kVTSM_DOM) {
        const bool manager = domain == CPlayerState::kVMGM_DOM;
        const CVideoTitleSetData* set = navigation->GetTitleSet(vtsn);
        const std::uint16_t count =
            manager ? navigation->GetVMGMAudioStreamCount() : navigation->GetVTSMAudioStreamCount(vtsn);
        // The count comes from the menu's attributes and the availability from the chain; both
        // must agree, or the sound is turned off.
        if (count > 0 && pgc.IsAudioStreamAvailable(0)) {
            const std::uint8_t mode = manager ? navigation->VideoManager().GetMenuAudioCodingMode()
                                              : (set ? set->GetMenuAudioCodingMode() : 0);
            if (player) {
                player->SelectAudio(pgc.GetAudioStreamNumber(0), mode);
                player->SetAudioEnabled(true);
            }
        } else if (player) {
            player->SetAudioEnabled(false);
        }
        return;
    }
    const CVideoTitleSetData* set = navigation->GetTitleSet(vtsn);
    if (!set) return;
    // A stream already chosen wins over the language preferences as long as this chain has it, so
    // a change of chain does not undo the viewer's choice.
    const auto current = static_cast<std::uint8_t>(Sprm().AudioStream());
    if (current != CSystemParameters::kNoAudio && pgc.IsAudioStreamAvailable(current)) {
        TakeAudio(player, pgc, current, set->GetAudioCodingMode(current));
        return;
    }
    // The count is capped at 8, the number of audio streams a title set can have, whatever the
    // attributes say.
    const auto chosen = ChooseStream(
        std::min<std::uint32_t>(set->GetAudioStreamCount(), 8),
        [&](std::uint8_t s) { return pgc.IsAudioStreamAvailable(s); },
        [&](std::uint8_t s) { return set->GetAudioLanguage(s); },
        [&](std::uint8_t s) { return set->GetAudioLanguageExtension(s); },
        Sprm().Get(CSystemParameters::kAudioLanguage),
        static_cast<std::uint8_t>(Sprm().Get(CSystemParameters::kAudioLanguageExtension)));
    if (chosen) {
        TakeAudio(player, pgc, *chosen, set->GetAudioCodingMode(*chosen));
    } else {
        // Recording 15 makes the next call skip the test of the current stream and search again,
        // so sound can come back with a chain that has a stream.
        Sprm().Set(CSystemParameters::kAudioStream, CSystemParameters::kNoAudio, true);
        if (player) player->SetAudioEnabled(false);
    }
}

void SelectSubpictureStream(std::int32_t domain, const CProgramChainData& pgc, std::uint8_t vtsn) {
    const CDVDNavigationData* navigation = Navigation();
    ProofPlayer* player = Player();
    if (!navigation || domain == CPlayerState::kFP_DOM) return;
    // Read once, before any write below, so that the display flag of the old value survives a
    // change of stream.
    const std::uint16_t sprm2 = Sprm().SubpictureSelection();
    const bool shown = (sprm2 & CSystemParameters::kSubpictureShown) != 0;
    // Passes an already mapped stream number to the player along with the display flag. The
    // register is not touched here; the title branch writes it separately.
    const auto give = [&](std::uint8_t stream) {
        if (!player) return;
        player->SelectSubpicture(stream);
        player->SetSubpictureEnabled(shown);
    };
    if (domain == CPlayerState::kVMGM_DOM || domain == CPlayerState::kVTSM_DOM) {
        const std::uint16_t count = domain == CPlayerState::kVMGM_DOM
                                        ? navigation->GetVMGMSubpictureStreamCount()
                                        : navigation->GetVTSMSubpictureStreamCount(vtsn);
        // As with audio, menus know only stream 0, and SPRM2 keeps the title's selection.
        if (count > 0 && pgc.IsSubpictureStreamAvailable(0)) {
            give(pgc.GetSubpictureStreamNumber(0, subpicture_display_mode));
        }
        return;
    }
    const CVideoTitleSetData* set = navigation->GetTitleSet(vtsn);
    if (!set) return;
    // Drops the display flag: 66 is stream 2 with the subpicture shown, and 2 is the same stream
    // hidden.
    const auto stream = static_cast<std::uint8_t>(sprm2 & 0x3F);
    // 63 is no stream of the chain, so it goes to the player unmapped and must be caught before
    // the chain is asked about it.
    if (stream == CSystemParameters::kForcedSubpicture) {
        give(CSystemParameters::kForcedSubpicture);
        return;
    }
    if (stream != CSystemParameters::kNoSubpicture && pgc.IsSubpictureStreamAvailable(stream)) {
        give(pgc.GetSubpictureStreamNumber(stream, subpicture_display_mode));
        return;
    }
    const auto chosen = ChooseStream(
        std::min<std::uint32_t>(set->GetSubpictureStreamCount(), 32),
        [&](std::uint8_t s) { return pgc.IsSubpictureStreamAvailable(s); },
        [&](std::uint8_t s) { return set->GetSubpictureLanguage(s); },
        [&](std::uint8_t s) { return set->GetSubpictureLanguageExtension(s); },
        Sprm().Get(CSystemParameters::kSubpictureLanguage),
        static_cast<std::uint8_t>(Sprm().Get(CSystemParameters::kSubpictureLanguageExtension)));
    // A new stream must not turn the display on or off. Choosing stream 2 while shown writes 66,
    // and finding none writes 126, which is 62 with the flag.
    const std::uint16_t flag = shown ? CSystemParameters::kSubpictureShown : 0;
    if (chosen) {
        Sprm().Set(CSystemParameters::kSubpictureStream, static_cast<std::uint16_t>(*chosen | flag), true);
        give(pgc.GetSubpictureStreamNumber(*chosen, subpicture_display_mode));
    } else {
        Sprm().Set(CSystemParameters::kSubpictureStream,
                   static_cast<std::uint16_t>(CSystemParameters::kNoSubpicture | flag), true);
    }
}

// Bits 8 and 9 of SPRM14 are both the preference read here and the place where the outcome is
// written, so one call's result is the next call's preference. Example: 0xD00 holds aspect 0xC00
// and preference 1; if the disc permits only mode 2, letterbox is chosen and 0xE00 is written,
// which the next call reads as preference 2.
void SelectDisplayMode(std::int32_t domain, std::uint8_t vtsn, bool wide) {
    CPlayerState* machine = CPlayerState::Current();
    const CDVDNavigationData* navigation = Navigation();
    ProofPlayer* player = Player();
    const std::uint16_t sprm14 = Sprm().PlayerVideo();
    const std::uint16_t aspect = sprm14 & 0xC00;
    const std::uint32_t preference = sprm14 >> 8 & 3;
    // A picture that is not wide needs no conversion, so the mode bits become 0 and only the
    // aspect bits remain.
    if (!wide) {
        subpicture_display_mode = 0;
        Sprm().Set(CSystemParameters::kPlayerVideo, aspect, true);
        if (player) player->SetWideMode(0);
        return;
    }
    // Without navigation data this is 0, which the branches below treat as leaving the preferred
    // conversion in force.
    const std::uint8_t permitted = navigation ? navigation->GetPermittedDisplayMode(domain, vtsn) : 0;
    enum { kPanScan, kLetterbox, kWide } choice = kWide;
    // The register names no conversion here, so the machine's preferences decide: 1 for pan-scan,
    // 2 for letterbox, anything else for wide.
    if (preference == 0 || preference == 3) {
        const std::uint32_t pref = machine ? machine->GetPreferences().GetAspect() : 0;
        choice = pref == 1 ? kPanScan : pref == 2 ? kLetterbox : kWide;
    } else if (preference == 1) {
        // The preferred conversion holds if the disc permits it or states 0; otherwise the other
        // one is taken, and wide for any remaining value. The letterbox branch mirrors this with 1
        // and 2 exchanged.
        choice = permitted <= 1 ? kPanScan : permitted == 2 ? kLetterbox : kWide;
    } else {
        choice = permitted == 0 || permitted == 2 ? kLetterbox : permitted == 1 ? kPanScan : kWide;
    }
    switch (choice) {
        case kPanScan:
            subpicture_display_mode = 3;
            Sprm().Set(CSystemParameters::kPlayerVideo, static_cast<std::uint16_t>(aspect | 0x100), true);
            if (player) player->SetWideMode(4);
            break;
        case kLetterbox:
            subpicture_display_mode = 2;
            Sprm().Set(CSystemParameters::kPlayerVideo, static_cast<std::uint16_t>(aspect | 0x200), true);
            if (player) player->SetWideMode(2);
            break;
        case kWide:
            subpicture_display_mode = 1;
            Sprm().Set(CSystemParameters::kPlayerVideo, aspect, true);
            if (player) player->SetWideMode(1);
            break;
    }
}

// Answers 0 only when a stream is chosen and available and the player does not answer its coding.
// With no stream, no title set or no player the answer is 1, so 1 alone does not prove that
// anything can be heard.
std::int32_t GetAudioStreamKind(const CProgramChainData& pgc, std::uint8_t vtsn) {
    const auto stream = static_cast<std::uint8_t>(Sprm().AudioStream());
    if (stream == CSystemParameters::kNoAudio || !pgc.IsAudioStreamAvailable(stream)) return 1;
    const CDVDNavigationData* navigation = Navigation();
    const CVideoTitleSetData* set = navigation ? navigation->GetTitleSet(vtsn) : nullptr;
    ProofPlayer* player = Player();
    if (!set || !player) return 1;
    return player->AnswersAudioCoding(set->GetAudioCodingMode(stream)) ? 1 : 0;
}
