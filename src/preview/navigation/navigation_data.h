#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dvd/ifo/information_files.h"
#include "preview/navigation/navigation_lookups.h"

class AVTree;
class CVolumePlan;
class ZREditor;

/// A handle on one program chain of the disc's information, which it borrows.
class CProgramChainData {
public:
    explicit CProgramChainData(const PGCI& pgc) : pgc_(&pgc) {}
    virtual ~CProgramChainData() = default;

    const PGCI& Record() const { return *pgc_; }

    std::uint8_t GetProgramCount() const { return pgc_->general.counts.PG_Ns; }
    std::uint8_t GetCellCount() const { return pgc_->general.counts.C_Ns; }
    std::uint16_t GetNextPGCN() const { return pgc_->general.navigation.next_pgc; }
    std::uint16_t GetPrevPGCN() const { return pgc_->general.navigation.previous_pgc; }
    std::uint16_t GetGoUpPGCN() const { return pgc_->general.navigation.go_up_pgc; }
    /// 0 sequential; 1 to 127 random, 128 and above shuffle, of (mode & 127) + 1 programs.
    std::uint8_t GetPlaybackMode() const { return pgc_->general.navigation.playback_mode; }
    /// Seconds; 255 for ever.
    std::uint8_t GetStillTime() const { return pgc_->general.navigation.still_time; }
    const PGC_UOP_CTL& GetUserOperations() const { return pgc_->general.prohibited_operations; }

    /// Stream 15 stands for none, which is never available.
    bool IsAudioStreamAvailable(std::uint8_t stream) const;
    std::uint8_t GetAudioStreamNumber(std::uint8_t stream) const;
    /// Streams 62 and 63 stand for none and for forced subpictures, which are never available.
    bool IsSubpictureStreamAvailable(std::uint8_t stream) const;
    /// For the display mode: 0 4:3, 1 wide, 2 letterbox, 3 pan-scan.
    std::uint8_t GetSubpictureStreamNumber(std::uint8_t stream, std::uint8_t display_mode) const;

    std::uint8_t GetPaletteY(std::uint8_t colour) const { return pgc_->general.palette.at(colour).y; }
    std::uint8_t GetPaletteCr(std::uint8_t colour) const { return pgc_->general.palette.at(colour).cr; }
    std::uint8_t GetPaletteCb(std::uint8_t colour) const { return pgc_->general.palette.at(colour).cb; }

    /// The tables that the program-chain player reads; empty when the chain has none.
    const PGC_CMDT* GetCommands() const { return pgc_->commands ? &*pgc_->commands : nullptr; }
    const PGC_PGMAP& GetProgramMap() const;
    const C_PBIT& GetCellPlayback() const;
    /// Of cell `cn`, from 1; throws `std::out_of_range` outside the table.
    const C_PBI& GetCell(std::uint8_t cn) const;

private:
    const PGCI* pgc_;
};

/// The program chains of one language unit, or of a title set's titles, in search-pointer order.
using ProgramChainList = b_vector<CProgramChainData>;

/// The tables of the video manager.
class CVideoManagerData {
public:
    virtual ~CVideoManagerData() = default;

    void Bind(const VMGI& vmgi);
    const VMGI& Record() const { return *vmgi_; }

    const CProgramChainData* GetFirstPlayPGC() const { return first_play_.get(); }
    /// The entry chain of a menu; menu identifier 2 is the title menu.
    std::int32_t FindMenuPGC(std::uint16_t language, std::uint8_t menu_id, std::uint16_t mask,
                             std::uint16_t& pgcn, const CProgramChainData*& pgc) const;
    /// A chain by its number, or the first of its parental block that `mask` lets play.
    std::int32_t GetMenuPGC(std::uint16_t language, std::uint16_t mask, std::uint16_t number,
                            std::uint16_t& pgcn, const CProgramChainData*& pgc) const;
    std::int32_t GetTitleSetOfTitle(std::uint16_t ttn, std::uint8_t& vtsn, std::uint8_t& vts_ttn) const;
    std::int32_t FindTitle(std::uint8_t vtsn, std::uint8_t vts_ttn, std::uint16_t& ttn) const;
    /// The identifiers that may play at `level` (1 to 8; 15 for any) in `country`; `vtsn` 0 is the video
    /// manager's own. A country that the table lacks gives 0, as without a table.
    std::int32_t GetParentalMask(std::uint16_t country, std::uint8_t vtsn, std::uint32_t level,
                                 std::uint16_t& mask) const;
    /// 0 for a title that the disc lacks.
    std::uint8_t GetTitleAngleCount(std::uint16_t ttn) const;
    bool IsOneSequentialPGCTitle(std::uint16_t ttn) const;
    std::uint32_t GetTitleCount() const;
    std::uint32_t GetTitleSetCount() const { return vmgi_->management.title_set_count; }
    bool HasMenus() const { return vmgi_->management.VMGM_PGCI_UT_SA != 0 && vmgi_->menus.has_value(); }
    /// For regions 1 to 8.
    bool IsRegionPlayable(std::uint32_t region) const;

    std::uint16_t GetMenuAudioStreamCount() const { return vmgi_->management.menu.audio_count; }
    std::uint16_t GetMenuSubpictureStreamCount() const { return vmgi_->management.menu.subpicture_count; }
    std::uint8_t GetMenuAudioCodingMode() const { return vmgi_->management.menu.audio.coding_mode; }
    std::uint8_t GetMenuVideoStandard() const { return vmgi_->management.menu.video.tv_system; }
    std::uint8_t GetMenuDisplayMode() const { return vmgi_->management.menu.video.display_mode; }
    void GetMenuLine21Flags(bool& field1, bool& field2) const;

private:
    const VMGI* vmgi_ = nullptr;
    std::unique_ptr<CProgramChainData> first_play_;
    b_vector<ProgramChainList> menus_;
};

/// The tables of one title set.
class CVideoTitleSetData {
public:
    virtual ~CVideoTitleSetData() = default;

    void Bind(const VTSI& vtsi, std::uint8_t vtsn);
    const VTSI& Record() const { return *vtsi_; }
    std::uint8_t GetNumber() const { return vtsn_; }
    bool HasMenus() const { return vtsi_->management.VTSM_PGCI_UT_SA != 0 && vtsi_->menus.has_value(); }

    std::int32_t FindTitlePGC(std::uint8_t vts_ttn, std::uint16_t mask, std::uint16_t& pgcn,
                              const CProgramChainData*& pgc) const;
    std::int32_t GetTitlePGC(std::uint16_t number, std::uint16_t mask, std::uint16_t& pgcn,
                             const CProgramChainData*& pgc) const;
    std::int32_t FindMenuPGC(std::uint16_t language, std::uint8_t menu_id, std::uint16_t mask,
                             std::uint16_t& pgcn, const CProgramChainData*& pgc) const;
    std::int32_t GetMenuPGC(std::uint16_t language, std::uint16_t mask, std::uint16_t number,
                            std::uint16_t& pgcn, const CProgramChainData*& pgc) const;
    std::int32_t GetPartOfTitle(std::uint8_t vts_ttn, std::uint16_t pttn, std::uint16_t& pgcn,
                                std::uint8_t& pgn) const;
    std::int32_t CheckPartOfTitle(std::uint8_t vts_ttn, std::uint16_t pttn, std::uint16_t& out) const;
    /// The last chapter of the title that the chain plays at or before `pgn`.
    std::int32_t FindPartOfTitle(std::uint8_t vts_ttn, std::uint16_t pgcn, std::uint8_t pgn,
                                 std::uint16_t& pttn) const;

    std::uint16_t GetMenuAudioStreamCount() const { return Attributes().menu.audio_count; }
    std::uint16_t GetMenuSubpictureStreamCount() const { return Attributes().menu.subpicture_count; }
    std::uint8_t GetMenuAudioCodingMode() const { return Attributes().menu.audio.coding_mode; }
    std::uint16_t GetAudioStreamCount() const { return Attributes().title.audio_count; }
    std::uint16_t GetSubpictureStreamCount() const { return Attributes().title.subpicture_count; }
    std::uint8_t GetAudioCodingMode(std::uint8_t stream) const;
    std::uint16_t GetAudioLanguage(std::uint8_t stream) const;
    std::uint8_t GetAudioLanguageExtension(std::uint8_t stream) const;
    std::uint16_t GetSubpictureLanguage(std::uint8_t stream) const;
    std::uint8_t GetSubpictureLanguageExtension(std::uint8_t stream) const;
    const VTS_ATRI& Attributes() const { return vtsi_->management.attributes; }

private:
    const VTSI* vtsi_ = nullptr;
    std::uint8_t vtsn_ = 0;
    b_vector<ProgramChainList> menus_;
    ProgramChainList titles_;
};

/// The navigation data of one planned disc: its information files as the plan holds them in memory, which
/// the plan keeps and which must outlive this.
class CDVDNavigationData {
public:
    /// Reads nothing yet.
    CDVDNavigationData(AVTree* project, CVolumePlan* plan, bool with_player);
    /// Over records that the caller keeps, as a plan would: title set n is `title_sets[n - 1]`.
    CDVDNavigationData(const VMGI& vmgi, std::vector<const VTSI*> title_sets);
    virtual ~CDVDNavigationData();

    /// Binds the tables.
    virtual void Load();

    CVideoManagerData& VideoManager() { return video_manager_; }
    const CVideoManagerData& VideoManager() const { return video_manager_; }
    std::uint32_t GetTitleSetCount() const { return static_cast<std::uint32_t>(title_sets_.size()); }
    /// Null outside 1 to the number of title sets.
    const CVideoTitleSetData* GetTitleSet(std::uint8_t vtsn) const;
    AVTree* GetProject() const { return project_; }
    CVolumePlan* GetPlan() const { return plan_; }

    bool IsRegionPlayable(std::uint32_t region) const { return video_manager_.IsRegionPlayable(region); }
    bool IsOneSequentialPGCTitle(std::uint16_t ttn) const {
        return video_manager_.IsOneSequentialPGCTitle(ttn);
    }
    std::int32_t FindTitleByNumber(std::uint16_t ttn, std::uint8_t& vtsn, std::uint8_t& vts_ttn,
                                   const CVideoTitleSetData*& title_set) const;
    std::int32_t FindTitleByVTS(std::uint8_t vtsn, std::uint8_t vts_ttn, std::uint16_t& ttn,
                                const CVideoTitleSetData*& title_set) const;

    std::uint16_t GetVMGMAudioStreamCount() const { return video_manager_.GetMenuAudioStreamCount(); }
    std::uint16_t GetVMGMSubpictureStreamCount() const {
        return video_manager_.GetMenuSubpictureStreamCount();
    }
    std::uint16_t GetVTSMAudioStreamCount(std::uint8_t vtsn) const;
    std::uint16_t GetVTSMSubpictureStreamCount(std::uint8_t vtsn) const;
    std::uint16_t GetVTSAudioStreamCount(std::uint8_t vtsn) const;
    std::uint16_t GetVTSSubpictureStreamCount(std::uint8_t vtsn) const;

    /// 0 pan-scan and letterbox, 1 pan-scan, 2 letterbox, 3 neither; 0 where the domain has no video.
    std::uint8_t GetPermittedDisplayMode(std::int32_t domain, std::uint8_t vtsn) const;
    /// 0 where the domain has no video, 1 for 525 lines, 2 for 625.
    std::uint8_t GetVideoStandardCode(std::int32_t domain, std::uint8_t vtsn) const;
    void GetLine21Flags(std::int32_t domain, std::uint8_t vtsn, bool& field1, bool& field2) const;
    /// Two bytes that the disc gives the player, both 0 for a plan.
    void GetDisplayBytes(std::uint8_t& first, std::uint8_t& second) const { first = second = 0; }
    /// Nothing to open: the plan's records are in memory.
    void OpenDomainStream(std::int32_t /*domain*/, std::uint8_t /*vtsn*/) const {}

    // The project's program chains by their node names, in the copy that the plan was made from.

    /// 0 for First Play and the video manager's chains.
    std::uint8_t GetPGCTitleSetNumber(const std::string& name) const;
    /// Its number in its domain, among the menus of its language for a menu; 0 for an empty name.
    std::uint16_t GetPGCNumber(const std::string& name) const;
    /// The first chain of the parental group whose identifiers `mask` lets play.
    bool FindParentalGroupMember(const std::string& group, std::uint16_t mask, std::string& name) const;
    void GetPGCTitleNumbers(const std::string& name, std::uint8_t& vts_ttn, std::uint16_t& ttn) const;
    /// The record of the chain, or of the member of its parental group that `mask` lets play.
    std::int32_t FindPGCByName(const std::string& name, std::uint16_t mask, std::int32_t& domain,
                               const CProgramChainData*& pgc) const;
    /// The stream number, from 1, of the chain's active audio track; 1 when none is active, 0 without one.
    std::uint8_t GetInitialAudioStream(const std::string& name) const;
    std::uint8_t GetInitialSubpictureStream(const std::string& name) const;

private:
    const ZREditor& Project() const;
    const VTS_V_ATR* TitleVideo(std::uint8_t vtsn) const;
    const VTSM_V_ATR* MenuVideo(std::int32_t domain, std::uint8_t vtsn) const;

    AVTree* project_ = nullptr;
    CVolumePlan* plan_ = nullptr;
    const VMGI* vmgi_ = nullptr;
    std::vector<const VTSI*> title_set_records_;
    CVideoManagerData video_manager_;
    b_vector<CVideoTitleSetData> title_sets_;
};
