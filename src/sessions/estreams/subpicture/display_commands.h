#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

/// The display control commands of a DVD subpicture. Values are cut to the width of their field when written.
namespace spu {

enum class Opcode : std::uint8_t {
    FSTA_DSP = 0x00,    ///< Starts the display even while subtitles are off.
    STA_DSP = 0x01,     ///< Starts the display.
    STP_DSP = 0x02,     ///< Stops it.
    SET_COLOR = 0x03,   ///< The palette indices of emphasis 1, emphasis 2, pattern and background.
    SET_CONTR = 0x04,   ///< Their contrasts, in the same order.
    SET_DAREA = 0x05,   ///< The first and last column, and the first and last line.
    SET_DSPXA = 0x06,   ///< The offsets in the unit of the top and the bottom field's pixels.
    CHG_COLCON = 0x07,  ///< Other colours and contrasts for parts of the area.
    CMD_END = 0xFF,
};

/// PX_CTLI: from a column on, four colours and then four contrasts, each for emphasis 2, emphasis 1, pattern
/// and background.
struct PixelControl {
    std::uint32_t start_column = 0;
    std::array<std::uint32_t, 8> values{};
};
using PixelControlList = std::vector<PixelControl>;

/// PXCD: the changes within a band of lines. One without changes is the code that ends the list.
struct PixelControlData {
    static constexpr std::size_t kMostPixelControls = 15;

    std::uint32_t start_line = 0;
    std::uint32_t end_line = 0;
    PixelControlList pixel_controls;
};
using PXCDList = std::vector<PixelControlData>;

struct Command {
    Opcode opcode = Opcode::STA_DSP;
    std::array<std::uint32_t, 4> parameters{};
    PXCDList line_controls{};  ///< Of CHG_COLCON.

    void Write(std::vector<std::uint8_t>& out) const;
};

/// Builds a table of display control sequences (SP_DCSQT), each of which names the offset of the next.
class CommandList {
public:
    /// `table_offset` is where the table will lie in its unit.
    explicit CommandList(std::uint16_t table_offset) : table_offset_(table_offset) {}

    void Append(const Command& command) { command.Write(open_sequence_); }
    /// Makes a sequence of the commands since the last one. `delay` counts 1,024 ticks of the 90 kHz clock.
    void EndSequence(std::uint16_t delay);
    /// Needs a sequence. Nothing when the table reaches beyond what a unit's offsets can express.
    std::optional<std::vector<std::uint8_t>> Finish() &&;

private:
    void LinkLastSequenceTo(std::size_t position);

    std::uint16_t table_offset_;
    std::vector<std::uint8_t> table_;
    std::vector<std::uint8_t> open_sequence_;
    std::size_t last_sequence_ = 0;  ///< Its position in `table_`.
};

}  // namespace spu
