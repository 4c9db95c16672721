#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include "preview/navigation/nav_action.h"
#include "preview/navigation/navigation_data.h"
#include "preview/navigation/navigation_state.h"
#include "preview/navigation/user_operations.h"
#include "preview/players/proof_player.h"
#include "preview/proof_prefs_editor.h"

class CPGCPlayer;

/// The disc does not play in the player's region; it names the first region where it does, or 0.
class wrongRegion : public QK_X {
public:
    explicit wrongRegion(std::uint32_t region);
    std::uint32_t GetRegion() const { return region_; }

private:
    std::uint32_t region_;
};

/// A program chain to play, as a navigation action resolved it.
struct CPGCPlayRequest {
    const CProgramChainData* pgc = nullptr;
    CNavAction action;
    bool tail = false;            ///< Only the post-commands of the chain.
    std::uint8_t start_cell = 0;  ///< 0 for the start.
};

/// Which program chain of the project the host has selected, and the cell to start at (0 for the start).
struct SetSelectionEventData {
    std::string pgc_name;
    std::uint8_t start_cell = 0;
};

/// The preview's DVD-Video navigation machine: the domain, the play state, the registers, the resume point
/// and the user-operation masks, over the navigation data of a planned disc. It has the program-chain
/// player play the chains that it resolves, and hears back from it cell by cell. There is one current
/// machine at a time, which the registers reach.
class CPlayerState {
public:
    enum Domain : std::int32_t { kFP_DOM = 1, kVMGM_DOM = 2, kVTSM_DOM = 3, kTT_DOM = 4 };
    enum PlayState : std::int32_t { kPlaying = 1, kPaused = 6, kStopped = 8, kNoDisc = 9 };
    enum ProgramPlayMode : std::int32_t { kSequential = 0, kRandom = 1, kShuffle = 2 };

    /// `alternate` is the player of a machine that runs without its main player.
    CPlayerState(const ProofPrefsEditor& prefs, ProofPlayer* alternate, ProofPlayer* main);
    CPlayerState(const CPlayerState&) = delete;
    CPlayerState& operator=(const CPlayerState&) = delete;
    virtual ~CPlayerState();

    /// The machine that the registers serve; null when there is none.
    static CPlayerState* Current();

    // The disc.
    bool LoadDisc(AVTree* project, CVolumePlan* plan, bool with_player, CPGCPlayer* pgc_player);
    /// The same over navigation data that the caller has made.
    bool LoadDisc(std::unique_ptr<CDVDNavigationData> data, bool with_player, CPGCPlayer* pgc_player);
    void UnloadDisc();

    // Transport.
    bool Play();
    bool Pause();
    bool Stop(bool force, bool stop_player);
    bool Seek(double seconds);
    void Periodic();

    // From the program-chain player.
    void OnPGCStart(const CNavAction& action);
    void OnCellStart(std::uint8_t pgn, std::uint8_t cn, std::uint8_t next_cn, std::uint8_t previous_cn);
    void SetPlayPosition(std::uint64_t first, std::uint32_t third, std::uint32_t fourth);
    void PlanProgramOrder(const CProgramChainData& pgc);
    std::uint8_t TakePlannedProgram();
    std::size_t GetPlannedProgramCount() const { return planned_programs_.size(); }
    std::int32_t GetProgramPlayMode() const { return program_play_mode_; }
    CUserOperationsControl& GetUserOperations() { return *user_operations_; }

    // Buttons.
    static std::int32_t OnButtonEvent(const ButtonEventRecord& record, void* context);
    bool MoveButtonSelection(std::uint8_t direction);
    void SelectButtonNumber(std::uint32_t button);
    bool ActivateButton();
    bool CanNavigateButtons() const;
    std::uint8_t GetSelectedButton() const;

    // Streams.
    void SubpictureOnOff();
    bool SetAudioStream(std::uint8_t stream);
    bool SetSubpictureStream(std::uint8_t stream);
    bool AudioNextStream();
    bool SubpictureNextStream();

    // Queries.
    std::uint32_t GetCurrentChapter() const;
    std::uint32_t GetChapterCount() const;
    void GetCurrentTimeCode(PlayerTimeCode& time_code) const;
    void GetAudioInfo(std::uint8_t& stream, std::uint16_t& language, std::uint8_t& mode) const;
    void GetSubpictureInfo(std::uint8_t& stream, std::uint16_t& language) const;
    std::uint16_t GetAudioStreamCount() const;
    std::uint16_t GetSubpictureStreamCount() const;
    const CProgramChainData* GetCurrentPGC() const;
    NavigationState GetNavigationState() const;

    // Actions: where playback goes next.
    void ExecuteAction(CNavAction& action, bool stop_first);
    const CProgramChainData* ResolveAction(CNavAction& action);
    const CProgramChainData* ExecuteLink(CNavAction& action);
    const CProgramChainData* ResolveSystemSpace(CNavAction& action);
    std::int32_t ResolveTarget(CNavAction& action, const CProgramChainData*& pgc);
    std::int32_t FindVMGMenuPGC(CNavAction& action, const CProgramChainData*& pgc);
    std::int32_t FindVTSMenuPGC(CNavAction& action, const CProgramChainData*& pgc);
    const CProgramChainData* Resume(CNavAction& action);
    void PlayPGC(CPGCPlayRequest& request, bool selected_only);
    void FirstPlay();
    void PlayFromSelection(const SetSelectionEventData& selection);
    void PlaySelectedPGC(const SetSelectionEventData& selection);

    // Keys; each answers false when it is refused.
    bool NextProgram();
    bool PreviousProgram(std::uint32_t count);
    bool LinkPTT(std::uint16_t pttn);
    bool GoUp();
    bool MenuResume();
    bool RootMenu();
    bool TitleMenu();
    bool LinkTailPGC();

    // The chain being played, as an action of kind 0 resolves it.
    std::uint16_t GetGoUpPGCN();
    std::uint16_t GetNextPGCN();
    std::uint16_t GetPrevPGCN();
    std::uint8_t GetProgramCount();
    bool HasNextPGC();

    // What the rest of the preview reads.
    std::int32_t GetDomain() const { return domain_; }
    std::int32_t GetPlayState() const { return play_state_; }
    bool HasDisc() const { return play_state_ != kNoDisc; }
    std::uint8_t GetVTSN() const { return vtsn_; }
    std::uint8_t GetPGN() const { return pgn_; }
    std::uint8_t GetCN() const { return cn_; }
    const std::array<std::uint32_t, 4>& GetPlayPosition() const { return play_position_; }
    std::vector<std::uint8_t>& PlannedPrograms() { return planned_programs_; }
    std::int32_t GetProgramsToPlay() const { return programs_to_play_; }
    void SetProgramOrder(std::int32_t mode, std::int32_t count, std::vector<std::uint8_t> order);
    CDVDNavigationData* GetNavigationData() const { return navigation_.get(); }
    ProofPlayer* GetPlayer() const { return player_; }
    CPGCPlayer* GetPGCPlayer() const { return pgc_player_; }
    const ProofPrefsEditor& GetPreferences() const { return prefs_; }
    void SetDomain(std::int32_t domain);
    /// SPRM6 in a title, else the chain of the menus.
    std::uint16_t GetCurrentPGCN() const;
    bool GetTailFlag() const { return tail_; }

private:
    // A link, by its sub-instruction.
    const CProgramChainData* FollowLink(CNavAction& action);
    const CProgramChainData* LinkCell(CNavAction& action);
    const CProgramChainData* LinkNextProgram(CNavAction& action);
    const CProgramChainData* LinkPreviousProgram(CNavAction& action);

    bool InitializeDisc();
    void ThrowLookup(const std::string& text, std::source_location where = std::source_location::current());
    /// Traces a link that its domain does not allow, naming where the check stands; the link still runs.
    void CheckDomainForLink(std::int32_t sub_instruction,
                            std::source_location where = std::source_location::current()) const;
    const CProgramChainData* CurrentChain();
    std::uint16_t ParentalMask(std::uint8_t vtsn, bool& found);
    void NoteChainStart();
    using StreamSelection = void (*)(std::int32_t domain, const CProgramChainData& pgc, std::uint8_t vtsn);
    /// Plays the title on from where it is, with the stream that `select` chooses.
    void RestartAtResume(StreamSelection select, const CProgramChainData& pgc);
    /// Starts the selected chain: alone, or as a disc would reach it, under the parental rules.
    void StartSelection(const SetSelectionEventData& selection, bool alone);

    ProofPrefsEditor prefs_;
    std::int32_t play_state_ = kNoDisc;
    std::int32_t domain_ = kFP_DOM;
    std::uint8_t vtsn_ = 1;
    std::uint8_t pgn_ = 0;
    std::uint8_t cn_ = 0;
    std::uint8_t previous_cn_ = 0;
    std::uint8_t next_cn_ = 0;
    std::uint16_t menu_pgn_ = 0;
    std::uint16_t menu_ttn_ = 0;
    std::uint16_t menu_pgcn_ = 0;
    std::array<std::uint32_t, 4> play_position_{};
    std::unique_ptr<CDVDNavigationData> navigation_;
    ButtonEventRecord last_event_;
    bool tail_ = false;
    std::int64_t last_second_ = 0;
    bool with_player_ = false;
    ProofPlayer* player_ = nullptr;
    ProofPlayer* alternate_player_ = nullptr;
    ProofPlayer* main_player_ = nullptr;
    CPGCPlayer* pgc_player_ = nullptr;
    HighlightRequest highlight_request_;
    std::int32_t program_play_mode_ = kSequential;
    std::int32_t programs_to_play_ = 1;
    std::vector<std::uint8_t> planned_programs_;
    std::unique_ptr<CUserOperationsControl> user_operations_;
    std::uint32_t cell_starts_ = 0;
    std::uint32_t actions_since_cell_ = 0;  ///< Chains linked to without a cell queued.
};

/// The most actions that may follow one another before a cell plays: more is chains linking to each other.
inline constexpr std::uint32_t kMaxActionsWithoutCell = 256;

// Stream and display selection for the current machine's player.
void SelectAudioStream(std::int32_t domain, const CProgramChainData& pgc, std::uint8_t vtsn);
void SelectSubpictureStream(std::int32_t domain, const CProgramChainData& pgc, std::uint8_t vtsn);
void SelectDisplayMode(std::int32_t domain, std::uint8_t vtsn, bool wide);
/// The subpicture display mode that `SelectDisplayMode` chose: 0 4:3, 1 wide, 2 letterbox, 3 pan-scan.
std::uint8_t GetSubpictureDisplayMode();
/// 1 when SPRM1 names no stream that the chain has; else whether the player plays that stream's coding.
std::int32_t GetAudioStreamKind(const CProgramChainData& pgc, std::uint8_t vtsn);
