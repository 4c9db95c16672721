#pragma once

#include "storage/dvd_video/common_records.h"

using TXTDT_LUI = BSPPaddedAtom<32, 16>;

struct TXTDTI : BSPMolecule<TXTDTI, 4> {
    BSPAtom<16> count;  ///< Of items.
    BSP_RESERVED_BYTES(2);
};

/// The fixed part of a language unit.
struct TextUnitHeader : BSPMolecule<TextUnitHeader, 208> {
    TXTDT_LUI end_address;
    BSPAtom<16> volume_items_address;                   ///< Of the first item about the volume.
    std::array<BSPAtom<16>, 99> title_items_addresses;  ///< Of the first item about each title.
    TXTDTI items;
};

struct IT_TXTDT_SRP : BSPMolecule<IT_TXTDT_SRP, 4> {
    BSPAtom<8> code;
    BSP_RESERVED_BYTES(1);
    BSPAtom<16> text_address;  ///< From the first byte of `TXTDTI`; 0 for an item without text.
};

using IT_TXT = BSPAtom<8>;

/// The texts of one language. `Layout` fills in the end address and the number of items, but not the
/// addresses of items and texts.
struct TXTDT_LU {
    TextUnitHeader header;
    std::vector<IT_TXTDT_SRP> items;
    std::vector<IT_TXT> text;

    std::uint32_t Layout(std::uint32_t offset = 0);
    std::uint32_t EndOffset(std::uint32_t offset = 0) const;
    void Read(std::istream& in);
    void Write(std::ostream& out) const;
    void Clear();
};

struct TXTDT_MGI : BSPMolecule<TXTDT_MGI, 20> {
    BSPText<12> id;
    BSP_RESERVED_BYTES(2);
    BSPAtom<16> count;
    BSPAtom<32> end_address;
};

struct TXTDT_LU_SRP : BSPMolecule<TXTDT_LU_SRP, 8> {
    LanguageCodeField language_code;
    BSP_RESERVED_BYTES(1);
    BSPAtom<8> character_set;
    BSPAtom<32> start_address;
};

/// The text data manager: names and other texts about the disc and its titles.
using TXTDT_MG = BSPIndexedTable<TXTDT_MGI, TXTDT_LU_SRP, TXTDT_LU>;
