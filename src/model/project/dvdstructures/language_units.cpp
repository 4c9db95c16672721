#include "model/project/dvdstructures/language_units.h"

#include "core/editors/editor_algorithms.h"
#include "core/editors/editor_prototype.h"
#include "core/errors/qk_x.h"
#include "model/project/dvdstructures/search_pointer_order.h"
#include "model/project/pgc/pgc_editor.h"

namespace {

const EditorPrototypes<LUEditor, LUArray> kPrototypes;

constexpr std::int32_t kMissingSRPCode = -1;

}  // namespace

void LUEditor::SortSRPs(const PGCArray& pgcs) const { SortMenuSRPs(GetSRPArray(), pgcs); }

LUEditor LUArray::FindLU(LanguageCode language, bool add) const {
    const LUEditor found =
        FirstIf(*this, [&](const LUEditor& unit) { return unit.GetLanguage() == language; });
    if (found.IsValid() || !add) return found;
    const LUEditor unit = Append();
    unit.SetLCD(language);
    return unit;
}

MenuIdentity LUArray::FindSRP(const std::string& srp_name) const {
    for (const LUEditor& unit : *this) {
        if (unit.FindSRPArray().Has(srp_name)) return {unit.GetSRP(srp_name).GetMenuID(), unit.GetLanguage()};
    }
    throw QK_X(ErrorFamily::Palette, kMissingSRPCode, "Failed to find PGC SRP " + srp_name);
}

std::string LUArray::GetEntryPGCName(LanguageCode language, MenuIDs menu, const PGCArray& pgcs,
                                     bool fall_back) const {
    LUEditor unit = FindLU(language, false);
    const bool has_menus = unit.IsValid() && unit.GetSRPCount() > 0;
    if (!has_menus && fall_back && !Empty()) unit = Front();
    if (!unit.IsValid()) return {};
    const PGCEditor entry = unit.FindSRPArray().FindEntryPGC(menu, pgcs);
    return entry.IsValid() ? entry.Name() : "";
}

void LUArray::RemovePGCSRP(const std::string& pgc_name) const {
    for (const LUEditor& unit : *this) {
        const MenuSRPArray menus = unit.FindSRPArray();
        if (const std::uint32_t index = menus.IndexOfPGC(pgc_name); index < menus.Size())
            return menus.Delete(index);
    }
}

void LUArray::RemoveEmptyLUs() const {
    for (std::uint32_t index = Size(); index-- > 0;) {
        if (Get(index).GetSRPCount() == 0) Delete(index);
    }
}

void LUArray::SortSRPs(const PGCArray& pgcs) const {
    for (const LUEditor& unit : *this) unit.SortSRPs(pgcs);
}

bool LUArray::AnyPGCHasTrackUsing(Line21Field field, const PGCArray& pgcs) const {
    return AnyOf(*this,
                 [&](const LUEditor& unit) { return unit.FindSRPArray().AnyPGCHasTrackUsing(field, pgcs); });
}
