#pragma once

#include <cstdint>

#include "schema/ddp_master_defs/e_aps_type.h"
#include "schema/ddp_master_defs/e_cgms.h"
#include "schema/ddp_master_defs/e_disc_side.h"

class PGCEditor;
class ZREditor;

/// The mastering and protection flags that a host sets, each as one undoable action. They go onto the disc;
/// the engine enforces none of them.
namespace DDPMasteringUtils {

DDPMasterDefs::eDiscSide GetDiscSide(const ZREditor& project);
void SetDiscSide(const ZREditor& project, DDPMasterDefs::eDiscSide side);

// The disc's own mask: a set bit n bars region n + 1.
std::uint8_t GetDiscPlayableRegions(const ZREditor& project);
void SetDiscPlayableRegions(const ZREditor& project, std::uint8_t mask);

// Protection belongs to the menus of the video manager, or to a whole title set, whose menus have that of its
// titles. For a program chain of any other domain the setters throw.

bool CanSetProtection(const PGCEditor& pgc);
inline bool CanSetIsCopyrightedMaterial(const PGCEditor& pgc) { return CanSetProtection(pgc); }
inline bool CanSetCopyrights(const PGCEditor& pgc) { return CanSetProtection(pgc); }
inline bool CanSetIsCSSEnabled(const PGCEditor& pgc) { return CanSetProtection(pgc); }
inline bool CanSetAPSLevel(const PGCEditor& pgc) { return CanSetProtection(pgc); }

void SetIsCopyrightedMaterial(const PGCEditor& pgc, bool is_copyrighted);
void SetCopyrights(const PGCEditor& pgc, DDPMasterDefs::eCGMS copyrights);
void SetIsCSSEnabled(const PGCEditor& pgc, bool is_enabled);
void SetAPSLevel(const PGCEditor& pgc, DDPMasterDefs::eAPSType level);

}  // namespace DDPMasteringUtils
