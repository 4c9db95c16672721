/*
 * Brings old language unit fields and cell commands to the places and names that later reading
 * expects. The two steps share no state: one strips the domain prefix from field names in the menu
 * language units, the other hands a chain's cell commands out to its entry points.
 */
#include "upgrade/steps/raw_nodes.h"
#include "upgrade/steps/upgrade_steps.h"

namespace Deduva::UpgradeSteps {
namespace {

using namespace RawNodes;

// With prefix "VTSM", a unit's "VTSM_LCD" becomes "LCD"; a unit without the field is left alone.
void RenameInUnits(AVTreeMultiNode& units, std::string_view prefix) {
    const std::string lcd = std::string(prefix) + "_LCD";
    const std::string srp = std::string(prefix) + "_LU_PGCI_SRP";
    for (AVTreeRef unit : units) {
        if (!unit.IsMultiNode()) continue;
        RenameIfPresent(unit.AsMultiNode(), lcd, "LCD");
        RenameIfPresent(unit.AsMultiNode(), srp, "LU_PGCI_SRP");
    }
}

}  // namespace

void RenameLanguageUnitFields(AVTree& root) {
    if (const AVTreeRef vmg = root.Lookup("VMG"); vmg.IsTree()) {
        if (const AVTreeRef units = vmg.AsTree().Lookup("VMGM_LU"); units.IsArray()) {
            RenameInUnits(units.AsArray(), "VMGM");
        }
    }
    const AVTreeRef sets = root.Lookup("VTS");
    if (!sets.IsArray()) return;
    for (AVTreeRef set : sets.AsArray()) {
        AVTree& menus = RequiredTree(AsTree(set), "VTSM");
        if (const AVTreeRef units = menus.Lookup("VTSM_LU"); units.IsArray())
            RenameInUnits(units.AsArray(), "VTSM");
    }
}

void MoveCellCommands(AVTree& root) {
    for (AVTreeRef chain_ref : RequiredArray(root, "PGC")) {
        AVTree& chain = AsTree(chain_ref);
        const AVTreeRef commands = chain.Lookup("CellCommand");
        if (!commands) continue;
        AVTreeArray& old = AsArray(commands);
        for (AVTreeRef entry : RequiredArray(chain, "entryPoint")) {
            const AVTreeRef command = FirstNamed(old, entry.Name());
            if (!command) continue;
            // Copied, because the chain's array is deleted below, and with it the commands whose
            // name matches no entry point.
            AsTree(entry).AddArray("CellCommand").AddCopy(command);
        }
        chain.Delete("CellCommand");
    }
}

}  // namespace Deduva::UpgradeSteps
