/*
 * Edits two program chains and the disc's tables so that the parental level chooses between the
 * two.
 */
#include "support/preview/parental_block.h"

#include "macros/pgc/move_pgc.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "schema/deduva/ptl_level.h"

namespace test {

void MakeParentalBlock(const ZREditor& root, const PGCEditor& first, const PGCEditor& second) {
    for (const PGCEditor& chain : {first, second}) chain.SetParentalGroupIDReference("film");
    Deduva::MovePGCTo(root, second, {PlayerDomain::Title, first.GetDomainAndRef().vts, 1});
    // 0x0100 is 1 << 8, the mask that the loop below gives level 4, and 0x0400 is 1 << 10, that of
    // level 3; the two places must agree.
    first.SetPTL_ID_FLD(0x0100);
    second.SetPTL_ID_FLD(0x0400);
    const auto overview = root.GetVMG().GetOverview();
    overview.SetInitialHasPTL(true);
    overview.SetParentalCountries(0, "US");
    // The table names the country by its letters in reverse.
    const auto levels = root.GetVMG().GetPTLArray().Append("SU");
    for (std::uint32_t level = 1; level <= 8; ++level)
        levels.Append().SetPTL_ID_FLD_VMG(1u << 2 * (8 - level));
}

}  // namespace test
