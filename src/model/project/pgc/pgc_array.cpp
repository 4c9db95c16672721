/*
 * Answers questions about the whole project by asking each program chain in turn and combining
 * what they say. The counts and the session check rest on a predicate of the chain, and the
 * segment search adds the chain's index to the position that the chain's own search returns. No
 * search state is kept here, so a caller goes on by passing a position in.
 */
#include "model/project/pgc/pgc_array.h"

#include "core/editors/editor_algorithms.h"
#include "core/editors/editor_prototype.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/root/zr_editor.h"

namespace {

const EditorPrototypes<PGCArray> kPrototypes;

}  // namespace

ZREditor PGCArray::GetParentZREditor() const { return ParentAs<ZREditor>(); }

std::uint32_t PGCArray::MenuCount() const { return CountIf(*this, PGCEditor::IsMenu()); }

std::uint32_t PGCArray::MovieCount() const { return CountIf(*this, PGCEditor::IsMovie()); }

std::optional<PGCArray::SegmentPosition> PGCArray::FindNextSegmentUsage(const std::string& session,
                                                                        std::uint32_t stream_id,
                                                                        SegmentPosition from) const {
    // The track and segment of `from` hold only for its first chain, and later ones are searched
    // from their start. After a miss from {2, 1, 3} the search goes on at {3, 0, 0}.
    for (; from.pgc < Size(); from = {from.pgc + 1, 0, 0}) {
        if (const auto found =
                Get(from.pgc).FindNextSegmentUsage(session, stream_id, {from.track, from.segment})) {
            return SegmentPosition{from.pgc, found->track, found->segment};
        }
    }
    return std::nullopt;
}

bool PGCArray::IsSessionFileUsed(const std::string& name) const {
    return AnyOf(*this, [&](const PGCEditor& pgc) { return pgc.IsSessionFileUsed(name); });
}

SessionNames PGCArray::GetReferencedSessions() const {
    SessionNames names;
    for (const PGCEditor& pgc : *this) names.merge(pgc.GetReferencedSessions());
    return names;
}

void PGCArray::ResetParentalManagement() const {
    for (const PGCEditor& pgc : *this) {
        pgc.SetPTL_ID_FLD(0);
        pgc.SetPtlCountryCode(VMGEditor::kAnyCountry);
    }
}
