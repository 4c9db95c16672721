/*
 * Translates the video manager's project fields to and from the values that the disc uses: a
 * region mask, two-letter country codes and parental bit fields. Parental lookups first turn the
 * code into a table name, and menu lookups declare the subpicture stream before they return.
 */
#include "model/project/dvdstructures/vmg_editor.h"

#include "core/editors/editor_prototype.h"
#include "schema/deduva/ptl_level.h"
#include "schema/deduva/text_data.h"

namespace {

const EditorPrototypes<VMGEditor> kPrototypes;

constexpr std::uint32_t kRegionCount = 8;
constexpr std::uint32_t kHighestParentalLevel = 8;

/// Project files name a country's table by its letters in reverse: "SU" for "US".
std::string TableName(VMGEditor::CountryCode country) {
    return {static_cast<char>(country & 0xFF), static_cast<char>(country >> 8)};
}

/// Without a table, each level has a pair of bits to itself.
std::uint16_t DefaultPTLIDField(std::uint32_t level) {
    // Sets the lower bit of the pair: level 1 gives 1, level 2 gives 4 and level 8 gives 0x4000,
    // which still fits 16 bits.
    return level >= 1 && level <= kHighestParentalLevel ? 1u << 2 * (level - 1) : 0;
}

}  // namespace

std::uint8_t VMGEditor::GetPlayableRegions() const {
    const VMGIEditor information = GetVMGI();
    std::uint8_t mask = 0;
    for (std::uint32_t i = 0; i < kRegionCount; ++i) mask |= information.GetVMG_CAT(i) << i;
    return mask;
}

void VMGEditor::SetPlayableRegions(std::uint8_t mask) const {
    const VMGIEditor information = GetVMGI();
    // With mask 0xFE, field 0 becomes 0 and the other seven become 1, so only region 1 plays.
    for (std::uint32_t i = 0; i < kRegionCount; ++i) information.SetVMG_CAT(i, (mask >> i) & 1);
}

VMGEditor::CountryCode VMGEditor::GetParentalCountryCode(std::uint32_t index) const {
    std::string letters = GetOverview().GetParentalCountries(index);
    // Pads a shorter entry with zero bytes so that both letters can be read; an empty one gives
    // code 0. The letters are in reading order here, unlike those of a table name.
    letters.resize(sizeof(CountryCode));
    return static_cast<std::uint8_t>(letters[0]) << 8 | static_cast<std::uint8_t>(letters[1]);
}

bool VMGEditor::HasParentalCountry(CountryCode country) const {
    return FindPTLArray().Has(TableName(country));
}

std::uint16_t VMGEditor::GetPTLIDField(CountryCode country, std::uint32_t level) const {
    if (country == kAnyCountry) return DefaultPTLIDField(level);
    if (!HasParentalCountry(country)) return 0;
    // Levels count from 1 but the table's entries from 0, so the caller must not pass level 0: the
    // subtraction would wrap.
    return static_cast<std::uint16_t>(
        GetPTLArray().Get(TableName(country)).Get(level - 1).GetPTL_ID_FLD_VMG());
}

void VMGEditor::ClearParentalTables() const { GetPTLArray().Clear(); }

std::uint32_t VMGEditor::GetTextDataCount() const { return FindTextDataArray().Size(); }

LUEditor VMGEditor::FindMenuLU(LanguageCode language, bool add) const {
    const LUEditor unit = GetLUArray().FindLU(language, add);
    GetMenuStreamAttributes().GetSubpicture().EnsureStreamCount(1);
    return unit;
}

std::string VMGEditor::GetMenuPGCRef(LanguageCode language, MenuIDs menu, const PGCArray& pgcs,
                                     bool fall_back) const {
    GetMenuStreamAttributes().GetSubpicture().EnsureStreamCount(1);
    return GetLUArray().GetEntryPGCName(language, menu, pgcs, fall_back);
}
