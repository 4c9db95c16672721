#pragma once

#include <cstdint>

/// The sectors of a title set's files. The backup is as large as the IFO.
struct TitleSetSizes {
    std::uint32_t ifo = 0;
    std::uint32_t menu_vob = 0;
    std::uint32_t title_vobs = 0;

    bool operator==(const TitleSetSizes&) const = default;
};

/// How many sectors stay free around the files of a title set.
class TitleSetPaddingBase {
public:
    virtual ~TitleSetPaddingBase() = default;

    /// Before the IFO.
    virtual std::uint32_t GetGrowthReserve(const TitleSetSizes& sizes) const = 0;
    /// Between the last VOB and the backup.
    virtual std::uint32_t GetBUPGap(const TitleSetSizes& sizes) const = 0;
};

/// Only keeps the IFO and its backup out of the same error-correction block.
class ClassicTitleSetPadding final : public TitleSetPaddingBase {
public:
    std::uint32_t GetGrowthReserve(const TitleSetSizes& sizes) const override;
    std::uint32_t GetBUPGap(const TitleSetSizes& sizes) const override;
};

/// Leaves room for the IFO and the menus to grow when the disc is edited around its title VOBs.
class EditDiscTitleSetPadding final : public TitleSetPaddingBase {
public:
    std::uint32_t GetGrowthReserve(const TitleSetSizes& sizes) const override;
    std::uint32_t GetBUPGap(const TitleSetSizes& sizes) const override;
};
