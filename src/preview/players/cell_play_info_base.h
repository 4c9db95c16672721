#pragma once

#include <cstdint>

/// What a player needs of any play item: which cell of which VOB it is, and whom to tell when it starts and
/// when it is done. The callbacks get the item itself, whose context names the caller's record.
class CellPlayInfoBase {
public:
    /// Answers 0, or a code that the player raises as a DVD error.
    using CellStartCallback = std::int32_t (*)(CellPlayInfoBase& item);
    using CellCompleteCallback = void (*)(CellPlayInfoBase& item);

    virtual ~CellPlayInfoBase() = default;

    std::uint16_t vob_id = 0;
    std::uint8_t cell_id = 0;
    CellStartCallback on_cell_start = nullptr;
    CellCompleteCallback on_cell_complete = nullptr;
    void* context = nullptr;
};
