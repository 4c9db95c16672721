/*
 * Finds out whether any asset, however deep in the bins, leads to a given session-file entry. The
 * search starts at the top bin and stops at the first asset for which `Uses` holds.
 */
#include "model/project/assets/project_assets_editor.h"

#include <algorithm>

#include "core/editors/editor_prototype.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"

namespace {

const EditorPrototypes<ProjectAssetsEditor> kPrototypes;

// An asset outlives its entry when unused entries are pruned, so each lookup may find nothing.
bool Uses(const ZREditor& project, const AssetRefEditor& asset, const std::string& name) {
    const std::string ref = asset.GetRef();
    // This needs no lookup, so it holds even for an asset whose entry has been pruned.
    if (ref == name) return true;
    if (!asset.IsSFRef() || !project.HasSF(ref)) return false;

    const SFEditor entry = project.GetSF(ref);
    const std::string encoded = entry.GetMostEncodedRef();
    if (encoded == name || entry.RefersToSession(name)) return true;
    // Follows one more link: if asset `a` was encoded to `b`, and `b` refers to session `c`, then
    // `c` is in use. The first test avoids looking up the same entry again.
    return encoded != ref && project.HasSF(encoded) && project.GetSF(encoded).RefersToSession(name);
}

}  // namespace

bool ProjectAssetsEditor::IsSessionFileUsed(const ZREditor& project, const std::string& name) const {
    const AssetBinEditor top = GetAssetBin();
    return std::ranges::any_of(top.begin_assets(), top.end_assets(),
                               [&](const AssetRefEditor& asset) { return Uses(project, asset, name); });
}
