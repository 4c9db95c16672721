#include "storage/rtstream/huffman_rt_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "core/util/arithmetic.h"
#include "core/util/byte_order.h"
#include "storage/rtstream/exact_transfer.h"

namespace {

constexpr std::uint32_t kWordBits = 32;
constexpr std::uint32_t kKeyTaps = 0x8000'0057;

constexpr std::size_t bytes_of_code(std::uint32_t length) { return DivideRoundingUp(length, 8); }

}  // namespace

std::uint32_t huffman_rt_stream::key_sequence::next() {
    const std::uint32_t feedback = std::popcount(key_ & kKeyTaps) & 1;
    return std::exchange(key_, key_ >> 1 | feedback << (kWordBits - 1));
}

void huffman_rt_stream::init_code_table() {
    for (std::uint32_t byte = 0; byte < codes_.size(); ++byte) codes_[byte] = {byte << (kWordBits - 8), 8};
}

void huffman_rt_stream::load_code_table(std::span<const huffman_code> codes, std::uint8_t first_byte) {
    for (const huffman_code& code : codes) {
        if (code.length > huffman_code::kLongest) throw_bad_huffman_code();
        codes_[first_byte++] = code;
    }
}

std::int32_t huffman_rt_stream::write_code_table() {
    std::vector<std::uint8_t> table;
    for (const huffman_code& code : codes_) {
        std::array<std::uint8_t, kWordSize> bits;
        StoreBigEndian(bits.data(), code.length == 0 ? 0 : code.word >> (kWordBits - code.length));
        table.push_back(static_cast<std::uint8_t>(code.length));
        table.insert(table.end(), bits.end() - bytes_of_code(code.length), bits.end());
    }
    return try_write_exactly(inner_, table);
}

std::int32_t huffman_rt_stream::read_code_table() {
    for (huffman_code& code : codes_) {
        std::uint8_t length = 0;
        if (const std::int32_t status = try_read_exactly(inner_, {&length, 1})) return status;
        if (length == 0 || length > huffman_code::kLongest) throw_bad_huffman_code();

        std::array<std::uint8_t, kWordSize> bits = {};
        const buffer stored = buffer(bits).last(bytes_of_code(length));
        if (const std::int32_t status = try_read_exactly(inner_, stored)) return status;
        code = {LoadBigEndian<std::uint32_t>(bits.data()) << (kWordBits - length), length};
    }
    return 0;
}

rt_stream::transfer huffman_rt_stream::read(buffer bytes) {
    if (!decoder_) decoder_.emplace(codes_);
    for (std::size_t done = 0; done < bytes.size();) {
        if (unread_.empty()) decode_block();
        const std::size_t count = std::min(bytes.size() - done, unread_.size());
        std::memcpy(bytes.data() + done, unread_.data(), count);
        unread_ = unread_.subspan(count);
        done += count;
    }
    return {bytes.size()};
}

void huffman_rt_stream::decode_block() {
    block words;
    const transfer got = inner_.read(words);
    if (got.count < kWordSize) throw_if_stream_failed(got.ok() ? kEndOfData : got.status);

    std::uint8_t* end = decoded_.data();
    for (std::size_t at = 0; at + kWordSize <= got.count; at += kWordSize) {
        end = decoder_->decode(LoadBigEndian<std::uint32_t>(&words[at]) - read_keys_.next(), end);
    }
    unread_ = buffer(decoded_.data(), end);
}

rt_stream::transfer huffman_rt_stream::write(const_buffer bytes) {
    for (const std::uint8_t byte : bytes) {
        const huffman_code& code = codes_[byte];
        pending_bits_ |= std::uint64_t{code.word} << (kWordBits - pending_count_);
        pending_count_ += code.length;
        if (pending_count_ >= kWordBits) {
            pending_count_ -= kWordBits;
            put_pending_word();
        }
    }
    return {bytes.size()};
}

std::int32_t huffman_rt_stream::flush() {
    if (std::exchange(pending_count_, 0) > 0) put_pending_word();
    if (coded_size_ > 0) write_block();
    return 0;
}

void huffman_rt_stream::put_pending_word() {
    const auto word = static_cast<std::uint32_t>(pending_bits_ >> kWordBits);
    pending_bits_ <<= kWordBits;
    StoreBigEndian(&coded_[coded_size_], word + write_keys_.next());
    coded_size_ += kWordSize;
    if (coded_size_ == coded_.size()) write_block();
}

void huffman_rt_stream::write_block() {
    write_exactly(inner_, const_buffer(coded_).first(std::exchange(coded_size_, 0)));
}
