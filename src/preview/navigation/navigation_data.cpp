#include "preview/navigation/navigation_data.h"

#include "dvd/plan/volume_plan.h"
#include "preview/navigation/registers.h"

namespace {

constexpr std::uint32_t kParentalLevelOff = 15;
constexpr std::uint32_t kParentalLevels = 8;

ProgramChainList MakeChains(const std::vector<PGCI>& pgcs) {
    ProgramChainList chains;
    chains.reserve(pgcs.size());
    for (const PGCI& pgc : pgcs) chains.emplace_back(pgc);
    return chains;
}

template <typename Units>
b_vector<ProgramChainList> MakeMenuTable(const Units& units) {
    b_vector<ProgramChainList> table;
    for (const auto& unit : units.entries) table.push_back(MakeChains(unit.entries));
    return table;
}

/// The language unit of `language`, or else the first; none when the domain has no unit.
template <typename Units>
std::optional<std::size_t> ChooseLanguageUnit(const Units& units, std::uint16_t language) {
    if (units.entries.empty()) return std::nullopt;
    for (std::size_t i = 0; i < units.search_pointers.size() && i < units.entries.size(); ++i) {
        if (units.search_pointers[i].language_code == language) return i;
    }
    return 0;
}

/// From the chain at `index`, through the parental block that it begins, the first that `mask` lets play.
template <typename Pointers>
std::int32_t ResolveParental(const Pointers& pointers, std::size_t index, std::uint16_t mask,
                             std::size_t& chosen) {
    const auto& category = pointers[index].category;
    if (category.block_type != PGCBlockType::Parental) {
        if (!ParentalMaskMatches(mask, category.PTL_ID_FLD)) return kParentalLevelTooLow;
        chosen = index;
        return kFoundPGC;
    }
    for (std::size_t i = index; i < pointers.size(); ++i) {
        if (ParentalMaskMatches(mask, pointers[i].category.PTL_ID_FLD)) {
            chosen = i;
            return kFoundPGC;
        }
        if (pointers[i].category.block_mode == BlockMode::Last) break;
    }
    return kParentalLevelTooLow;
}

template <typename Table>
std::int32_t FindEntry(const Table& table, const ProgramChainList& chains, auto is_entry, std::uint16_t mask,
                       std::int32_t none, std::uint16_t& pgcn, const CProgramChainData*& pgc) {
    const auto& pointers = table.search_pointers;
    for (std::size_t i = 0; i < pointers.size() && i < chains.size(); ++i) {
        if (!pointers[i].category.entry || !is_entry(pointers[i].category)) continue;
        std::size_t chosen = i;
        const std::int32_t result = ResolveParental(pointers, i, mask, chosen);
        if (result != kFoundPGC || chosen >= chains.size())
            return result == kFoundPGC ? kNoPGCAvailable : result;
        pgcn = static_cast<std::uint16_t>(chosen + 1);
        pgc = &chains.at(chosen + 1);
        return kFoundPGC;
    }
    return none;
}

template <typename Table>
std::int32_t GetByNumber(const Table& table, const ProgramChainList& chains, std::uint16_t number,
                         std::uint16_t mask, std::uint16_t& pgcn, const CProgramChainData*& pgc) {
    const std::size_t count = std::min(table.search_pointers.size(), chains.size());
    if (number == 0 || number > count) return kNoPGCAvailable;
    std::size_t chosen = number - 1;
    const std::int32_t result = ResolveParental(table.search_pointers, number - 1, mask, chosen);
    if (result != kFoundPGC) return result;
    pgcn = static_cast<std::uint16_t>(chosen + 1);
    pgc = &chains.at(chosen + 1);
    return kFoundPGC;
}

bool VTSMMenuExists(const VTSM_EXST& has, std::uint8_t menu_id) {
    switch (menu_id) {
        case kRootMenuID: return has.root_menu;
        case kSubpictureMenuID: return has.subpicture_menu;
        case kAudioMenuID: return has.audio_menu;
        case kAngleMenuID: return has.angle_menu;
        case kChapterMenuID: return has.chapter_menu;
        default: return true;
    }
}

}  // namespace

std::string LookupResultText(std::int32_t result, std::uint16_t parental_level) {
    switch (result) {
        case kNoPGCAvailable: return "No PGC Available";
        case kNoLanguageMatch: return "No Language Match";
        case kNoCountryMatch: return "No Country Match";
        case kNoSuchParentalBlock: return "No Such Parental Block";
        case kNoSuchTitle: return "No Such Title";
        case kNoSuchPartOfTitle: return "No Such Part Of Title";
        case kParentalLevelTooLow:
            return "Player Parental Level = " + std::to_string(parental_level) +
                   ". You may not view this Menu/Title.";
        case kNoSuchMenuID: return "No Such Menu ID";
        default: return "result != kFoundPGC";
    }
}

bool CProgramChainData::IsAudioStreamAvailable(std::uint8_t stream) const {
    return stream < pgc_->general.audio_streams.size() && pgc_->general.audio_streams[stream].available;
}

std::uint8_t CProgramChainData::GetAudioStreamNumber(std::uint8_t stream) const {
    return IsAudioStreamAvailable(stream)
               ? static_cast<std::uint8_t>(pgc_->general.audio_streams[stream].stream_number.Get32())
               : 0;
}

bool CProgramChainData::IsSubpictureStreamAvailable(std::uint8_t stream) const {
    if (stream == CSystemParameters::kNoSubpicture || stream == CSystemParameters::kForcedSubpicture)
        return false;
    return stream < pgc_->general.subpicture_streams.size() &&
           pgc_->general.subpicture_streams[stream].available;
}

std::uint8_t CProgramChainData::GetSubpictureStreamNumber(std::uint8_t stream,
                                                          std::uint8_t display_mode) const {
    if (!IsSubpictureStreamAvailable(stream)) return 0;
    const PGC_SPST_CTLT& control = pgc_->general.subpicture_streams[stream];
    switch (display_mode) {
        case 1: return control.stream_for_wide;
        case 2: return control.stream_for_letterbox;
        case 3: return control.stream_for_pan_scan;
        default: return control.stream_for_4x3;
    }
}

const PGC_PGMAP& CProgramChainData::GetProgramMap() const {
    static const PGC_PGMAP kNone;
    return pgc_->program_map ? *pgc_->program_map : kNone;
}

const C_PBIT& CProgramChainData::GetCellPlayback() const {
    static const C_PBIT kNone;
    return pgc_->cell_playback ? *pgc_->cell_playback : kNone;
}

const C_PBI& CProgramChainData::GetCell(std::uint8_t cn) const {
    const C_PBIT& cells = GetCellPlayback();
    if (cn == 0 || cn > cells.size()) throw std::out_of_range("b_vector::at index out of range");
    return cells[cn - 1];
}

void CVideoManagerData::Bind(const VMGI& vmgi) {
    vmgi_ = &vmgi;
    first_play_.reset();
    menus_.clear();
    if (vmgi.management.FP_PGCI_SA != 0 && vmgi.first_play) {
        first_play_ = std::make_unique<CProgramChainData>(*vmgi.first_play);
    }
    if (HasMenus()) menus_ = MakeMenuTable(*vmgi.menus);
}

std::int32_t CVideoManagerData::FindMenuPGC(std::uint16_t language, std::uint8_t menu_id, std::uint16_t mask,
                                            std::uint16_t& pgcn, const CProgramChainData*& pgc) const {
    if (!HasMenus()) return kNoPGCAvailable;
    const auto unit = ChooseLanguageUnit(*vmgi_->menus, language);
    if (!unit || menus_.at(*unit + 1).empty()) return kNoPGCAvailable;
    return FindEntry(
        vmgi_->menus->entries[*unit], menus_.at(*unit + 1),
        [menu_id](const VMGM_PGC_CAT& category) { return category.menu_type == menu_id; }, mask,
        kNoPGCAvailable, pgcn, pgc);
}

std::int32_t CVideoManagerData::GetMenuPGC(std::uint16_t language, std::uint16_t mask, std::uint16_t number,
                                           std::uint16_t& pgcn, const CProgramChainData*& pgc) const {
    if (!HasMenus()) return kNoPGCAvailable;
    const auto unit = ChooseLanguageUnit(*vmgi_->menus, language);
    if (!unit) return kNoPGCAvailable;
    return GetByNumber(vmgi_->menus->entries[*unit], menus_.at(*unit + 1), number, mask, pgcn, pgc);
}

std::uint32_t CVideoManagerData::GetTitleCount() const {
    return static_cast<std::uint32_t>(vmgi_->titles.entries.size());
}

std::int32_t CVideoManagerData::GetTitleSetOfTitle(std::uint16_t ttn, std::uint8_t& vtsn,
                                                   std::uint8_t& vts_ttn) const {
    if (ttn == 0 || ttn > GetTitleCount()) return kNoSuchTitle;
    const TT_SRP& title = vmgi_->titles.entries[ttn - 1];
    vtsn = title.title_set_number;
    vts_ttn = title.VTS_TTN;
    return kFoundPGC;
}

std::int32_t CVideoManagerData::FindTitle(std::uint8_t vtsn, std::uint8_t vts_ttn, std::uint16_t& ttn) const {
    const auto& titles = vmgi_->titles.entries;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (titles[i].title_set_number == vtsn && titles[i].VTS_TTN == vts_ttn) {
            ttn = static_cast<std::uint16_t>(i + 1);
            return kFoundPGC;
        }
    }
    return kNoSuchTitle;
}

std::int32_t CVideoManagerData::GetParentalMask(std::uint16_t country, std::uint8_t vtsn, std::uint32_t level,
                                                std::uint16_t& mask) const {
    mask = 0;
    if (level == kParentalLevelOff || vmgi_->management.PTL_MAIT_SA == 0 || !vmgi_->parental_management) {
        return kFoundPGC;
    }
    if (level < 1 || level > kParentalLevels) return kNoSuchParentalBlock;
    const PTL_MAIT& table = *vmgi_->parental_management;
    for (std::size_t i = 0; i < table.search_pointers.size() && i < table.entries.size(); ++i) {
        if (table.search_pointers[i].country_code != country) continue;
        const PTL_LVLI& levels = table.entries[i][kParentalLevels - level];
        if (vtsn == 0) {
            mask = levels.video_manager;
        } else if (vtsn <= levels.title_sets.size()) {
            mask = levels.title_sets[vtsn - 1];
        } else {
            return kNoSuchParentalBlock;
        }
        return kFoundPGC;
    }
    return kFoundPGC;
}

std::uint8_t CVideoManagerData::GetTitleAngleCount(std::uint16_t ttn) const {
    if (ttn == 0 || ttn > GetTitleCount()) return 0;
    return vmgi_->titles.entries[ttn - 1].angle_count;
}

bool CVideoManagerData::IsOneSequentialPGCTitle(std::uint16_t ttn) const {
    if (ttn == 0 || ttn > GetTitleCount()) return false;
    return !vmgi_->titles.entries[ttn - 1].playback_type.not_one_sequential_pgc;
}

bool CVideoManagerData::IsRegionPlayable(std::uint32_t region) const {
    if (region < 1 || region > 8) return false;
    return (vmgi_->management.category.region_mask >> (region - 1) & 1) == 0;
}

void CVideoManagerData::GetMenuLine21Flags(bool& field1, bool& field2) const {
    field1 = vmgi_->management.menu.video.captions_in_field1;
    field2 = vmgi_->management.menu.video.captions_in_field2;
}

void CVideoTitleSetData::Bind(const VTSI& vtsi, std::uint8_t vtsn) {
    vtsi_ = &vtsi;
    vtsn_ = vtsn;
    menus_.clear();
    if (HasMenus()) menus_ = MakeMenuTable(*vtsi.menus);
    titles_ = MakeChains(vtsi.program_chains.entries);
}

std::int32_t CVideoTitleSetData::FindTitlePGC(std::uint8_t vts_ttn, std::uint16_t mask, std::uint16_t& pgcn,
                                              const CProgramChainData*& pgc) const {
    return FindEntry(
        vtsi_->program_chains, titles_,
        [vts_ttn](const VTS_PGC_CAT& category) { return category.VTS_TTN == vts_ttn; }, mask, kNoSuchTitle,
        pgcn, pgc);
}

std::int32_t CVideoTitleSetData::GetTitlePGC(std::uint16_t number, std::uint16_t mask, std::uint16_t& pgcn,
                                             const CProgramChainData*& pgc) const {
    return GetByNumber(vtsi_->program_chains, titles_, number, mask, pgcn, pgc);
}

std::int32_t CVideoTitleSetData::FindMenuPGC(std::uint16_t language, std::uint8_t menu_id, std::uint16_t mask,
                                             std::uint16_t& pgcn, const CProgramChainData*& pgc) const {
    if (!HasMenus()) return kNoPGCAvailable;
    const auto unit = ChooseLanguageUnit(*vtsi_->menus, language);
    if (!unit) return kNoPGCAvailable;
    if (!VTSMMenuExists(vtsi_->menus->search_pointers[*unit].has, menu_id)) return kNoSuchMenuID;
    return FindEntry(
        vtsi_->menus->entries[*unit], menus_.at(*unit + 1),
        [menu_id](const VTSM_PGC_CAT& category) { return category.menu_type == menu_id; }, mask,
        kNoPGCAvailable, pgcn, pgc);
}

std::int32_t CVideoTitleSetData::GetMenuPGC(std::uint16_t language, std::uint16_t mask, std::uint16_t number,
                                            std::uint16_t& pgcn, const CProgramChainData*& pgc) const {
    if (!HasMenus()) return kNoPGCAvailable;
    const auto unit = ChooseLanguageUnit(*vtsi_->menus, language);
    if (!unit) return kNoPGCAvailable;
    return GetByNumber(vtsi_->menus->entries[*unit], menus_.at(*unit + 1), number, mask, pgcn, pgc);
}

std::int32_t CVideoTitleSetData::GetPartOfTitle(std::uint8_t vts_ttn, std::uint16_t pttn, std::uint16_t& pgcn,
                                                std::uint8_t& pgn) const {
    const auto& titles = vtsi_->chapters.entries;
    if (vts_ttn == 0 || vts_ttn > titles.size()) return kNoSuchTitle;
    const TTU& chapters = titles[vts_ttn - 1];
    if (pttn == 0 || pttn > chapters.size()) return kNoSuchPartOfTitle;
    pgcn = chapters[pttn - 1].pgc_number;
    pgn = chapters[pttn - 1].program_number;
    return kFoundPGC;
}

std::int32_t CVideoTitleSetData::CheckPartOfTitle(std::uint8_t vts_ttn, std::uint16_t pttn,
                                                  std::uint16_t& out) const {
    std::uint16_t pgcn = 0;
    std::uint8_t pgn = 0;
    const std::int32_t result = GetPartOfTitle(vts_ttn, pttn, pgcn, pgn);
    if (result == kFoundPGC) out = pttn;
    return result;
}

std::int32_t CVideoTitleSetData::FindPartOfTitle(std::uint8_t vts_ttn, std::uint16_t pgcn, std::uint8_t pgn,
                                                 std::uint16_t& pttn) const {
    const auto& titles = vtsi_->chapters.entries;
    if (vts_ttn == 0 || vts_ttn > titles.size()) return kNoSuchTitle;
    const TTU& chapters = titles[vts_ttn - 1];
    std::int32_t result = kNoSuchPartOfTitle;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        if (chapters[i].pgc_number == pgcn && chapters[i].program_number <= pgn) {
            pttn = static_cast<std::uint16_t>(i + 1);
            result = kFoundPGC;
        }
    }
    return result;
}

std::uint8_t CVideoTitleSetData::GetAudioCodingMode(std::uint8_t stream) const {
    return Attributes().title.audio.at(stream).coding_mode;
}

std::uint16_t CVideoTitleSetData::GetAudioLanguage(std::uint8_t stream) const {
    return Attributes().title.audio.at(stream).specific_code;
}

std::uint8_t CVideoTitleSetData::GetAudioLanguageExtension(std::uint8_t stream) const {
    return Attributes().title.audio.at(stream).specific_code_extension;
}

std::uint16_t CVideoTitleSetData::GetSubpictureLanguage(std::uint8_t stream) const {
    return Attributes().title.subpicture.at(stream).specific_code;
}

std::uint8_t CVideoTitleSetData::GetSubpictureLanguageExtension(std::uint8_t stream) const {
    return Attributes().title.subpicture.at(stream).specific_code_extension;
}

CDVDNavigationData::CDVDNavigationData(AVTree* project, CVolumePlan* plan, bool /*with_player*/)
    : project_(project), plan_(plan) {}

CDVDNavigationData::CDVDNavigationData(const VMGI& vmgi, std::vector<const VTSI*> title_sets)
    : vmgi_(&vmgi), title_set_records_(std::move(title_sets)) {}

CDVDNavigationData::~CDVDNavigationData() = default;

void CDVDNavigationData::Load() {
    if (plan_) {
        vmgi_ = &plan_->GetVMGNode().GetVMGI();
        title_set_records_.clear();
        for (std::uint32_t n = 1; n <= plan_->GetVTSCount(); ++n) {
            title_set_records_.push_back(&plan_->GetLayoutVTSIndex(n).GetVTSI());
        }
    }
    video_manager_.Bind(*vmgi_);
    title_sets_.clear();
    title_sets_.resize(title_set_records_.size());
    for (std::size_t n = 1; n <= title_set_records_.size(); ++n) {
        title_sets_.at(n).Bind(*title_set_records_[n - 1], static_cast<std::uint8_t>(n));
    }
}

const CVideoTitleSetData* CDVDNavigationData::GetTitleSet(std::uint8_t vtsn) const {
    return vtsn >= 1 && vtsn <= title_sets_.size() ? &title_sets_.at(vtsn) : nullptr;
}

std::int32_t CDVDNavigationData::FindTitleByNumber(std::uint16_t ttn, std::uint8_t& vtsn,
                                                   std::uint8_t& vts_ttn,
                                                   const CVideoTitleSetData*& title_set) const {
    std::uint8_t set = 0;
    std::uint8_t number = 0;
    if (video_manager_.GetTitleSetOfTitle(ttn, set, number) != kFoundPGC || !GetTitleSet(set)) {
        return kNoSuchTitle;
    }
    vtsn = set;
    vts_ttn = number;
    title_set = GetTitleSet(set);
    return kFoundPGC;
}

std::int32_t CDVDNavigationData::FindTitleByVTS(std::uint8_t vtsn, std::uint8_t vts_ttn, std::uint16_t& ttn,
                                                const CVideoTitleSetData*& title_set) const {
    if (video_manager_.FindTitle(vtsn, vts_ttn, ttn) != kFoundPGC || !GetTitleSet(vtsn)) return kNoSuchTitle;
    title_set = GetTitleSet(vtsn);
    return kFoundPGC;
}

std::uint16_t CDVDNavigationData::GetVTSMAudioStreamCount(std::uint8_t vtsn) const {
    const CVideoTitleSetData* set = GetTitleSet(vtsn);
    return set ? set->GetMenuAudioStreamCount() : 0;
}

std::uint16_t CDVDNavigationData::GetVTSMSubpictureStreamCount(std::uint8_t vtsn) const {
    const CVideoTitleSetData* set = GetTitleSet(vtsn);
    return set ? set->GetMenuSubpictureStreamCount() : 0;
}

std::uint16_t CDVDNavigationData::GetVTSAudioStreamCount(std::uint8_t vtsn) const {
    const CVideoTitleSetData* set = GetTitleSet(vtsn);
    return set ? set->GetAudioStreamCount() : 0;
}

std::uint16_t CDVDNavigationData::GetVTSSubpictureStreamCount(std::uint8_t vtsn) const {
    const CVideoTitleSetData* set = GetTitleSet(vtsn);
    return set ? set->GetSubpictureStreamCount() : 0;
}

const VTS_V_ATR* CDVDNavigationData::TitleVideo(std::uint8_t vtsn) const {
    const CVideoTitleSetData* set = GetTitleSet(vtsn);
    return set ? &set->Attributes().title.video : nullptr;
}

const VTSM_V_ATR* CDVDNavigationData::MenuVideo(std::int32_t domain, std::uint8_t vtsn) const {
    if (domain == 2) return video_manager_.HasMenus() ? &vmgi_->management.menu.video : nullptr;
    const CVideoTitleSetData* set = domain == 3 ? GetTitleSet(vtsn) : nullptr;
    return set && set->HasMenus() ? &set->Attributes().menu.video : nullptr;
}

std::uint8_t CDVDNavigationData::GetPermittedDisplayMode(std::int32_t domain, std::uint8_t vtsn) const {
    if (domain == 4) {
        const VTS_V_ATR* video = TitleVideo(vtsn);
        return video ? static_cast<std::uint8_t>(video->display_mode.Get32()) : 0;
    }
    const VTSM_V_ATR* video = MenuVideo(domain, vtsn);
    return video ? static_cast<std::uint8_t>(video->display_mode.Get32()) : 0;
}

std::uint8_t CDVDNavigationData::GetVideoStandardCode(std::int32_t domain, std::uint8_t vtsn) const {
    std::uint8_t tv_system = 0;
    if (domain == 4) {
        const VTS_V_ATR* video = TitleVideo(vtsn);
        if (!video) return 0;
        tv_system = video->tv_system;
    } else {
        const VTSM_V_ATR* video = MenuVideo(domain, vtsn);
        if (!video) return 0;
        tv_system = video->tv_system;
    }
    return tv_system != 0 ? 2 : 1;
}

void CDVDNavigationData::GetLine21Flags(std::int32_t domain, std::uint8_t vtsn, bool& field1,
                                        bool& field2) const {
    field1 = field2 = false;
    if (domain == 4) {
        if (const VTS_V_ATR* video = TitleVideo(vtsn)) {
            field1 = video->captions_in_field1;
            field2 = video->captions_in_field2;
        }
    } else if (const VTSM_V_ATR* video = MenuVideo(domain, vtsn)) {
        field1 = video->captions_in_field1;
        field2 = video->captions_in_field2;
    }
}
