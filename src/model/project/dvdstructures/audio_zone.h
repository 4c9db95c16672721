#pragma once

#include <cstdint>
#include <string>

#include "model/project/dvdstructures/language_units.h"
#include "model/project/dvdstructures/stream_attributes.h"
#include "schema/deduva/amg.h"
#include "schema/deduva/aos.h"

/// The audio manager of a DVD-Audio zone. For the operations on its menus see `LUArray`.
class AMGEditor : public Deduva::AMGEditorBase, public MenuDomain<AMGEditor> {
public:
    using AMGEditorBase::AMGEditorBase;

    LUEditor FindMenuLU(LanguageCode language, bool add) const { return GetLUArray().FindLU(language, add); }
    std::string GetMenuPGCRef(LanguageCode language, MenuIDs menu, const PGCArray& pgcs,
                              bool fall_back) const {
        return GetLUArray().GetEntryPGCName(language, menu, pgcs, fall_back);
    }
    void RemovePGCSRP(const std::string& pgc_name) const { GetLUArray().RemovePGCSRP(pgc_name); }
};

/// The DVD-Audio zone and its title sets.
class AOSEditor : public Deduva::AOSEditorBase {
public:
    using AOSEditorBase::AOSEditorBase;

    std::uint32_t GetATSCount() const;
};
