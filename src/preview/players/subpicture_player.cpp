/*
 * Reads DVD subpicture units and shows them at their times. Queue turns pieces into entries and
 * appends file-backed units to the feed; Fill moves bytes from the feed to the ring, and
 * WinSPUPlayer::Update takes the next unit from there, or makes one from a menu or a session's
 * stream. The unit becomes a state object whose Update tells when the overlay has changed, and
 * Render then hands it to the decoder. Nothing marks the units off from each other in the feed, so
 * the ring must be read in queue order and by the entries' byte counts.
 */
#include "preview/players/subpicture_player.h"

#include <algorithm>

#include "core/errors/preview_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/frame_sizes.h"
#include "decoders/av_decoders.h"
#include "macros/menus/compiler/menu_compiler.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/estreams/au_info.h"
#include "sessions/estreams/subpicture/run_length.h"

namespace {

enum Command : std::uint8_t {
    FSTA_DSP = 0x00,
    STA_DSP = 0x01,
    STP_DSP = 0x02,
    SET_COLOR = 0x03,
    SET_CONTR = 0x04,
    SET_DAREA = 0x05,
    SET_DSPXA = 0x06,
    CHG_COLCON = 0x07,
    CMD_END = 0xFF,
};

// Indexed by command code, for FSTA_DSP to SET_DSPXA; each length counts the code byte itself.
constexpr std::size_t kCommandLength[] = {1, 1, 1, 3, 3, 7, 5};
constexpr std::int64_t kWholeFile = 2'147'483'647;

// Big-endian: the bytes 0x01 0x2C give 300. There is no bounds check, so the caller must know that
// `at + 1` lies within the bytes.
std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

[[noreturn]] void Fail(std::string_view text) { QK_X::ThrowDVDErr(-1, text); }

void ThrowIfStreamError(std::int32_t status) {
    if (status != 0) QK_X::ThrowDVDErr(status);
}

}  // namespace

SPUStateES::SPUStateES(std::span<const std::uint8_t> unit, WinPIPixmap& pixmap, double start, bool ntsc)
    : SPUState(pixmap), unit_(unit), start_(start) {
    // The first four bytes hold the unit's size and the offset of its first sequence. A shorter
    // unit leaves the table empty, so the state is inactive from the start.
    if (unit.size() < 4) return;
    const std::size_t size = std::min<std::size_t>(Word(unit, 0), unit.size());
    // Both come to 1024 / 90000 s, about 11.38 ms, worked out from the frame time of each
    // standard. A delay of 88 is thus about 1.001 s.
    const double delay_unit = ntsc ? (1 / 29.97000002997) / 3003 * 1024 : (1.0 / 25) / 225 * 64;
    std::size_t offset = Word(unit, 2);
    while (offset + 4 <= size) {
        SP_DCSQ sequence;
        sequence.delay = Word(unit, offset);
        sequence.start = sequence.delay * delay_unit;
        const std::size_t next = Word(unit, offset + 2);
        for (std::size_t at = offset + 4; at < size && unit[at] != CMD_END;) {
            const std::uint8_t code = unit[at];
            std::size_t length = 0;
            if (code < std::size(kCommandLength)) {
                length = kCommandLength[code];
            } else if (code == CHG_COLCON && at + 2 < size) {
                length = Word(unit, at + 1);
            }
            // An unknown code or a command that runs past the unit ends this sequence only. The
            // commands found before it are kept, and Execute can read their operands without
            // checking.
            if (length == 0 || at + length > size) break;
            sequence.commands.push_back(at);
            at += length;
        }
        table_.sequences.push_back(std::move(sequence));
        // The last sequence points at itself. Demanding a greater offset stops there, and also
        // keeps a link that points back from looping for ever.
        if (next <= offset) break;
        offset = next;
    }
}

// Runs one sequence a call at most, so sequences that are overdue together take as many calls to
// catch up.
bool SPUStateES::Update(double time) {
    if (next_ >= table_.sequences.size()) return false;
    const SP_DCSQ& sequence = table_.sequences[next_];
    if (start_ + sequence.start > time) return false;
    Execute(sequence);
    // Decoded after the commands, not during them, because the area and the field offsets may come
    // in any order within a sequence.
    if (displayed) Decode();
    ++next_;
    return true;
}

void SPUStateES::Execute(const SP_DCSQ& sequence) {
    for (const std::size_t at : sequence.commands) {
        const auto b = [&](std::size_t i) { return unit_[at + i]; };
        switch (b(0)) {
            case FSTA_DSP: forced = displayed = true; break;
            case STA_DSP:
                displayed = true;
                forced = false;
                break;
            case STP_DSP: displayed = forced = false; break;
            case SET_COLOR: colour = Word(unit_, at + 1); break;
            case SET_CONTR: contrast = Word(unit_, at + 1); break;
            case SET_DAREA:
                // Coordinates are packed in pairs across three bytes. 0x00 0x02 0xCF gives a start
                // of 0 and an end of 2 * 256 + 207 + 1 = 720; for the lines, 0x00 0x01 0xDF gives
                // 0 and 480.
                x_start = static_cast<std::uint16_t>((b(1) & 0x3F) * 16 + (b(2) >> 4));
                x_end = static_cast<std::uint16_t>((b(2) & 3) * 256 + b(3) + 1);
                y_start = static_cast<std::uint16_t>(b(4) * 16 + (b(5) >> 4));
                y_end = static_cast<std::uint16_t>((b(5) & 3) * 256 + b(6) + 1);
                break;
            case SET_DSPXA:
                // Byte offsets within the unit at which the run-length data of each field begins.
                top_field_ = Word(unit_, at + 1);
                bottom_field_ = Word(unit_, at + 3);
                break;
            default: break;
        }
    }
}

void SPUStateES::Decode() {
    // An empty or inverted area, or a field outside the unit, shows nothing.
    const std::size_t size = std::min<std::size_t>(Word(unit_, 0), unit_.size());
    if (x_end <= x_start || y_end <= y_start || top_field_ >= size || bottom_field_ >= size) {
        displayed = false;
        return;
    }
    const std::int32_t width = x_end - x_start, height = y_end - y_start;
    if (pixmap_.GetWidth() != width || pixmap_.GetHeight() != height || pixmap_.GetDepth() != 8)
        pixmap_.Allocate(width, height, 8, 4);
    DecodeSubpictureRLE(pixmap_, unit_.first(size), top_field_, bottom_field_);
}

SPUPlayer::SPUPlayer(std::span<std::uint8_t> buffer) : ring_(buffer) {}

SPUStateMC::SPUStateMC(const Deduva::MenuCompiler& compiler, WinPIPixmap& pixmap, double start, double end,
                       bool ntsc, std::uint16_t colours, std::uint16_t contrasts)
    : SPUState(pixmap), compiler_(compiler), start_(start), end_(end), ntsc_(ntsc) {
    // Set once and left alone, so that Render shows the menu even with subpictures switched off;
    // `displayed` alone says when.
    forced = true;
    colour = colours;
    contrast = contrasts;
}

// Goes from waiting to displayed to done, one change a call: the picture is drawn at the first
// call from start_ on, and taken down at the first later call from end_ on.
bool SPUStateMC::Update(double time) {
    if (done_) return false;
    if (displayed && time >= end_) {
        displayed = false;
        done_ = true;
        return true;
    }
    if (displayed || time < start_) return false;
    const std::int32_t lines = ntsc_ ? frame_size::kNTSCHeight : frame_size::kPALHeight;
    if (pixmap_.GetWidth() != frame_size::kFullWidth || pixmap_.GetHeight() != lines ||
        pixmap_.GetDepth() != 8)
        pixmap_.Allocate(frame_size::kFullWidth, lines, 8, 4);
    compiler_.RenderSubpicture(pixmap_, false);
    x_start = 0;
    y_start = 0;
    x_end = static_cast<std::uint16_t>(pixmap_.GetWidth());
    y_end = static_cast<std::uint16_t>(std::abs(pixmap_.GetHeight()));
    displayed = true;
    return true;
}

void SPUPlayer::Queue(const StreamPieces& pieces) {
    StreamPieces sorted = pieces;
    // The feed takes units in this order, and SeekTo counts on the entries lying in the same one.
    sorted.sort();
    for (const StreamPiece& piece : sorted) {
        if ((piece.class_type != Stream::eStreamClassSPU &&
             piece.class_type != Stream::eStreamClassMultiSPU) ||
            piece.start > piece.end)
            Fail("SPUPlayer:  Error queuing illegal SPU");
        Entry entry{.start = piece.start, .end = piece.end, .origin = piece.start};
        if (piece.path.empty()) {
            if (piece.menu_compiler) {
                entry.menu = true;
                entry.compiler = std::make_shared<Deduva::MenuCompiler>(*piece.menu_compiler);
                entry.colours = piece.menu_colours;
                entry.contrasts = piece.menu_contrasts;
            } else if (piece.session) {
                entry.session = std::make_shared<BasicSessionFileMgr>(*piece.session);
            } else {
                continue;
            }
        } else {
            const std::int64_t end = piece.byte_end == 0 ? kWholeFile : piece.byte_end;
            if (end - piece.byte_start > static_cast<std::int64_t>(kMaxUnitSize))
                Fail("SPUPlayer:  SPU exceeds maximum size");
            const auto appended = feed_.append_file(piece.path, piece.byte_start, end);
            if (appended.status != 0) {
                if (piece.class_type == Stream::eStreamClassMultiSPU)
                    Fail("SPUPlayer: Error creating file stream");
                QK_X::ThrowDVDErr(appended.status);
            }
            // The count that was really appended. Update reads this many bytes, and SeekTo adds
            // them up to find a unit, so it must match the feed exactly.
            entry.bytes = static_cast<std::size_t>(appended.end - piece.byte_start);
        }
        queue_.push_back(std::move(entry));
    }
    current_ = queue_.begin();
}

void SPUPlayer::Reset() {
    queue_.clear();
    current_ = queue_.end();
    feed_.clear();
    ring_.reset();
}

void SPUPlayer::Fill() {
    if (queue_.empty()) return;
    // The smaller of the room in the ring and what is left in the feed, so the copy neither
    // overfills the one nor overruns the other.
    const std::int64_t count = std::min(ring_.write_space(), feed_.read_space());
    if (count <= 0) return;
    ThrowIfStreamError(feed_.copy_to(ring_, static_cast<std::size_t>(count)).status);
}

void SPUPlayer::SeekTo(double time) {
    current_ =
        std::find_if(queue_.begin(), queue_.end(), [time](const Entry& entry) { return entry.end >= time; });
    // The feed goes on from the unit that is next, not from what the ring held.
    std::int64_t position = 0;
    // Units made on demand have 0 bytes in the feed and add nothing: after entries of 2000, 0 and
    // 1500 bytes the feed is set to 3500.
    for (auto entry = queue_.begin(); entry != current_; ++entry)
        position += static_cast<std::int64_t>(entry->bytes);
    ring_.reset();
    ThrowIfStreamError(feed_.set_read_pos(position));
}

WinSPUPlayer::WinSPUPlayer(CAVDecoders& decoder, std::span<std::uint8_t> buffer)
    : SPUPlayer(buffer), decoder_(decoder), unit_(kMaxUnitSize) {}

WinSPUPlayer::~WinSPUPlayer() = default;

void WinSPUPlayer::SetVideoMode(bool pal, const std::vector<std::uint32_t>& rgb_palette) {
    ntsc_ = !pal;
    rgb_palette_ = rgb_palette;
    // Brings the first unit up to time 0 at once. The standard and the palette are set before it,
    // since the new state and Render use them.
    if (!queue_.empty()) Update(0.0, true);
}

void WinSPUPlayer::UpdateState(double time, bool redraw) {
    if (!active_) return;
    if (state_->Update(time)) Render(redraw);
    // Read after Render: a state that has just finished must still be rendered once, to take its
    // picture down.
    active_ = state_->IsActive();
}

void WinSPUPlayer::Update(double time, bool redraw) {
    UpdateState(time, redraw);
    if (current_ == queue_.end()) return;
    Fill();
    // A running unit is replaced only when the next one is due. With none running, the next is
    // loaded ahead of its time and its own state waits for the start.
    if (active_ && time < current_->start) return;

    Entry& entry = *current_;
    if (entry.menu) {
        ++current_;
        menu_compiler_ = entry.compiler;
        state_ = std::make_unique<SPUStateMC>(*menu_compiler_, pixmap_, entry.start, entry.end, ntsc_,
                                              entry.colours, entry.contrasts);
        active_ = true;
        UpdateState(time, redraw);
        return;
    }
    if (entry.bytes == 0 && entry.session) {
        double unit_start = entry.start;
        const std::size_t size = ReadStreamUnit(entry, time, unit_start);
        state_ = std::make_unique<SPUStateES>(std::span<const std::uint8_t>(unit_).first(size), pixmap_,
                                              unit_start, ntsc_);
        active_ = true;
        UpdateState(time, redraw);
        return;
    }
    if (entry.bytes > unit_.size()) Fail("SPUPlayer:  SPU exceeds maximum size");
    // Takes exactly this unit's bytes, which leaves the ring at the beginning of the next one.
    // unit_ must stay unchanged afterwards, as the state reads its commands and pixels from it.
    const auto read = ring_.read(std::span(unit_).first(entry.bytes));
    ThrowIfStreamError(read.status);
    ++current_;
    state_ = std::make_unique<SPUStateES>(std::span<const std::uint8_t>(unit_).first(entry.bytes), pixmap_,
                                          entry.start, ntsc_);
    active_ = true;
    UpdateState(time, redraw);
}

std::size_t WinSPUPlayer::ReadStreamUnit(Entry& entry, double time, double& unit_start) {
    BasicSessionFileMgr& session = *entry.session;
    const AUInfo* unit = session.LocateAU(std::max(0.0, time - entry.origin)) ? session.GetAU() : nullptr;
    if (!unit) Fail("SPUPlayer:  Error buffering file stream");
    if (unit->size > unit_.size()) Fail("SPUPlayer:  SPU exceeds maximum size");
    // Size and start are copied out before IncrementAU moves the session on, as both are still
    // needed after it.
    const std::size_t size = unit->size;
    const double stream_time = unit->startTime;
    unit_start = entry.origin + stream_time;
    session.SetPosition(0);
    session.Read(std::span(unit_).first(size));
    // The entry stays while its stream has units before its end, and waits for the next one.
    const AUInfo* next = session.IncrementAU() ? session.GetAU() : nullptr;
    // With an origin of 10 and a next unit at 4 s the entry waits for 14, provided that it ends
    // later. The start must also grow, or the same unit could come round again.
    if (next && entry.origin + next->startTime < entry.end && next->startTime > stream_time) {
        entry.start = entry.origin + next->startTime;
    } else {
        ++current_;
    }
    return size;
}

void WinSPUPlayer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (state_ && active_) Render(true);
}

void WinSPUPlayer::Seek(double time, bool redraw) {
    if (queue_.empty()) return;
    state_.reset();
    active_ = false;
    // With the state gone this clears the overlay, so the old picture does not linger when no unit
    // is due at the new time.
    Render(redraw);
    SeekTo(time);
    Update(time, redraw);
}

void WinSPUPlayer::Redraw() { Render(true); }

void WinSPUPlayer::Render(bool /*redraw*/) {
    CAVDecoders::ColorTable colours{};
    // Only a unit that is displayed shows, and a forced one whatever the user's switch says.
    if (state_ && active_ && state_->displayed && (enabled_ || state_->forced)) {
        for (std::uint32_t i = 0; i < 4; ++i) {
            const std::uint32_t index = (state_->colour >> (4 * i)) & 15;
            const std::uint32_t rgb = index < rgb_palette_.size() ? rgb_palette_[index] & 0xFFFFFF : 0;
            // Palette colour in the low 24 bits, the 4-bit contrast above them. A contrast word of
            // 0xFFF0 gives entry 0 a value of 0 and the other three 15.
            colours[i] = rgb | static_cast<std::uint32_t>((state_->contrast >> (4 * i)) & 15) << 24;
        }
        if (!decoder_.SetSubpicture(&pixmap_, PiPoint{state_->x_start, state_->y_start}, colours))
            QK_X::Throw(msg::kErrorSettingSubpicture);
        return;
    }
    if (!decoder_.SetSubpicture(nullptr, PiPoint{0, 0}, colours)) QK_X::Throw(msg::kErrorSettingSubpicture);
}

void WinSPUPlayer::Reset() {
    active_ = false;
    state_.reset();
    SPUPlayer::Reset();
}
