#pragma once

#include <array>
#include <optional>

#include "core/util/ref_ptr.h"
#include "storage/rtstream/huffman_code.h"
#include "storage/rtstream/rt_stream.h"

/// Codes bytes with a prefix code, packs the codes into 32-bit words, adds a key to each word and passes the
/// words on big-endian; or does the reverse. Set or read the code table before the first transfer.
///
/// Unlike other stages this one throws when the inner stream fails or ends. Its destructor does not flush.
class huffman_rt_stream : public rt_stream {
public:
    explicit huffman_rt_stream(rt_stream* inner) : inner_(*inner) {}
    explicit huffman_rt_stream(ref_ptr<rt_stream> inner)
        : owned_inner_(std::move(inner)), inner_(*owned_inner_) {}

    /// Makes each byte its own code.
    void init_code_table();
    /// Sets the codes of the bytes from `first_byte` on, wrapping after 255.
    void load_code_table(std::span<const huffman_code> codes, std::uint8_t first_byte = 0);

    // The table goes to and from the inner stream uncoded: for each byte value a length, then the code in as
    // many bytes as it needs. Both answer a status.
    std::int32_t write_code_table();
    std::int32_t read_code_table();

    std::int32_t get_status() override { return 0; }
    transfer read(buffer bytes) override;
    transfer write(const_buffer bytes) override;
    /// Pads the last word with zeros, and writes all words to the inner stream.
    std::int32_t flush() override;

private:
    /// A shift register that gives each word its key. It is a constant of the file format, not a secret.
    class key_sequence {
    public:
        std::uint32_t next();

    private:
        std::uint32_t key_ = 0x5DEDD0CA;
    };

    static constexpr std::size_t kWordSize = 4;
    static constexpr std::size_t kWordsPerBlock = 256;
    using block = std::array<std::uint8_t, kWordsPerBlock * kWordSize>;

    void put_pending_word();
    void write_block();
    void decode_block();

    ref_ptr<rt_stream> owned_inner_;
    rt_stream& inner_;
    huffman_code_table codes_;

    key_sequence write_keys_;
    std::uint64_t pending_bits_ = 0;  // From the top bit down.
    std::uint32_t pending_count_ = 0;
    block coded_ = {};
    std::size_t coded_size_ = 0;

    key_sequence read_keys_;
    std::optional<huffman_decoder> decoder_;
    std::array<std::uint8_t, kWordsPerBlock* huffman_decoder::kMostBytesPerWord> decoded_ = {};
    const_buffer unread_;
};
