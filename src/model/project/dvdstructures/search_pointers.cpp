#include "model/project/dvdstructures/search_pointers.h"

#include "core/editors/editor_algorithms.h"
#include "core/editors/editor_prototype.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"

namespace {

const EditorPrototypes<SRPEditor, MenuSRPArray, TitleSRPArray> kPrototypes;

auto Names(const std::string& pgc_name) {
    return [&pgc_name](const SRPEditor& srp) { return srp.GetBPIDReference() == pgc_name; };
}

}  // namespace

PGCEditor SRPEditor::GetPGC(const PGCArray& pgcs) const { return pgcs.Get(GetBPIDReference()); }

bool SRPEditor::IsEntryPGC(const PGCArray& pgcs) const { return GetPGC(pgcs).GetEntry(); }

SRPEditor SRPArray::FindByPGCName(const std::string& pgc_name) const {
    return FirstIf(*this, Names(pgc_name));
}

std::uint32_t SRPArray::IndexOfPGC(const std::string& pgc_name) const {
    return FirstIndexIf(*this, Names(pgc_name));
}

std::uint32_t SRPArray::GetPGCNumber(const std::string& srp_name) const {
    return Has(srp_name) ? IndexOf(srp_name) + 1 : 0;
}

bool SRPArray::AnyPGCHasTrackUsing(Line21Field field, const PGCArray& pgcs) const {
    return AnyOf(*this, [&](const SRPEditor& srp) { return srp.GetPGC(pgcs).HasLine21Data(field); });
}

PGCEditor MenuSRPArray::FindEntryPGC(MenuIDs menu, const PGCArray& pgcs) const {
    for (const SRPEditor& srp : *this) {
        if (srp.GetMenuID() == menu && srp.IsEntryPGC(pgcs)) return srp.GetPGC(pgcs);
    }
    return {};
}

PGCEditor TitleSRPArray::FindEntryPGC(const std::string& title_name, const PGCArray& pgcs) const {
    for (const SRPEditor& srp : *this) {
        const PGCEditor pgc = srp.GetPGC(pgcs);
        if (pgc.GetEntry() && pgc.GetTtIDReference() == title_name) return pgc;
    }
    return {};
}
