/*
 * Reads a disc's menus back and judges whether their labels can be read. A cell's sectors are cut
 * out of the menu VOB, its streams are separated by the VOB checker, and its first subpicture unit
 * is decoded here, while ffmpeg decodes the picture with and without that subpicture. The
 * resulting pages are then composed again for each button state, and the letters found in the bare
 * still are measured in the composed picture. Malformed data throws on the way; only the final
 * label check reports through test expectations. Pictures are taken to be 720 pixels wide
 * throughout.
 */
#include "support/menu_cells.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gmock/gmock.h>

#include "model/menus/model/menu_editor.h"
#include "support/dvd_readers.h"
#include "support/shell.h"
#include "support/vob_checker.h"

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

// Reads two bytes, high byte first, and throws when they would pass the end of the bytes given.
std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (at + 2 > bytes.size()) throw std::runtime_error("the subpicture unit ends early");
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

/// Reads the nibbles of one field's lines.
class NibbleReader {
public:
    // The position counts nibbles, two to a byte: byte offset 5 starts at nibble 10.
    NibbleReader(std::span<const std::uint8_t> bytes, std::size_t offset)
        : bytes_(bytes), nibble_(offset * 2) {}

    // An even position is the high half of its byte, which comes first.
    unsigned Next() {
        const std::size_t byte = nibble_ / 2;
        if (byte >= bytes_.size()) throw std::runtime_error("a subpicture line runs past the unit");
        const unsigned value = nibble_ % 2 == 0 ? bytes_[byte] >> 4 : bytes_[byte] & 0x0F;
        ++nibble_;
        return value;
    }
    // Moves an odd position on by one and leaves an even one, as each line starts on a whole byte.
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
        // A code grows by a nibble while its value is too small for its length. 0xB stands alone:
        // 2 pixels of value 3. 0x1 is below 0x4, so it takes another nibble: 0x14 is 5 pixels of
        // value 0. Four nibbles, 0x0002, leave a count of 0 and fill the line with value 2.
        for (unsigned limit = 0x4; code < limit && limit <= 0x40; limit <<= 2)
            code = code << 4 | reader.Next();
        const std::uint8_t value = code & 3;
        const int count =
            code >> 2 == 0 ? width - static_cast<int>(line.size()) : static_cast<int>(code >> 2);
        // Every run adds at least one pixel, so the loop ends; one that is too long is an error
        // here and is not cut, since the reader would be out of step with the data.
        if (static_cast<int>(line.size()) + count > width)
            throw std::runtime_error("a run passes the line's end");
        line.insert(line.end(), count, value);
    }
    reader.AlignToByte();
    return line;
}

}  // namespace

// The 0.5 makes the conversion to int round, and the clamp comes before it, so results outside 0
// to 255 cannot wrap. For 0x00EB8080 luma 235 gives 1.164 × 219 = 254.9 and no chroma, so white:
// 255, 255, 255.
std::array<int, 3> StudioRGB(std::uint32_t entry) {
    const double y = 1.164 * ((entry >> 16 & 0xFF) - 16.0);
    const double cr = (entry >> 8 & 0xFF) - 128.0;
    const double cb = (entry & 0xFF) - 128.0;
    const auto clamped = [](double value) { return static_cast<int>(std::clamp(value + 0.5, 0.0, 255.0)); };
    return {clamped(y + 1.596 * cr), clamped(y - 0.813 * cr - 0.391 * cb), clamped(y + 2.018 * cb)};
}

Bytes MenuCellBytes(const std::string& disc, int title_set, int pgc, int cell) {
    // The handles are closed in reverse order of their making, so the IFO and the VOB file go
    // before the reader they were opened from.
    const std::unique_ptr<dvd_reader_t, decltype(&DVDClose)> reader(DVDOpen(disc.c_str()), DVDClose);
    if (!reader) throw std::runtime_error("libdvdread cannot open " + disc);
    const std::unique_ptr<ifo_handle_t, decltype(&ifoClose)> ifo(ifoOpen(reader.get(), title_set), ifoClose);
    if (!ifo) throw std::runtime_error("libdvdread cannot read the information file");
    const pgci_ut_t* units = ifo->pgci_ut;
    if (units == nullptr || units->nr_of_lus == 0) throw std::runtime_error("no menus");
    // The first language unit is used, without a look at its language code. Program chains and
    // cells count from 1, the arrays from 0.
    const pgcit_t* chains = units->lu[0].pgcit;
    if (pgc < 1 || pgc > chains->nr_of_pgci_srp) throw std::runtime_error("no such menu");
    const pgc_t* chain = chains->pgci_srp[pgc - 1].pgc;
    if (cell < 1 || cell > chain->nr_of_cells) throw std::runtime_error("no such cell");
    const cell_playback_t& played = chain->cell_playback[cell - 1];

    const std::unique_ptr<dvd_file_t, decltype(&DVDCloseFile)> vob(
        DVDOpenFile(reader.get(), title_set, DVD_READ_MENU_VOBS), DVDCloseFile);
    if (!vob) throw std::runtime_error("no menu VOB");
    // Both sector numbers belong to the cell, hence the 1: sectors 10 to 14 are 5 sectors of 2048
    // bytes.
    const std::size_t sectors = played.last_sector - played.first_sector + 1;
    Bytes bytes(sectors * DVD_VIDEO_LB_LEN);
    if (DVDReadBlocks(vob.get(), static_cast<int>(played.first_sector), sectors, bytes.data()) !=
        static_cast<ssize_t>(sectors))
        throw std::runtime_error("the menu VOB is short");
    return bytes;
}

// Walks the chain of control sequences first, as these give the area and the offsets of the pixel
// data, and only then decodes the lines. A value set in more than one sequence keeps the last.
SubpictureUnit ParseSubpictureUnit(std::span<const std::uint8_t> unit) {
    SubpictureUnit parsed;
    const std::size_t size = Word(unit, 0);
    if (size > unit.size()) throw std::runtime_error("the subpicture unit is shorter than it says");
    // The caller may pass more than one unit's bytes; from here on, every bounds check works
    // against the unit's own size.
    unit = unit.first(size);

    std::size_t top_field = 0;
    std::size_t bottom_field = 0;
    // Bytes 2 and 3 point to the first control sequence. Each sequence opens with two bytes of
    // delay, which are not used here, and two with the offset of the next; its commands follow
    // from byte 4.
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
                    // Each axis packs two 12-bit ends into three bytes: 00 02 CF gives 0x0002CF,
                    // so left is 0 and right is 0x2CF, 719, a width of 720.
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
                // The length of an unknown command's arguments is unknown too, so the next command
                // could not be found.
                default: throw std::runtime_error("an unknown display command");
            }
        }
        // The last sequence names itself as the next.
        if (next == sequence) break;
        sequence = next;
    }

    const int width = parsed.right - parsed.left + 1;
    const int height = parsed.bottom - parsed.top + 1;
    // Offset 0 holds the unit's size, so a top field of 0 means that no line offsets were set.
    if (width < 1 || height < 1 || top_field == 0) throw std::runtime_error("no picture");
    // Even rows, counted from the top of the area, come from the first field and odd rows from the
    // second. Each reader keeps its place between rows, so the rows must be decoded in order.
    NibbleReader fields[] = {{unit, top_field}, {unit, bottom_field}};
    for (int row = 0; row < height; ++row) parsed.rows.push_back(DecodeLine(fields[row % 2], width));
    return parsed;
}

namespace {

/// The first picture of the cell, with the subpicture stream of that id laid over it by ffmpeg in the IFO's
/// colours, or with none for 0. The overlay mixes in RGB, each pixel of the subpicture in its own colour, as
/// a player lays it: ffmpeg's default mixes in the video's 4:2:0 samples, and so scales the subpicture's
/// colour and alpha down to a chroma sample for every four pixels, which shows colours that the palette
/// lacks along a shape's edges and across thin shapes.
Bytes Frame(const std::string& disc, const std::string& cell, int subpicture, const std::string& out) {
    // The palette option applies to the input named after it, so it stands before -i. The stream
    // is picked by its id, not by its index.
    OutputOf("ffmpeg -v error -y " +
             (subpicture != 0
                  ? "-ifo_palette " + Quoted(disc + "/VIDEO_TS/VTS_01_0.IFO") + " -i " + Quoted(cell) +
                        " -filter_complex '[0:v][0:i:" + std::to_string(subpicture) + "]overlay=format=rgb'"
                  : "-i " + Quoted(cell) + " -map 0:v") +
             " -frames:v 1 -f rawvideo -pix_fmt rgb24 " + Quoted(out));
    return ReadFile(out);
}

}  // namespace

std::vector<MenuPage> MenuPages(const std::string& disc, const std::string& scratch) {
    const std::string cell = scratch + "/cell.vob";
    const std::string out = scratch + "/frame.rgb";
    DVDReader reader(disc);
    const ifo_handle_t& ifo = reader.Open(1);
    const bool wide = ifo.vtsi_mat->vtsm_video_attr.display_aspect_ratio == 3;
    const pgcit_t& menus = *ifo.pgci_ut->lu[0].pgcit;
    std::vector<MenuPage> pages;
    for (int menu = 1; menu <= menus.nr_of_pgci_srp; ++menu) {
        const Bytes bytes = MenuCellBytes(disc, 1, menu);
        const vob::VOBSet set = vob::Check(bytes);
        const vob::VOB& vob = set.vobs.begin()->second;
        // Each display shape has a byte of its own in the control word, whose low five bits are
        // the stream number. For 0x80010000 a wide menu takes 1, from bits 16 to 20, and any other
        // takes 0, from bits 24 to 28.
        const std::uint32_t control = menus.pgci_srp[menu - 1].pgc->subp_control[0];
        const int id = vob::kSubpicture + static_cast<int>(control >> (wide ? 16 : 24) & 0x1F);
        const auto spu = vob.streams.find(id);
        // Menus without buttons or without that stream are left out, so a page's index need not be
        // its menu's number less one.
        if (spu == vob.streams.end() || vob.vobus.front().pci.hli.hl_gi.btn_ns == 0) continue;
        WriteFile(cell, bytes);
        // Both frames go through one output file, which is harmless because each call reads it
        // back before it returns. The unit is given as all data from its start on; the parser cuts
        // it to its size.
        MenuPage& page = pages.emplace_back(
            Frame(disc, cell, 0, out), Frame(disc, cell, id, out),
            ParseSubpictureUnit(std::span(spu->second.data).subspan(spu->second.units.at(0).begin)),
            vob.vobus.front().pci.hli);
        const pgc_t& pgc = *menus.pgci_srp[menu - 1].pgc;
        for (std::size_t entry = 0; entry < page.palette.size(); ++entry)
            page.palette[entry] = pgc.palette[entry];
    }
    return pages;
}

// The right and bottom ends are scaled from the sums, then cut to whole pixels: x 0.25 with width
// 0.5 gives 180 to 540.
Box ItemBox(const MenuCore::MenuItemEditor& item, int lines) {
    const PiDRect bounds = item.GetNormalisedBounds();
    return {static_cast<int>(bounds.x * 720), static_cast<int>(bounds.y * lines),
            static_cast<int>((bounds.x + bounds.width) * 720),
            static_cast<int>((bounds.y + bounds.height) * lines)};
}

Bytes Shown(const MenuPage& page, ButtonState state) {
    Bytes shown = page.still;
    const SubpictureUnit& unit = page.unit;
    // Colour numbers in the upper half, contrasts in the lower, each pixel value's nibble at 4 × value.
    const std::uint32_t normal = std::uint32_t{unit.colors} << 16 | unit.contrasts;
    for (std::size_t row = 0; row < unit.rows.size(); ++row) {
        const std::size_t y = unit.top + row;
        for (std::size_t column = 0; column < unit.rows[row].size(); ++column) {
            const std::size_t x = unit.left + column;
            std::uint32_t colours = normal;
            // Rectangles include both ends. Where buttons overlap, the last one counts; a button
            // with colour number 0 changes nothing, and outside every button the unit's own
            // colours stay.
            for (int n = 0; state != ButtonState::Normal && n < page.highlight.hl_gi.btn_ns; ++n) {
                const btni_t& button = page.highlight.btnit[n];
                if (button.btn_coln == 0 || x < button.x_start || x > button.x_end || y < button.y_start ||
                    y > button.y_end)
                    continue;
                colours =
                    page.highlight.btn_colit.btn_coli[button.btn_coln - 1][state == ButtonState::Activated];
            }
            // Pixel value 1 takes its contrast from bits 4 to 7 and its colour number from bits 20
            // to 23.
            const unsigned kind = 4 * unit.rows[row][column];
            const int contrast = static_cast<int>(colours >> kind & 0xF);
            const std::array<int, 3> colour = StudioRGB(page.palette[colours >> (16 + kind) & 0xF]);
            for (std::size_t c = 0; c < 3; ++c) {
                std::uint8_t& at = shown[(y * 720 + x) * 3 + c];
                // Contrast runs from 0, which leaves the still, to 15, which covers it; the 7
                // rounds to nearest. Colour 255 at contrast 5 over 0 gives 1282 / 15 = 85.
                at = static_cast<std::uint8_t>((colour[c] * contrast + at * (15 - contrast) + 7) / 15);
            }
        }
    }
    return shown;
}

std::pair<double, std::size_t> Legibility(const Bytes& still, const Bytes& picture, const Box& box) {
    const auto pixel = [](const Bytes& bytes, std::size_t at) {
        return std::array<int, 3>{bytes[3 * at], bytes[3 * at + 1], bytes[3 * at + 2]};
    };
    const auto median = [&](const Bytes& bytes, const std::vector<std::size_t>& at) {
        std::array<int, 3> middle{};
        for (std::size_t c = 0; c < 3; ++c) {
            std::vector<int> values;
            for (const std::size_t each : at) values.push_back(bytes[3 * each + c]);
            // Each channel has a median of its own; of an even number of values it is the upper
            // middle one.
            std::ranges::nth_element(values, values.begin() + static_cast<long>(values.size() / 2));
            middle[c] = values[values.size() / 2];
        }
        return middle;
    };
    const auto differs = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
    };
    std::vector<std::size_t> all;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) all.push_back(static_cast<std::size_t>(y) * 720 + x);
    if (all.empty()) return {0, 0};
    // The median is the ground's colour only while letters fill less than half of the box, so a
    // box should not be drawn too tightly.
    const std::array<int, 3> ground = median(still, all);
    std::vector<std::size_t> letters;
    std::vector<std::size_t> rest;
    // Letters are chosen in the still, not in the picture, so that a highlight cannot change which
    // pixels are measured. Over a ground of 20, 20, 20 a pixel of 20, 80, 20 differs by 60 and is
    // a letter.
    for (const std::size_t at : all) (differs(pixel(still, at), ground) > 48 ? letters : rest).push_back(at);
    // The median and the mean below both need at least one pixel.
    if (letters.empty() || rest.empty()) return {0, letters.size()};
    // The ground is measured again in the picture, because the subpicture may have coloured it.
    const std::array<int, 3> shown_ground = median(picture, rest);
    double sum = 0;
    for (const std::size_t at : letters) sum += differs(pixel(picture, at), shown_ground);
    return {sum / static_cast<double>(letters.size()), letters.size()};
}

void ExpectLabelsRead(const MenuPage& page, const std::vector<Box>& labels) {
    for (const ButtonState state : {ButtonState::Normal, ButtonState::Selected, ButtonState::Activated}) {
        const Bytes shown = Shown(page, state);
        for (const Box& label : labels) {
            const auto [legibility, letters] = Legibility(page.still, shown, label);
            // The expectations do not stop the loops, so one run reports every label and state
            // that fails; the trace tells them apart, with states as 0, 1 and 2 in the order of
            // the enum.
            SCOPED_TRACE("state " + std::to_string(static_cast<int>(state)) + ", the label at " +
                         std::to_string(label.left) + ", " + std::to_string(label.top));
            EXPECT_GT(letters, 20u);
            EXPECT_GE(legibility, 48);
        }
    }
}

}  // namespace test
