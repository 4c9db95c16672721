/*
 * Derives the type of a title from the program chains that name it. The array hands the same list
 * of chains to each title, which scans it up to the first mismatch and stores the result. Nothing
 * here follows later edits, so a change to a chain's title, links or playback mode needs another
 * call.
 */
#include "model/project/dvdstructures/title_editor.h"

#include <stdexcept>

#include "core/editors/editor_prototype.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"

namespace {

const EditorPrototypes<TT_PB_TYEditor, TTEditor, TTArray> kPrototypes;

bool PlaysAloneInSequence(const PGCEditor& pgc) {
    return pgc.GetNextPGCRef().empty() && pgc.GetPreviousPGCRef().empty() && pgc.GetGoUpPGCRef().empty() &&
           pgc.GetPGPlaybackMode() == PGCEditor::kSequentialPlayback;
}

}  // namespace

std::uint32_t TT_PB_TYEditor::GetTT_PB_TYBit(std::uint32_t number) const {
    switch (number) {
        case 1: return GetTT_PB_TY1();
        case 2: return GetTT_PB_TY2();
        case 3: return GetTT_PB_TY3();
        case 4: return GetTT_PB_TY4();
        default: throw std::range_error("GetTT_PB_TYBit: bit number out of range");
    }
}

bool TTEditor::IsOneSequentialPGCTitle(const PGCArray& pgcs) const {
    const std::string name = Name();
    int count = 0;
    for (const PGCEditor& pgc : pgcs) {
        if (pgc.GetTtIDReference() != name || !pgc.IsMoviePGC()) continue;
        // Counts before it tests, so a second movie chain fails even if both are unlinked; with
        // none at all the loop ends and the title passes.
        if (++count > 1 || !PlaysAloneInSequence(pgc)) return false;
    }
    return true;
}

void TTEditor::UpdateTitleType(const PGCArray& pgcs) const {
    SetTitleType(IsOneSequentialPGCTitle(pgcs) ? eTitleType::OneSequentialPGC : eTitleType::Other);
}

void TTArray::UpdateTitleTypes(const PGCArray& pgcs) const {
    for (const TTEditor& title : *this) title.UpdateTitleType(pgcs);
}
