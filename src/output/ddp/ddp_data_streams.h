#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

template <typename T>
class EditorArray;

namespace Image {
class T5Text;
class VobTable;
}  // namespace Image

// The small data streams of a DVD master, besides the image itself: the T5 text, the VOB table and the
// lead-in control data.

/// The T5 text: 1,024 bytes of ASCII fields that the plant prints and files, filled once from the master
/// options.
class DVD_DDP_T5Text {
public:
    static constexpr std::size_t kSize = 1024;

    DVD_DDP_T5Text();

    /// Does nothing for an editor that is not valid.
    void Fill(const Image::T5Text& text);
    bool IsFilled() const { return filled_; }
    std::span<const std::uint8_t, kSize> GetData() const { return data_; }
    std::int32_t GetByteLength() const { return kSize; }

private:
    std::array<std::uint8_t, kSize> data_{};
    bool filled_ = false;
};

/// The VOB table: a 16-byte head and a row of 16 bytes for each VOB file, with its VTS, CPR_MAI and sectors.
class DVD_DDP_VOBTable {
public:
    static constexpr std::size_t kSize = 19'456;
    static constexpr std::size_t kRowSize = 16;
    static constexpr std::size_t kMostRows = 1'197;

    DVD_DDP_VOBTable();

    /// Leaves the table empty when there are no rows; throws before filling when there are too many.
    void Fill(const EditorArray<Image::VobTable>& rows);
    bool IsFilled() const { return filled_; }
    std::size_t GetEntryCount() const { return entries_; }

    /// The bytes in use, (rows + 1) × 16, or 0 for none.
    std::int32_t GetByteLength() const;
    /// The length in whole kilobytes, with room to spare.
    std::int32_t GetPaddedLength() const;
    /// Row `i` of the table, or the head for -1.
    std::span<const std::uint8_t, kRowSize> GetRow(std::int32_t i) const;
    std::span<const std::uint8_t> GetData() const { return data_; }

private:
    std::vector<std::uint8_t> data_;
    std::size_t entries_ = 0;
    bool filled_ = false;
};

/// The lead-in control data of a layer: one ECC block of 16 sectors whose first sector holds the physical
/// format information of ECMA-267. With 2,054-byte sectors every sector begins with its 6 bytes of CPR_MAI.
class DVD_DDP_LeadinControl {
public:
    /// What the block describes.
    struct disc {
        bool with_cpr_mai = false;
        bool eight_cm = false;
        bool two_layers = false;
        bool opposite_track_path = false;
        std::uint32_t last_data_sector = 0;
        std::uint32_t last_layer0_sector = 0;  ///< 0 for none.
        std::uint8_t protection_system_type = 0;
        std::uint8_t region_control = 0;
    };

    static constexpr std::size_t kBufferSize = 33'047;

    DVD_DDP_LeadinControl();

    void Build(const disc& layout);
    /// 32,768 bytes, or 32,864 with CPR_MAI.
    std::span<const std::uint8_t> GetData() const;
    bool HasCprMai() const { return with_cpr_mai_; }
    bool IsOppositeTrackPath() const;

private:
    std::vector<std::uint8_t> buffer_;
    bool with_cpr_mai_ = false;
};
