/*
 * Turns plain sectors into physical frames and scrambles the main data of frames, as two separate
 * streams. The framing stream handles each frame as header, data and trailer: the header takes the
 * next sector number and restarts the EDC, the data adds to it, and the trailer writes it out. The
 * scrambling stream tracks its place in the frame, reads the sector number from the header passing
 * through, and XORs the data with the sequence for that number. With framing first, the EDC covers
 * the data as it was before scrambling.
 */
#include "output/rtstream/physical_frame_rt_stream.h"

#include <algorithm>
#include <vector>

#include "core/util/byte_order.h"

namespace {

using transfer = rt_stream::transfer;

// The ID is the sector information byte and a 24-bit sector number; the IED and CPR_MAI follow it.
constexpr std::size_t kIdSize = 4;
constexpr std::size_t kCprMaiOffset = 6;
// 12 + 2,048 = 2,060, the offset in the frame where the EDC begins.
constexpr std::size_t kDataEnd = kFrameHeaderSize + kFrameDataSize;

// These masks of the sector information byte share no bit, so the setters can run in any order.
constexpr std::uint8_t kLayerBit = 0x01;
constexpr std::uint8_t kDataTypeBit = 0x02;
constexpr std::uint8_t kReflectivityBit = 0x20;
constexpr std::uint8_t kAreaBits = 0x0C;
constexpr int kAreaShift = 2;

// The IED is a Reed-Solomon parity over GF(2^8) of the field with x^8 + x^4 + x^3 + x^2 + 1, and the
// generator (x + a^0)(x + a^1) = x^2 + 3x + 2.
constexpr unsigned kFieldPolynomial = 0x11D;
constexpr std::uint8_t kGeneratorX1 = 3;
constexpr std::uint8_t kGeneratorX0 = 2;

// Multiplies through logarithms to the base 2, whose first 255 powers give each nonzero value of
// the field once.
struct GaloisField {
    std::array<std::uint8_t, 255> exp{};
    std::array<std::uint8_t, 256> log{};

    constexpr GaloisField() {
        unsigned x = 1;
        for (std::size_t i = 0; i < exp.size(); ++i) {
            exp[i] = static_cast<std::uint8_t>(x);
            log[x] = static_cast<std::uint8_t>(i);
            x <<= 1;
            if (x & 0x100) x ^= kFieldPolynomial;
        }
    }

    constexpr std::uint8_t multiply(std::uint8_t a, std::uint8_t b) const {
        // Zero has no logarithm and log[0] merely stays 0, so a zero factor is answered here.
        // Otherwise the logs add up modulo 255: 2 times 0x80 is exp[1 + 7] = 0x1D.
        if (a == 0 || b == 0) return 0;
        return exp[(log[a] + log[b]) % exp.size()];
    }
};

constexpr GaloisField kField;

// Divides the ID, followed by two zero bytes, by the generator; high and low hold the remainder.
// For the ID 00 00 00 01 the last feedback is 1, which gives 03 02.
std::array<std::uint8_t, 2> IdErrorDetection(std::span<const std::uint8_t, kIdSize> id) {
    std::uint8_t high = 0, low = 0;
    for (const std::uint8_t byte : id) {
        const std::uint8_t feedback = byte ^ high;
        high = low ^ kField.multiply(feedback, kGeneratorX1);
        low = kField.multiply(feedback, kGeneratorX0);
    }
    return {high, low};
}

// The EDC is the remainder of x^32 + x^31 + x^4 + 1, most significant bit first, from 0 and not inverted.
constexpr std::uint32_t kEdcPolynomial = 0x80000011;

// Entry n is the remainder left by byte n alone. For n = 1 the bit reaches the top after seven
// shifts and the eighth brings in the polynomial, so table[1] is 0x80000011.
constexpr std::array<std::uint32_t, 256> MakeEdcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t byte = 0; byte < table.size(); ++byte) {
        std::uint32_t r = byte << 24;
        for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ kEdcPolynomial : r << 1;
        table[byte] = r;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kEdcTable = MakeEdcTable();

// Goes on from an earlier result, so bytes added in several pieces give the same EDC as in one
// run.
std::uint32_t AddToEdc(std::uint32_t edc, std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) edc = (edc << 8) ^ kEdcTable[(edc >> 24) ^ byte];
    return edc;
}

// The scrambler is a 15-bit register with the feedback x^15 + x^4 + 1, shifted eight times a byte. Bits 7-4
// of a frame's sector number choose its initial value, so sixteen consecutive frames share one sequence.
constexpr std::array<std::uint16_t, 16> kInitialValues = {
    0x0001, 0x5500, 0x0002, 0x2A00, 0x0004, 0x5400, 0x0008, 0x2800,
    0x0010, 0x5000, 0x0020, 0x2001, 0x0040, 0x4002, 0x0080, 0x0005,
};

using Sequence = std::array<std::uint8_t, kFrameDataSize>;

// Each byte is the low eight bits of the register before it shifts, so the sequence of 0x0001
// starts 01 00.
Sequence MakeSequence(std::uint16_t value) {
    Sequence sequence{};
    unsigned r = value & 0x7FFF;
    for (std::uint8_t& byte : sequence) {
        byte = static_cast<std::uint8_t>(r);
        for (int shift = 0; shift < 8; ++shift) r = ((r << 1) | (((r >> 14) ^ (r >> 10)) & 1)) & 0x7FFF;
    }
    return sequence;
}

const Sequence& SequenceOf(std::uint32_t sector) {
    // Computed once, on first use, and shared by all the streams.
    static const std::array<Sequence, kInitialValues.size()> sequences = [] {
        std::array<Sequence, kInitialValues.size()> all{};
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = MakeSequence(kInitialValues[i]);
        return all;
    }();
    return sequences[(sector >> 4) & 0xF];
}

}  // namespace

std::uint16_t ScramblerInitialValue(std::uint32_t sector) { return kInitialValues[(sector >> 4) & 0xF]; }

// XOR with the same sequence undoes itself, so a second call with the same value restores the
// sector. Only the low 15 bits of the value count.
void ScrambleSectorBuffer(std::uint16_t value, std::span<std::uint8_t, kFrameDataSize> sector) {
    const Sequence sequence = MakeSequence(value);
    for (std::size_t i = 0; i < sector.size(); ++i) sector[i] ^= sequence[i];
}

get_physical_rt_stream::get_physical_rt_stream(rt_stream* inner)
    : sector_pad_rt_stream(inner, kFrameHeaderSize, kFrameDataSize, kFrameTrailerSize) {}

// Replaces only the bits in the mask; the value must already be shifted into place, as area type 2
// arrives as 0x08.
void get_physical_rt_stream::set_information_bits(std::uint8_t mask, std::uint32_t value) {
    sector_information_ = static_cast<std::uint8_t>((sector_information_ & ~mask) | (value & mask));
}

void get_physical_rt_stream::set_area_type(std::uint32_t value) {
    set_information_bits(kAreaBits, (value & 3) << kAreaShift);
}

void get_physical_rt_stream::set_layer_number(std::uint32_t value) {
    set_information_bits(kLayerBit, value & 1);
}

void get_physical_rt_stream::set_data_type(std::uint32_t value) {
    set_information_bits(kDataTypeBit, (value & 1) << 1);
}

void get_physical_rt_stream::set_reflectivity(std::uint32_t value) {
    set_information_bits(kReflectivityBit, (value & 1) << 5);
}

void get_physical_rt_stream::set_sector_number(std::uint32_t sector) { next_sector_ = sector; }

void get_physical_rt_stream::set_copyright_info(std::span<const std::uint8_t, 6> cpr_mai) {
    std::ranges::copy(cpr_mai, cpr_mai_.begin());
}

transfer get_physical_rt_stream::handle_outgoing_header(const_buffer, std::size_t offset) {
    const buffer frame_header = header();
    // A call that resumes a partly written header sends the rest of the same bytes, without taking
    // another sector number or restarting the EDC.
    if (offset == 0) {
        frame_header[0] = sector_information_;
        StoreBigEndian<std::uint32_t, 3>(&frame_header[1], next_sector_);
        ++next_sector_;
        const auto ied = IdErrorDetection(frame_header.first<kIdSize>());
        std::ranges::copy(ied, frame_header.begin() + kIdSize);
        std::ranges::copy(cpr_mai_, frame_header.begin() + kCprMaiOffset);
        // The EDC covers the IED and CPR_MAI too, so every field must be in place by now.
        edc_ = AddToEdc(0, frame_header);
    }
    return inner().write(frame_header.subspan(offset));
}

transfer get_physical_rt_stream::handle_outgoing_data(const_buffer data) {
    const transfer done = inner().write(data);
    // Only bytes that the inner stream took are added, so bytes offered again after a short write
    // are not counted twice.
    edc_ = AddToEdc(edc_, data.first(std::min(done.count, data.size())));
    return done;
}

transfer get_physical_rt_stream::handle_outgoing_trailer(const_buffer, std::size_t offset) {
    const buffer edc = trailer();
    if (offset == 0) {
        StoreBigEndian(edc.data(), edc_);
    }
    return inner().write(edc.subspan(offset));
}

void sector_scramble_stream::reset() {
    filter_rt_stream::reset();
    frame_offset_ = 0;
    status_ = 0;
}

std::int32_t sector_scramble_stream::set_write_pos(std::int64_t pos) {
    frame_offset_ = static_cast<std::size_t>(pos % static_cast<std::int64_t>(kFrameSize));
    return inner().set_write_pos(pos);
}

std::int32_t sector_scramble_stream::advance_write_pos(std::int64_t delta) {
    const std::int64_t size = kFrameSize;
    frame_offset_ = static_cast<std::size_t>(((frame_offset_ + delta) % size + size) % size);
    return inner().advance_write_pos(delta);
}

transfer sector_scramble_stream::write_at(std::int64_t pos, const_buffer bytes) {
    if (const std::int32_t status = set_write_pos(pos)) return {.status = status};
    return write(bytes);
}

transfer sector_scramble_stream::write(const_buffer bytes) {
    transfer total;
    while (total.count < bytes.size()) {
        const const_buffer rest = bytes.subspan(total.count);
        // Each step stops at the end of its part, so a frame written from offset 0 goes out as 12,
        // 2,048 and 4 bytes. The offset moves by what was taken, so a short step resumes in the
        // same part.
        const transfer step = frame_offset_ < kFrameHeaderSize ? pass_header(rest)
                              : frame_offset_ < kDataEnd       ? scramble_data(rest)
                                                               : pass_trailer(rest);
        total += step;
        frame_offset_ = (frame_offset_ + step.count) % kFrameSize;
        if (!step.ok() || step.count == 0) break;
    }
    status_ = total.status;
    return total;
}

transfer sector_scramble_stream::pass_header(const_buffer rest) {
    const std::size_t count = std::min(kFrameHeaderSize - frame_offset_, rest.size());
    const transfer done = inner().write(rest.first(count));
    // A header may arrive over several writes, so the accepted bytes are gathered and the number
    // is read only once the twelfth is in.
    std::copy_n(rest.begin(), std::min(done.count, count), header_.begin() + frame_offset_);
    if (frame_offset_ + done.count == kFrameHeaderSize)
        sector_ = LoadBigEndian<std::uint32_t, 3>(&header_[1]);
    return done;
}

transfer sector_scramble_stream::scramble_data(const_buffer rest) {
    const std::size_t start = frame_offset_ - kFrameHeaderSize;
    const std::size_t count = std::min(kDataEnd - frame_offset_, rest.size());
    const Sequence& sequence = SequenceOf(sector_);
    // The input is const, so the result goes to a buffer of one frame's main data. Counting from
    // the start of the main data keeps a write that begins midway on the matching part of the
    // sequence.
    for (std::size_t i = 0; i < count; ++i) scrambled_[i] = rest[i] ^ sequence[start + i];
    return inner().write(const_buffer(scrambled_).first(count));
}

transfer sector_scramble_stream::pass_trailer(const_buffer rest) {
    return inner().write(rest.first(std::min(kFrameSize - frame_offset_, rest.size())));
}

transfer sector_scramble_stream::copy_from(rt_stream& source, std::size_t count) {
    // Holds at most sixteen frames, 33,024 bytes. Chunks need not line up with frames, because
    // write keeps the offset between calls.
    std::vector<std::uint8_t> frames(std::min<std::size_t>(count, 16 * kFrameSize));
    transfer total;
    while (total.count < count) {
        const buffer chunk = buffer(frames).first(std::min(frames.size(), count - total.count));
        const transfer got = source.read(chunk);
        // A source that ends early stops the copy with its own status and the count so far.
        if (!got.ok() || got.count == 0) {
            total.status = got.status;
            break;
        }
        const transfer put = write(chunk.first(got.count));
        total += put;
        if (!put.moved_all(got.count)) break;
    }
    status_ = total.status;
    return total;
}
