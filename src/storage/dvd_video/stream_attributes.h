#pragma once

#include "storage/bsp/bsp_molecule.h"

// What a player must know of the streams in a domain. attribute_codes.h gives the codes for a project's
// values.

// The picture size takes the two bits after two reserved ones, and the letterbox flag follows it, as the
// published descriptions of the information files have them and as players read them.

struct VTS_V_ATR : BSPMolecule<VTS_V_ATR, 2> {
    BSPAtom<2> compression_mode;
    BSPAtom<2> tv_system;
    BSPAtom<2> aspect_ratio;
    BSPAtom<2> display_mode;
    BSPFlag captions_in_field1;
    BSPFlag captions_in_field2;
    BSP_RESERVED_BITS(2);
    BSPAtom<2> picture_resolution;
    BSPFlag letterboxed;
    BSPFlag film_mode;
};

/// Like a title's video attributes, but a menu has no film mode.
struct VTSM_V_ATR : BSPMolecule<VTSM_V_ATR, 2> {
    BSPAtom<2> compression_mode;
    BSPAtom<2> tv_system;
    BSPAtom<2> aspect_ratio;
    BSPAtom<2> display_mode;
    BSPFlag captions_in_field1;
    BSPFlag captions_in_field2;
    BSP_RESERVED_BITS(2);
    BSPAtom<2> picture_resolution;
    BSPFlag letterboxed;
    BSP_RESERVED_BITS(1);
};

/// The karaoke settings of an audio stream.
struct Application_Information : BSPMolecule<Application_Information, 1> {
    BSP_RESERVED_BITS(1);
    BSPAtom<3> channel_assignment;
    BSPAtom<2> version;
    BSPFlag multichannel_introduction;
    BSPFlag duet;
};

struct VTS_AST_ATR : BSPMolecule<VTS_AST_ATR, 8> {
    BSPAtom<3> coding_mode;
    BSPFlag multichannel_extension;
    BSPAtom<2> type;
    BSPAtom<2> application_mode;
    BSPAtom<2> quantization;  ///< Or dynamic range control, by the coding mode.
    BSPAtom<2> sampling_frequency;
    BSP_RESERVED_BITS(1);
    BSPAtom<3> channels_minus_one;
    BSPAtom<16> specific_code;  ///< The language.
    BSP_RESERVED_BYTES(1);
    BSPAtom<8> specific_code_extension;
    BSP_RESERVED_BYTES(1);
    Application_Information application_information;
};

struct VTSM_AST_ATR : BSPMolecule<VTSM_AST_ATR, 8> {
    BSPAtom<3> coding_mode;
    BSP_RESERVED_BITS(5);
    BSPAtom<2> quantization;
    BSPAtom<2> sampling_frequency;
    BSP_RESERVED_BITS(1);
    BSPAtom<3> channels_minus_one;
    BSP_RESERVED_BYTES(6);
};

/// What one channel of a multichannel audio stream carries, and how it is mixed.
struct AudioChannelAttributes : BSPMolecule<AudioChannelAttributes, 1> {
    BSPAtom<2> mixing_flags;
    BSPAtom<2> mixing_phase;
    BSPAtom<4> contents;
};

struct VTS_MU_AST_ATR : BSPMolecule<VTS_MU_AST_ATR, 24> {
    std::array<AudioChannelAttributes, 8> channels;
    std::array<BSPAtom<8>, 16> mixing_coefficients;
};

struct VTS_SPST_ATR : BSPMolecule<VTS_SPST_ATR, 6> {
    BSPAtom<3> coding_mode;
    BSP_RESERVED_BITS(3);
    BSPAtom<2> type;
    BSP_RESERVED_BYTES(1);
    BSPAtom<16> specific_code;  ///< The language.
    BSP_RESERVED_BYTES(1);
    BSPAtom<8> specific_code_extension;
};

struct VTSM_SPST_ATR : BSPMolecule<VTSM_SPST_ATR, 6> {
    BSPAtom<3> coding_mode;
    BSP_RESERVED_BITS(45);
};

using VTS_AST_Ns = BSPPaddedAtom<16, 4>;
using VTSM_AST_Ns = VTS_AST_Ns;
using VTS_SPST_Ns = BSPPaddedAtom<16, 6>;
using VTSM_SPST_Ns = VTS_SPST_Ns;

using VTS_AST_ATRT = std::array<VTS_AST_ATR, 8>;
using VTS_SPST_ATRT = std::array<VTS_SPST_ATR, 32>;
using VTS_MU_AST_ATRT = std::array<VTS_MU_AST_ATR, 8>;

/// The streams of the video manager's menus, or of a title set's.
struct MenuStreamAttributes : BSPMolecule<MenuStreamAttributes, 256> {
    VTSM_V_ATR video;
    VTSM_AST_Ns audio_count;
    VTSM_AST_ATR audio;
    BSP_RESERVED_BYTES(72);
    VTSM_SPST_Ns subpicture_count;
    VTSM_SPST_ATR subpicture;
    BSP_RESERVED_BYTES(164);
};

struct TitleStreamAttributes : BSPMolecule<TitleStreamAttributes, 512> {
    VTS_V_ATR video;
    VTS_AST_Ns audio_count;
    VTS_AST_ATRT audio;
    BSP_RESERVED_BYTES(16);
    VTS_SPST_Ns subpicture_count;
    VTS_SPST_ATRT subpicture;
    BSP_RESERVED_BYTES(2);
    VTS_MU_AST_ATRT multichannel_audio;
    BSP_RESERVED_BYTES(40);
};

/// The streams of a title set: part of its management table, and repeated in the video manager.
struct VTS_ATRI : BSPMolecule<VTS_ATRI, 768> {
    MenuStreamAttributes menu;
    TitleStreamAttributes title;
};
