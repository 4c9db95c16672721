#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// A reader of tapes kept in the SIMH layout (each record between two copies of its 32-bit little-endian
// length, a tape mark as a length of 0) that carry ANSI X3.27 labels, written from those descriptions alone.

/// One record, or a tape mark.
struct TapeRecord {
    bool mark = false;
    std::vector<std::uint8_t> bytes;
};

/// Throws `std::runtime_error` for a file that is not in the layout.
std::vector<TapeRecord> ReadSimhTape(const std::string& path);

/// A labelled file: HDR1 HDR2 mark, the data blocks, mark, EOF1 EOF2 mark.
struct LabelledFile {
    std::string hdr1, hdr2, eof1, eof2;
    std::vector<std::vector<std::uint8_t>> blocks;

    std::string Identifier() const;  ///< HDR1's file identifier, without the blanks after it.
    std::string Sequence() const;    ///< HDR1's file sequence number, 4 digits.
    std::string BlockCount() const;  ///< EOF1's block count, 6 digits.
};

struct LabelledTape {
    std::string volume_label;
    std::vector<LabelledFile> files;
    int marks_after_files = 0;  ///< The tape marks that follow the last file's trailer mark.
};

/// Throws `std::runtime_error` where the tape does not follow the labels' layout.
LabelledTape ReadLabelledTape(const std::vector<TapeRecord>& records);

}  // namespace test
