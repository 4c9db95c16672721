#pragma once

#include <cstdint>
#include <string>

#include "model/project/dvdstructures/language_units.h"
#include "model/project/dvdstructures/stream_attributes.h"
#include "schema/deduva/vmg.h"
#include "schema/deduva/vmg_overview.h"
#include "schema/deduva/vmgi.h"

/// The video manager: the disc's own menus, its regions, its parental management and its text data.
class VMGEditor : public Deduva::VMGEditorBase, public MenuDomain<VMGEditor> {
public:
    /// Two letters, the first in the high byte: "US" is 0x5553.
    using CountryCode = std::uint16_t;
    /// "ZZ", the country that needs no table.
    static constexpr CountryCode kAnyCountry = 0x5A5A;
    static constexpr std::uint8_t kPlayableNowhere = 0xFF;

    using VMGEditorBase::VMGEditorBase;

    // The region mask as the disc holds it: with bit i set, the disc does NOT play in region i + 1.
    std::uint8_t GetPlayableRegions() const;
    void SetPlayableRegions(std::uint8_t mask) const;
    bool HasPlayableRegion() const { return GetPlayableRegions() != kPlayableNowhere; }

    bool GetInitialHasPTL() const { return GetOverview().GetInitialHasPTL(); }
    std::uint32_t GetParentalCountryCount() const { return GetOverview().GetParentalCountriesSize(); }
    CountryCode GetParentalCountryCode(std::uint32_t index) const;
    bool HasParentalCountry(CountryCode country) const;
    /// The parental ID field of a level, 1 to 8; 0 for a country without a table.
    std::uint16_t GetPTLIDField(CountryCode country, std::uint32_t level) const;
    void ClearParentalTables() const;

    std::uint32_t GetTextDataCount() const;

    // Menus. For the operations see `LUArray`.

    /// Also declares the one subpicture stream that menus need, whether or not a unit is found.
    LUEditor FindMenuLU(LanguageCode language, bool add) const;
    /// Declares that stream too.
    std::string GetMenuPGCRef(LanguageCode language, MenuIDs menu, const PGCArray& pgcs,
                              bool fall_back) const;
    void RemovePGCSRP(const std::string& pgc_name) const { GetLUArray().RemovePGCSRP(pgc_name); }
    void RemoveEmptyMenuLUs() const { GetLUArray().RemoveEmptyLUs(); }
    void SortMenuSRPs(const PGCArray& pgcs) const { GetLUArray().SortSRPs(pgcs); }
    /// Whether a menu has closed captions for the video field.
    bool MenuLUsReferencePGC(Line21Field field, const PGCArray& pgcs) const {
        return GetLUArray().AnyPGCHasTrackUsing(field, pgcs);
    }
};
