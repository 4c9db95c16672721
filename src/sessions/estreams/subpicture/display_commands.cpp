/*
 * Encodes subpicture display commands as bytes and chains them in sequences. A command writes its
 * opcode and then its operands, which are packed bit by bit. EndSequence closes the open commands
 * with CMD_END, puts a header before them and links it to where another sequence would start.
 * Finish turns the last of these links back on its own sequence and gives the table away, so a
 * sequence must have been ended before it.
 */
#include "sessions/estreams/subpicture/display_commands.h"

#include "codecs/bit_writer.h"
#include "core/media/spu_format.h"
#include "core/util/byte_order.h"

namespace spu {
namespace {

constexpr int kValueBits = 4;  // a colour, a contrast or a count
constexpr int kCoordinateBits = 10;
constexpr int kOffsetBits = 16;
constexpr std::uint32_t kEndOfLineControls = 0x0FFF'FFFF;

// A sequence begins with its delay and the offset of the next one.
constexpr std::size_t kNextSequenceField = 2;
constexpr std::size_t kSequenceHeaderSize = 4;

/// A coordinate at the end of a field of `field_bits`.
void PutCoordinate(BitWriter& out, std::uint32_t coordinate, int field_bits) {
    // Zeros fill the front: 6 bits in a field of 16, 2 in one of 12.
    out.PutBits(0, field_bits - kCoordinateBits);
    out.PutBits(coordinate, kCoordinateBits);
}

void PutLineControl(BitWriter& out, const PixelControlData& band) {
    // A band without changes stands for the end mark and its lines are ignored. PutLineControls
    // adds no mark of its own.
    if (band.pixel_controls.empty()) return out.PutBits(kEndOfLineControls, 32);

    PutCoordinate(out, band.start_line, 16);
    // Four bits hold the count, so a band has room for at most 15 changes.
    out.PutBits(static_cast<std::uint32_t>(band.pixel_controls.size()), kValueBits);
    PutCoordinate(out, band.end_line, 12);
    for (const PixelControl& change : band.pixel_controls) {
        PutCoordinate(out, change.start_column, 16);
        for (const std::uint32_t value : change.values) out.PutBits(value, kValueBits);
    }
}

void PutLineControls(BitWriter& out, const PXCDList& line_controls) {
    // The bands get a writer of their own because their size goes out first. A lone end mark has
    // 32 bits, and with the 16 of the size that makes 6 bytes.
    BitWriter bands;
    for (const PixelControlData& band : line_controls) PutLineControl(bands, band);
    // The size counts itself.
    out.PutBits(static_cast<std::uint32_t>((kOffsetBits + bands.BitCount()) / 8), kOffsetBits);
    for (const std::uint8_t byte : bands.TakeBytes()) out.PutBits(byte, 8);
}

void PutOperands(BitWriter& out, const Command& command) {
    switch (command.opcode) {
        case Opcode::SET_COLOR:
        case Opcode::SET_CONTR: {
            const auto [emphasis1, emphasis2, pattern, background] = command.parameters;
            // The two emphasis values change places: parameters 1, 2, 3, 4 go out as 2, 1, 3, 4.
            for (const auto value : {emphasis2, emphasis1, pattern, background})
                out.PutBits(value, kValueBits);
            return;
        }
        case Opcode::SET_DAREA:
            for (const std::uint32_t edge : command.parameters) PutCoordinate(out, edge, 12);
            return;
        case Opcode::SET_DSPXA:
            out.PutBits(command.parameters[0], kOffsetBits);
            return out.PutBits(command.parameters[1], kOffsetBits);
        case Opcode::CHG_COLCON: return PutLineControls(out, command.line_controls);
        default: return;
    }
}

}  // namespace

void Command::Write(std::vector<std::uint8_t>& out) const {
    BitWriter operands;
    PutOperands(operands, *this);
    out.push_back(static_cast<std::uint8_t>(opcode));
    for (const std::uint8_t byte : operands.TakeBytes()) out.push_back(byte);
}

void CommandList::EndSequence(std::uint16_t delay) {
    Append({Opcode::CMD_END});
    // Taken before the table grows, as this is where the header of the new sequence goes.
    last_sequence_ = table_.size();
    table_.resize(last_sequence_ + kSequenceHeaderSize);
    StoreBigEndian(&table_[last_sequence_], delay);
    table_.insert(table_.end(), open_sequence_.begin(), open_sequence_.end());
    open_sequence_.clear();
    // With a table offset of 100 and 20 bytes of commands, the first header links to 124; if no
    // sequence follows, Finish changes that to 100.
    LinkLastSequenceTo(table_.size());
}

std::optional<std::vector<std::uint8_t>> CommandList::Finish() && {
    if (table_offset_ + table_.size() > kLargestSPUOffset) return std::nullopt;
    // A player knows the last sequence by its pointing to itself.
    LinkLastSequenceTo(last_sequence_);
    return std::move(table_);
}

void CommandList::LinkLastSequenceTo(std::size_t position) {
    StoreBigEndian(&table_[last_sequence_ + kNextSequenceField],
                   static_cast<std::uint16_t>(table_offset_ + position));
}

}  // namespace spu
