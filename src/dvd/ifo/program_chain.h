#pragma once

#include "storage/dvd_video/common_records.h"

struct PGC_CNT : BSPMolecule<PGC_CNT, 4> {
    BSP_RESERVED_BITS(17);
    BSPAtom<7> PG_Ns;  ///< The number of programs.
    BSPAtom<8> C_Ns;   ///< The number of cells.
};

/// A playback time, in binary-coded decimal: use `SetBCD`, and `SetFrameBCD` for the frames.
struct PGC_PB_TM : BSPMolecule<PGC_PB_TM, 4> {
    enum class FrameRate { Fps25 = 1, Fps30 = 3 };

    BSPAtom<8> hours;
    BSPAtom<8> minutes;
    BSPAtom<8> seconds;
    BSPAtom<2, FrameRate> frame_rate = FrameRate::Fps30;
    BSPAtom<6> frames;
};

/// Bit n prohibits user operation n.
using PGC_UOP_CTL = BSPPaddedAtom<32, 25>;

/// Which stream of the VOB plays as one audio stream of the program chain.
struct PGC_AST_CTLT : BSPMolecule<PGC_AST_CTLT, 2> {
    BSPFlag available;
    BSP_RESERVED_BITS(4);
    BSPAtom<3> stream_number;
    BSP_RESERVED_BYTES(1);
};

/// Which stream of the VOB plays as one subpicture stream of the program chain, for each kind of display.
struct PGC_SPST_CTLT : BSPMolecule<PGC_SPST_CTLT, 4> {
    BSPFlag available;
    BSPPaddedAtom<7, 5> stream_for_4x3;
    BSPPaddedAtom<8, 5> stream_for_wide;
    BSPPaddedAtom<8, 5> stream_for_letterbox;
    BSPPaddedAtom<8, 5> stream_for_pan_scan;
};

struct PGC_NV_CTL : BSPMolecule<PGC_NV_CTL, 8> {
    BSPPaddedAtom<16, 15> next_pgc;
    BSPPaddedAtom<16, 15> previous_pgc;
    BSPAtom<16> go_up_pgc;
    BSPAtom<8> playback_mode;
    BSPAtom<8> still_time;
};

/// One colour of the subpicture palette.
struct PGC_SP_PLT : BSPMolecule<PGC_SP_PLT, 4> {
    BSP_RESERVED_BYTES(1);
    BSPAtom<8> y;
    BSPAtom<8> cr;
    BSPAtom<8> cb;
};

/// The general information of a program chain. A start address of 0 says that the table is absent.
struct PGC_GI : BSPMolecule<PGC_GI, 236> {
    PGC_CNT counts;
    PGC_PB_TM playback_time;
    PGC_UOP_CTL prohibited_operations;
    std::array<PGC_AST_CTLT, 8> audio_streams;
    std::array<PGC_SPST_CTLT, 32> subpicture_streams;
    PGC_NV_CTL navigation;
    std::array<PGC_SP_PLT, 16> palette;
    BSPAtom<16> PGC_CMDT_SA;
    BSPAtom<16> PGC_PGMAP_SA;
    BSPAtom<16> C_PBIT_SA;
    BSPAtom<16> C_POSIT_SA;
};

struct PGC_CMDTI : BSPMolecule<PGC_CMDTI, 8> {
    BSPAtom<16> PRE_CMD_Ns;
    BSPAtom<16> POST_CMD_Ns;
    BSPAtom<16> C_CMD_Ns;
    BSPAtom<16> PGC_CMDT_EA;
};

using PRE_CMD = NavigationCommandField;
using POST_CMD = NavigationCommandField;
using C_CMD = NavigationCommandField;

struct PGC_CMDT {
    PGC_CMDTI header;
    std::vector<PRE_CMD> pre_commands;
    std::vector<POST_CMD> post_commands;
    std::vector<C_CMD> cell_commands;

    std::uint32_t Layout(std::uint32_t offset = 0);
    std::uint32_t EndOffset(std::uint32_t offset = 0) const;
    void Read(std::istream& in);
    void Write(std::ostream& out) const;
    void Clear();
};

struct C_CAT : BSPMolecule<C_CAT, 4> {
    enum class BlockType { None = 0, Angle = 1 };

    BSPAtom<2, BlockMode> block_mode;
    BSPAtom<2, BlockType> block_type;
    BSPFlag seamless_playback;
    BSPFlag interleaved;
    BSPFlag stc_discontinuity;
    BSPFlag seamless_angle_change;
    BSP_RESERVED_BITS(1);
    BSPFlag playback_mode;  ///< Pauses after each VOBU.
    BSPFlag access_restricted;
    BSPAtom<5> cell_type;
    BSPAtom<8> still_time;
    BSPAtom<8> command_number;
};

using C_PBTM = PGC_PB_TM;

/// How a cell plays, and where it lies, in sectors from the first of the VOB set.
struct C_PBI : BSPMolecule<C_PBI, 24> {
    C_CAT category;
    C_PBTM playback_time;
    BSPAtom<32> C_FVOBU_SA;  ///< The start of the first VOBU.
    BSPAtom<32> C_FILVU_EA;  ///< The end of the first interleaved unit.
    BSPAtom<32> C_LVOBU_SA;  ///< The start of the last VOBU.
    BSPAtom<32> C_LVOBU_EA;  ///< The end of the last VOBU.
};

/// Which cell of which VOB a cell of the program chain is.
struct C_POSI : BSPMolecule<C_POSI, 4> {
    BSPAtom<16> C_VOB_IDN;
    BSP_RESERVED_BYTES(1);
    BSPAtom<8> C_IDN;
};

/// The number of the cell that a program begins with.
using EN_CN = BSPAtom<8>;

using PGC_PGMAP = std::vector<EN_CN>;
using C_PBIT = std::vector<C_PBI>;
using C_POSIT = std::vector<C_POSI>;

/// One program chain. `Layout` fills in the counts and start addresses of the tables that are present.
struct PGCI {
    PGC_GI general;
    std::optional<PGC_CMDT> commands;
    std::optional<PGC_PGMAP> program_map;
    std::optional<C_PBIT> cell_playback;
    std::optional<C_POSIT> cell_positions;

    std::uint32_t Layout(std::uint32_t offset = 0);
    std::uint32_t EndOffset(std::uint32_t offset = 0) const;
    void Read(std::istream& in);
    void Write(std::ostream& out) const;
    void Clear();
};
