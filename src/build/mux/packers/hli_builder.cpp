/*
 * Defines BuildHLI, which throws on every call and writes nothing.
 */
#include "build/mux/packers/hli_builder.h"

#include "core/errors/qk_x.h"

void BuildHLI(BasicSessionFileMgr&, std::ostream&, const CESPlan&, const CESSegment&) {
    ThrowUnimplemented("BuildHLI");
}
