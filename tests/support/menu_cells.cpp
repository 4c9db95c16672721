#include "support/menu_cells.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

namespace test {
namespace {

// The commands of a subpicture's display control sequences, with the bytes of their arguments.
constexpr std::uint8_t kForcedStart = 0x00;
constexpr std::uint8_t kStart = 0x01;
constexpr std::uint8_t kStop = 0x02;
constexpr std::uint8_t kSetColor = 0x03;
constexpr std::uint8_t kSetContrast = 0x04;
constexpr std::uint8_t kSetArea = 0x05;
constexpr std::uint8_t kSetLineOffsets = 0x06;
constexpr std::uint8_t kEnd = 0xFF;

std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (at + 2 > bytes.size()) throw std::runtime_error("the subpicture unit ends early");
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

/// Reads the nibbles of one field's lines.
class NibbleReader {
public:
    NibbleReader(std::span<const std::uint8_t> bytes, std::size_t offset)
        : bytes_(bytes), nibble_(offset * 2) {}

    unsigned Next() {
        const std::size_t byte = nibble_ / 2;
        if (byte >= bytes_.size()) throw std::runtime_error("a subpicture line runs past the unit");
        const unsigned value = nibble_ % 2 == 0 ? bytes_[byte] >> 4 : bytes_[byte] & 0x0F;
        ++nibble_;
        return value;
    }
    void AlignToByte() { nibble_ += nibble_ % 2; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t nibble_;
};

/// A run: 4, 8, 12 or 16 bits, the count in all but the last two, which are the pixel value. A count of 0
/// in 16 bits runs to the end of the line.
std::vector<std::uint8_t> DecodeLine(NibbleReader& reader, int width) {
    std::vector<std::uint8_t> line;
    while (static_cast<int>(line.size()) < width) {
        unsigned code = reader.Next();
        for (unsigned limit = 0x4; code < limit && limit <= 0x40; limit <<= 2)
            code = code << 4 | reader.Next();
        const std::uint8_t value = code & 3;
        const int count =
            code >> 2 == 0 ? width - static_cast<int>(line.size()) : static_cast<int>(code >> 2);
        if (static_cast<int>(line.size()) + count > width)
            throw std::runtime_error("a run passes the line's end");
        line.insert(line.end(), count, value);
    }
    reader.AlignToByte();
    return line;
}

}  // namespace

std::array<int, 3> StudioRGB(std::uint32_t entry) {
    const double y = 1.164 * ((entry >> 16 & 0xFF) - 16.0);
    const double cr = (entry >> 8 & 0xFF) - 128.0;
    const double cb = (entry & 0xFF) - 128.0;
    const auto clamped = [](double value) { return static_cast<int>(std::clamp(value + 0.5, 0.0, 255.0)); };
    return {clamped(y + 1.596 * cr), clamped(y - 0.813 * cr - 0.391 * cb), clamped(y + 2.018 * cb)};
}

Bytes MenuCellBytes(const std::string& disc, int title_set, int pgc, int cell) {
    const std::unique_ptr<dvd_reader_t, decltype(&DVDClose)> reader(DVDOpen(disc.c_str()), DVDClose);
    if (!reader) throw std::runtime_error("libdvdread cannot open " + disc);
    const std::unique_ptr<ifo_handle_t, decltype(&ifoClose)> ifo(ifoOpen(reader.get(), title_set), ifoClose);
    if (!ifo) throw std::runtime_error("libdvdread cannot read the information file");
    const pgci_ut_t* units = ifo->pgci_ut;
    if (units == nullptr || units->nr_of_lus == 0) throw std::runtime_error("no menus");
    const pgcit_t* chains = units->lu[0].pgcit;
    if (pgc < 1 || pgc > chains->nr_of_pgci_srp) throw std::runtime_error("no such menu");
    const pgc_t* chain = chains->pgci_srp[pgc - 1].pgc;
    if (cell < 1 || cell > chain->nr_of_cells) throw std::runtime_error("no such cell");
    const cell_playback_t& played = chain->cell_playback[cell - 1];

    const std::unique_ptr<dvd_file_t, decltype(&DVDCloseFile)> vob(
        DVDOpenFile(reader.get(), title_set, DVD_READ_MENU_VOBS), DVDCloseFile);
    if (!vob) throw std::runtime_error("no menu VOB");
    const std::size_t sectors = played.last_sector - played.first_sector + 1;
    Bytes bytes(sectors * DVD_VIDEO_LB_LEN);
    if (DVDReadBlocks(vob.get(), static_cast<int>(played.first_sector), sectors, bytes.data()) !=
        static_cast<ssize_t>(sectors))
        throw std::runtime_error("the menu VOB is short");
    return bytes;
}

SubpictureUnit ParseSubpictureUnit(std::span<const std::uint8_t> unit) {
    SubpictureUnit parsed;
    const std::size_t size = Word(unit, 0);
    if (size > unit.size()) throw std::runtime_error("the subpicture unit is shorter than it says");
    unit = unit.first(size);

    std::size_t top_field = 0;
    std::size_t bottom_field = 0;
    for (std::size_t sequence = Word(unit, 2);;) {
        const std::size_t next = Word(unit, sequence + 2);
        for (std::size_t at = sequence + 4;;) {
            if (at >= unit.size()) throw std::runtime_error("a control sequence has no end");
            const std::uint8_t command = unit[at++];
            if (command == kEnd) break;
            switch (command) {
                case kForcedStart: parsed.forced = true; break;
                case kStart:
                case kStop: break;
                case kSetColor:
                    parsed.colors = Word(unit, at);
                    at += 2;
                    break;
                case kSetContrast:
                    parsed.contrasts = Word(unit, at);
                    at += 2;
                    break;
                case kSetArea: {
                    const std::uint32_t x = static_cast<std::uint32_t>(Word(unit, at)) << 8 | unit[at + 2];
                    const std::uint32_t y =
                        static_cast<std::uint32_t>(Word(unit, at + 3)) << 8 | unit[at + 5];
                    parsed.left = static_cast<int>(x >> 12);
                    parsed.right = static_cast<int>(x & 0xFFF);
                    parsed.top = static_cast<int>(y >> 12);
                    parsed.bottom = static_cast<int>(y & 0xFFF);
                    at += 6;
                    break;
                }
                case kSetLineOffsets:
                    top_field = Word(unit, at);
                    bottom_field = Word(unit, at + 2);
                    at += 4;
                    break;
                default: throw std::runtime_error("an unknown display command");
            }
        }
        if (next == sequence) break;
        sequence = next;
    }

    const int width = parsed.right - parsed.left + 1;
    const int height = parsed.bottom - parsed.top + 1;
    if (width < 1 || height < 1 || top_field == 0) throw std::runtime_error("no picture");
    NibbleReader fields[] = {{unit, top_field}, {unit, bottom_field}};
    for (int row = 0; row < height; ++row) parsed.rows.push_back(DecodeLine(fields[row % 2], width));
    return parsed;
}

}  // namespace test
