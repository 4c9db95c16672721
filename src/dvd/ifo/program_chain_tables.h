#pragma once

#include "dvd/ifo/program_chain.h"

enum class PGCBlockType { None = 0, Parental = 1 };

struct VTS_PGC_CAT : BSPMolecule<VTS_PGC_CAT, 4> {
    BSPFlag entry;           ///< The title begins with this program chain.
    BSPAtom<7> VTS_TTN = 1;  ///< The title's number within the title set.
    BSPAtom<2, BlockMode> block_mode;
    BSPAtom<2, PGCBlockType> block_type;
    BSP_RESERVED_BITS(4);
    BSPAtom<16> PTL_ID_FLD;
};

struct VTSM_PGC_CAT : BSPMolecule<VTSM_PGC_CAT, 4> {
    BSPFlag entry;  ///< The menu of `menu_type` begins with this program chain.
    BSP_RESERVED_BITS(3);
    BSPAtom<4> menu_type;
    BSPAtom<2, BlockMode> block_mode;
    BSPAtom<2, PGCBlockType> block_type;
    BSP_RESERVED_BITS(4);
    BSPAtom<16> PTL_ID_FLD;
};

using VMGM_PGC_CAT = VTSM_PGC_CAT;

template <typename Category>
struct PGCI_SRP : BSPMolecule<PGCI_SRP<Category>, 8> {
    Category category;
    BSPAtom<32> start_address;
};

using VTS_PGCI_SRP = PGCI_SRP<VTS_PGC_CAT>;
using VTSM_PGCI_SRP = PGCI_SRP<VTSM_PGC_CAT>;
using VMGM_PGCI_SRP = PGCI_SRP<VMGM_PGC_CAT>;

using VTS_PGCITI = TableHeader;
using VTSM_LUI = TableHeader;
using VMGM_LUI = TableHeader;
using VTSM_PGCI_UTI = TableHeader;
using VMGM_PGCI_UTI = TableHeader;

/// The title program chains of a title set.
using VTS_PGCIT = BSPIndexedTable<VTS_PGCITI, VTS_PGCI_SRP, PGCI>;

// A language unit: the menu program chains of one language.
using VTSM_LU = BSPIndexedTable<VTSM_LUI, VTSM_PGCI_SRP, PGCI>;
using VMGM_LU = BSPIndexedTable<VMGM_LUI, VMGM_PGCI_SRP, PGCI>;

/// The menus that a language unit of the video manager has.
struct VMGM_EXST : BSPMolecule<VMGM_EXST, 1> {
    BSPFlag title_menu;
    BSP_RESERVED_BITS(7);
};

/// The menus that a language unit of a title set has, which are those of menu types 3 to 7.
struct VTSM_EXST : BSPMolecule<VTSM_EXST, 1> {
    BSPFlag root_menu;
    BSPFlag subpicture_menu;
    BSPFlag audio_menu;
    BSPFlag angle_menu;
    BSPFlag chapter_menu;
    BSP_RESERVED_BITS(3);
};

template <typename Existence>
struct LU_SRP : BSPMolecule<LU_SRP<Existence>, 8> {
    LanguageCodeField language_code;
    BSP_RESERVED_BYTES(1);
    Existence has;
    BSPAtom<32> start_address;
};

using VMGM_LU_SRP = LU_SRP<VMGM_EXST>;
using VTSM_LU_SRP = LU_SRP<VTSM_EXST>;

// The menus of the video manager, and of a title set, in all their languages.
using VMGM_PGCI_UT = BSPIndexedTable<VMGM_PGCI_UTI, VMGM_LU_SRP, VMGM_LU>;
using VTSM_PGCI_UT = BSPIndexedTable<VTSM_PGCI_UTI, VTSM_LU_SRP, VTSM_LU>;
