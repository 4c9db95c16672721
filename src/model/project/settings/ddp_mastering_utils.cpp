#include "model/project/settings/ddp_mastering_utils.h"

#include "core/errors/qk_x.h"
#include "core/undo/action.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/action_types.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/vol_info_editor.h"

namespace DDPMasteringUtils {
namespace {

VideoAttributeEditor ProtectedVideo(const PGCEditor& pgc, const std::string& operation) {
    if (!CanSetProtection(pgc)) throw QK_X(operation + " - Invalid domain");
    const auto [domain, vts] = pgc.GetDomainAndRef();
    return pgc.GetZREditor().FindProtection(domain, vts);
}

}  // namespace

DDPMasterDefs::eDiscSide GetDiscSide(const ZREditor& project) { return project.GetVolInfo().GetDiscSide(); }

void SetDiscSide(const ZREditor& project, DDPMasterDefs::eDiscSide side) {
    AVUndo::Action action(project, ActionType::kSetDiscSide);
    project.GetVolInfo().SetDiscSide(side);
    action.End();
}

std::uint8_t GetDiscPlayableRegions(const ZREditor& project) { return project.GetVMG().GetPlayableRegions(); }

void SetDiscPlayableRegions(const ZREditor& project, std::uint8_t mask) {
    AVUndo::Action action(project, ActionType::kSetPlayableRegions);
    project.GetVMG().SetPlayableRegions(mask);
    action.End();
}

bool CanSetProtection(const PGCEditor& pgc) { return pgc.IsMenuPGC() || pgc.IsMoviePGC(); }

void SetIsCopyrightedMaterial(const PGCEditor& pgc, bool is_copyrighted) {
    AVUndo::Action action(pgc, ActionType::kSetIsCopyrighted);
    ProtectedVideo(pgc, "SetIsCopyrightedMaterial").SetIsCopyrighted(is_copyrighted);
    action.End();
}

void SetCopyrights(const PGCEditor& pgc, DDPMasterDefs::eCGMS copyrights) {
    AVUndo::Action action(pgc, ActionType::kSetCopyrights);
    ProtectedVideo(pgc, "SetCopyrights").SetCopyrights(static_cast<std::uint32_t>(copyrights));
    action.End();
}

void SetIsCSSEnabled(const PGCEditor& pgc, bool is_enabled) {
    AVUndo::Action action(pgc, ActionType::kSetIsCSSEnabled);
    ProtectedVideo(pgc, "SetIsCSSEnabled").SetCss(is_enabled);
    action.End();
}

void SetAPSLevel(const PGCEditor& pgc, DDPMasterDefs::eAPSType level) {
    AVUndo::Action action(pgc, ActionType::kSetAPSLevel);
    ProtectedVideo(pgc, "SetAPSLevel").SetApsLevel(static_cast<std::uint32_t>(level));
    action.End();
}

}  // namespace DDPMasteringUtils
