/*
 * Defines BuildSPU, which throws on every call and returns nothing.
 */
#include "build/mux/packers/spu_builder.h"

#include "core/errors/qk_x.h"

std::vector<std::uint8_t> BuildSPU(BasicSessionFileMgr&, double, bool) { ThrowUnimplemented("BuildSPU"); }
