#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "decoders/decoders_maker.h"
#include "preview/navigation/navigation_state.h"
#include "preview/navigation/player_state.h"
#include "surfaces/window_system.h"

class BuildProject;
class CPGCPlayer;
class CVolumePlan;
class EventTickler;
class ProofPrefsEditor;
class SimPlayer;
class ZREditor;

/// What the host's factory makes: the display player, and a program-chain player for it at each load.
class ProofPlayerProvider {
public:
    virtual ~ProofPlayerProvider() = default;
    /// The provider keeps it.
    virtual SimPlayer& GetPlayer() = 0;
    virtual std::unique_ptr<CPGCPlayer> MakePGCPlayer(SimPlayer& player) = 0;
};

class ProofPlayerFactory {
public:
    virtual ~ProofPlayerFactory() = default;
    virtual std::unique_ptr<ProofPlayerProvider> CreateProvider() const = 0;
};

/// The preview's own players: a `WinSimPlayer`, over a player object that `make_decoder` makes (by default
/// the one that `MakeDecoders` makes), and a `CPGCSimPlayer`.
class StandardProofPlayerFactory : public ProofPlayerFactory {
public:
    using DecoderMaker = DecodersMaker;

    explicit StandardProofPlayerFactory(DecoderMaker make_decoder = {})
        : make_decoder_(std::move(make_decoder)) {}
    std::unique_ptr<ProofPlayerProvider> CreateProvider() const override;

private:
    DecoderMaker make_decoder_;
};

/// The host's preview of a project, played as the disc built from it would play: it copies and plans the
/// project, and drives the navigation machine from the host's keys and its regular `Periodic` call. It has no
/// thread: everything happens within these calls. The registers are the process's, so one preview plays at a
/// time. It changes nothing of the host's project.
class DudUvediru {
public:
    enum ePlayState : std::int32_t { kPlaying = 0, kStopped = 1, kPaused = 2, kOther = 5 };

    DudUvediru(const ProofPlayerFactory& factory, const ProofPrefsEditor& prefs);
    DudUvediru(const DudUvediru&) = delete;
    DudUvediru& operator=(const DudUvediru&) = delete;
    virtual ~DudUvediru();

    /// Copies and plans `project`, then plays from the selection (or First Play), or the selected program
    /// chain alone. False when the machine will not load the disc. On a failure the preview holds no disc.
    bool Load(const ZREditor& project, const SetSelectionEventData& selection, bool no_player,
              bool selected_only, EventTickler* tickler);

    void SetDisplayWindow(WindowSystem::WindowHandle window, std::int32_t top, std::int32_t left,
                          std::int32_t bottom, std::int32_t right, bool flag);
    void SetDisplaySize(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right);
    bool MouseMove(std::uint32_t x, std::uint32_t y);
    bool MouseButton(std::uint32_t x, std::uint32_t y);
    bool SelectButton(std::uint8_t number);

    void Periodic();

    // Transport; each answers false when the disc refuses it.
    bool Play();
    bool Pause();
    bool Stop(bool force);
    bool Seek(double seconds);
    /// Chapter skips wait two `Periodic` calls, and add up meanwhile; in a menu they act at once.
    bool Next();
    bool Previous();

    bool NavButtonUp();
    bool NavButtonDown();
    bool NavButtonLeft();
    bool NavButtonRight();
    bool Enter();
    bool Return();
    bool Title();
    bool Menu();
    /// The root menu of the title set, from any domain.
    bool RootMenu();
    /// The title menu, from any domain, even where `Title` would resume the title.
    bool TitleMenu();
    void LinkTailPGC();
    void SubpictureOnOff();
    bool AudioNextStream();
    bool SetAudioStream(std::uint8_t stream);
    bool SubpictureNextStream();
    bool SetSubpictureStream(std::uint8_t stream);

    /// False while a chapter skip is pending.
    bool GetCurrentTimeCode(std::uint8_t& hours, std::uint8_t& minutes, std::uint8_t& seconds,
                            std::uint8_t& frames, bool& drop_frame) const;
    ePlayState GetState() const;
    bool IsPlaying() const;
    bool IsPaused() const;
    bool IsStopped() const;
    bool HasDiscLoaded() const;
    bool IsSubpictureOn() const;
    bool GetSubpictureEnable() const { return IsSubpictureOn(); }
    bool IsMenuDomain() const;
    /// With the pending skip: the chapter that it will reach.
    std::uint32_t GetChapterNumber() const;
    std::uint32_t GetChapterCount() const;
    std::uint8_t GetButtonCount() const;
    std::uint8_t GetSelectedButton() const;
    void GetAudioInfo(std::uint8_t& stream, std::uint16_t& language, std::uint8_t& mode) const;
    void GetSubpictureInfo(std::uint8_t& stream, std::uint16_t& language) const;
    std::string GetCurrentPGCName() const;
    /// What the machine keeps, copied out.
    NavigationState GetNavigationState() const;

    SimPlayer& GetPlayer() const { return *player_; }

private:
    void CancelSkip() {
        skip_countdown_ = 0;
        pending_chapters_ = 0;
    }

    std::unique_ptr<ProofPlayerProvider> provider_;
    SimPlayer* player_ = nullptr;
    std::unique_ptr<CPGCPlayer> pgc_player_;
    std::unique_ptr<CPlayerState> machine_;
    std::unique_ptr<CVolumePlan> plan_;
    std::unique_ptr<BuildProject> project_;  ///< The private copy, its tree and its editor.
    WindowSystem::WindowHandle window_ = WindowSystem::kNoWindow;
    std::int32_t skip_countdown_ = 0;
    std::int16_t pending_chapters_ = 0;
};
