/*
 * Turns a tape file into records and tape marks, then sorts those into a volume label and labelled
 * files. ReadSimhTape knows only the framing by lengths, and ReadLabelledTape only the order of
 * labels, marks and blocks, so its input can also be built by hand. Both move a single position
 * forward and throw at the first thing that does not fit, so no partial result is returned.
 */
#include "support/ansi_tape.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test {
namespace {

std::uint32_t Little32(const std::vector<char>& bytes, std::size_t at) {
    if (at + 4 > bytes.size()) throw std::runtime_error("tape file ends inside a length");
    std::uint32_t value = 0;
    // Starts at the highest byte: 2C 01 00 00 gives 300. The cast keeps bytes from 80 up from
    // turning negative where char is signed.
    for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<std::uint8_t>(bytes[at + k]);
    return value;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

std::vector<TapeRecord> ReadSimhTape(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<TapeRecord> records;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::uint32_t length = Little32(bytes, at);
        at += 4;
        // A mark is a single length with no second copy, so only 4 bytes are passed over.
        if (length == 0) {
            records.push_back({.mark = true});
            continue;
        }
        // Checked before copying, so a damaged length cannot reach past the buffer. An 80-byte
        // record takes 88 bytes in all.
        if (at + length + 4 > bytes.size()) throw std::runtime_error("tape file ends inside a record");
        TapeRecord record;
        record.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        if (Little32(bytes, at) != length) throw std::runtime_error("record lengths differ");
        at += 4;
        records.push_back(std::move(record));
    }
    return records;
}

// These offsets rely on the 80-character labels that ReadLabelledTape ensures; on an empty label
// substr throws std::out_of_range.
std::string LabelledFile::Identifier() const { return Trimmed(hdr1.substr(4, 17)); }
std::string LabelledFile::Sequence() const { return hdr1.substr(31, 4); }
std::string LabelledFile::BlockCount() const { return eof1.substr(54, 6); }

LabelledTape ReadLabelledTape(const std::vector<TapeRecord>& records) {
    std::size_t at = 0;
    // Moves on only after a match, so a failure leaves the position at the offending record.
    const auto label = [&](const char* kind) {
        if (at >= records.size() || records[at].mark || records[at].bytes.size() != 80)
            throw std::runtime_error(std::string("no ") + kind + " label");
        std::string text(records[at].bytes.begin(), records[at].bytes.end());
        if (text.compare(0, 4, kind) != 0) throw std::runtime_error(std::string("no ") + kind + " label");
        ++at;
        return text;
    };
    const auto mark = [&] {
        if (at >= records.size() || !records[at].mark) throw std::runtime_error("no tape mark");
        ++at;
    };

    LabelledTape tape;
    tape.volume_label = label("VOL1");
    // A mark where HDR1 would stand ends the files. A file without data has two marks in a row
    // after HDR2 and gets no blocks.
    while (at < records.size() && !records[at].mark) {
        LabelledFile file;
        file.hdr1 = label("HDR1");
        file.hdr2 = label("HDR2");
        mark();
        while (at < records.size() && !records[at].mark) file.blocks.push_back(records[at++].bytes);
        mark();
        file.eof1 = label("EOF1");
        file.eof2 = label("EOF2");
        mark();
        tape.files.push_back(std::move(file));
    }
    // The last file's own trailer mark is already consumed, so a tape closed by two marks counts 1
    // here.
    for (; at < records.size(); ++at) {
        if (!records[at].mark) throw std::runtime_error("a record after the closing marks");
        ++tape.marks_after_files;
    }
    return tape;
}

}  // namespace test
