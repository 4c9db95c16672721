/*
 * Plays queued button highlights against the preview's time. Queue stores the entries, and Update
 * loads one when its start has come, holds it until its selection time ends, and then activates a
 * button or drops the record. Selection and activation only change state and redraw; the button's
 * command leaves through GetEventRecord, which ends the activation. The cursor `current_`, the
 * loaded record and the selected button are shared by all these steps.
 */
#include "preview/players/highlight_player.h"

#include <algorithm>
#include <limits>

#include "core/errors/preview_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/clock_ticks.h"
#include "decoders/av_decoders.h"
#include "preview/navigation/raw_buffer_stream.h"

namespace {

constexpr double kPresentationClock = k90kHzTicksPerSecond;

}  // namespace

void HLIPlayer::Queue(const StreamPieces& pieces) {
    // A copy is sorted because the caller's list is const; entries have to follow in order for the
    // cursor to meet them in turn.
    StreamPieces sorted = pieces;
    sorted.sort();
    for (const StreamPiece& piece : sorted) {
        if (piece.class_type != Stream::eStreamClassHLI || piece.start > piece.end)
            QK_X::ThrowDVDErr(-1, "HLIPlayer:  Attempt to queue a bad HLI");
        queue_.push_back({piece.start, piece.data});
    }
    // The cursor is set again after the appends and stands at the first entry of the whole queue.
    current_ = queue_.begin();
}

void HLIPlayer::Reset() {
    queue_.clear();
    current_ = queue_.end();
}

void HLIPlayer::SeekTo(double time) {
    current_ =
        std::find_if(queue_.begin(), queue_.end(), [time](const Entry& entry) { return entry.start > time; });
}

WinHLIPlayer::WinHLIPlayer(CAVDecoders& decoder) : decoder_(decoder) {}

void WinHLIPlayer::SetVideoMode(bool pal, const std::vector<std::uint32_t>& rgb_palette) {
    ntsc_ = !pal;
    // The palette has to be stored before Update, since Draw takes its colours from it.
    rgb_palette_ = rgb_palette;
    if (!queue_.empty()) Update(0.0, true);
}

std::uint8_t WinHLIPlayer::ButtonCount() const {
    return record_ ? static_cast<std::uint8_t>(record_->general.button_count) : 0;
}

// Buttons count from 1, and without a record the count is 0. A true answer therefore also proves
// that `record_` is set and that `number - 1` is a valid index, which callers rely on.
bool WinHLIPlayer::IsButton(std::uint32_t number) const { return number >= 1 && number <= ButtonCount(); }

// Expects a number that IsButton accepts whenever a record is loaded. A button with auto action is
// activated by the mere selection.
void WinHLIPlayer::Select(std::uint8_t number) {
    selected_ = number;
    if (record_ && record_->buttons[number - 1].position.auto_action_mode != 0) activated_ = true;
}

// Keeps `selected_`, so the next record starts on the same button if it has one. The screen is
// unchanged until the caller draws.
void WinHLIPlayer::Unload() {
    record_.reset();
    activated_ = false;
    forced_activation_ = false;
}

void WinHLIPlayer::Update(double time, bool redraw) {
    // At the end of the selection time a forced button is activated once, and the record stays
    // loaded so that GetEventRecord can still fetch its command. A record already activated stays
    // for the same reason; any other is dropped.
    if (record_ && time >= selection_end_) {
        const std::uint8_t forced = record_->general.forced_activation;
        if (forced != 0 && !activated_ && !forced_activation_) {
            // A button number beyond the record's activates the selected one.
            if (IsButton(forced)) selected_ = forced;
            activated_ = true;
            forced_activation_ = true;
            Draw(redraw);
        } else if (!activated_) {
            Unload();
            Draw(redraw);
        }
    }

    // One record at a time: the next entry waits until the present one has been unloaded, even if
    // its start has passed.
    if (record_ || current_ == queue_.end() || time < current_->start) return;
    // The cursor moves on before the size is checked, so an entry that is too short raises its
    // error once and is not tried again.
    Entry& entry = *current_++;
    if (entry.record.size() < HLI::kSize) QK_X::ThrowDVDErr(-1, "HLIPlayer: No more HLI");
    IRawBufferStream in;
    in.Open(entry.record, HLI::kSize, RawBufferStreamBuf::Mode::Read);
    record_ = std::make_unique<HLI>();
    record_->Read(in);

    const std::uint32_t selection_end = record_->general.selection_end_time;
    // The end is counted in clock ticks from the entry's start: a start of 10 s and 450000 ticks
    // of 90 kHz give 15 s. Infinity makes the test at the top of Update fail for every finite
    // time.
    selection_end_ = selection_end == HL_GI::kNever ? std::numeric_limits<double>::infinity()
                                                    : entry.start + selection_end / kPresentationClock;
    activated_ = false;
    forced_activation_ = false;
    const std::uint8_t count = ButtonCount();
    if (count == 0) {
        selected_ = 0;
        Draw(redraw);
        return;
    }
    // The selection carries over from the previous record where it can. With 3 buttons, an old
    // selection of 5 becomes 1, and a forced selection of 2 then overrides it.
    if (selected_ > count) selected_ = 1;
    if (IsButton(record_->general.forced_selection)) selected_ = record_->general.forced_selection;
    if (selected_ == 0) selected_ = 1;
    // Called even when the number has not changed, so that an auto-action button fires on loading.
    // This has to follow the clearing of `activated_` above.
    Select(selected_);
    Draw(redraw);
}

void WinHLIPlayer::Seek(double time, bool redraw) {
    if (queue_.empty()) return;
    Unload();
    SeekTo(time);
    Update(time, redraw);
}

void WinHLIPlayer::Navigate(const HighlightRequest& request) {
    if (!record_) {
        // With no record to check against, the number is only remembered; Update corrects it when
        // the next record loads.
        if (request.direction == HighlightRequest::kSelect) selected_ = request.button;
        return;
    }
    std::uint32_t target = 0;
    const AJBTN_POSI* neighbours =
        IsButton(selected_) ? &record_->buttons[selected_ - 1].neighbours : nullptr;
    switch (request.direction) {
        case HighlightRequest::kSelect:
            // Choice by number has its own limit, which may be lower than the button count. A
            // number above it leaves the target at 0, which names no button.
            if (request.button <= record_->general.numeric_button_count) target = request.button;
            break;
        case HighlightRequest::kUp: target = neighbours ? std::uint32_t{neighbours->upper} : 0; break;
        case HighlightRequest::kDown: target = neighbours ? std::uint32_t{neighbours->lower} : 0; break;
        case HighlightRequest::kLeft: target = neighbours ? std::uint32_t{neighbours->left} : 0; break;
        case HighlightRequest::kRight: target = neighbours ? std::uint32_t{neighbours->right} : 0; break;
        default: return;
    }
    // A number that names no button of the record leaves the selection as it is.
    if (IsButton(target)) Select(static_cast<std::uint8_t>(target));
    Draw(true);
}

// Sets the flag and shows the action colours; the command itself is handed over at the next
// GetEventRecord.
void WinHLIPlayer::Activate(const HighlightRequest& /*request*/) {
    if (!record_ || !IsButton(selected_)) return;
    activated_ = true;
    Draw(true);
}

void WinHLIPlayer::GetEventRecord(ButtonEventRecord& record) {
    record = {};
    if (!record_) return;
    record.button_count = ButtonCount();
    record.selected = selected_;
    if (record.button_count == 0) return;
    record.state = activated_ ? ButtonEventRecord::kActivated : ButtonEventRecord::kSelected;
    if (!activated_ || !IsButton(selected_)) return;

    const std::uint64_t command = record_->buttons[selected_ - 1].command.Get64();
    // The highest byte goes first: byte 0 takes bits 56 to 63, so 0x0102030405060708 is delivered
    // as 1, 2, 3 and so on.
    for (std::size_t i = 0; i < record.command.size(); ++i)
        record.command[i] = static_cast<std::uint8_t>(command >> (56 - 8 * i));
    // An activation is reported once. After a forced one the selection time is over and the record
    // goes; otherwise the record stays and the button returns to its selection colours.
    activated_ = false;
    if (forced_activation_) {
        Unload();
        Draw(true);
    } else {
        Draw(true);
    }
}

std::uint8_t WinHLIPlayer::GetButtonCount() const { return ButtonCount(); }

void WinHLIPlayer::Redraw() {
    if (record_) Draw(true);
}

void WinHLIPlayer::Reset() {
    Unload();
    HLIPlayer::Reset();
}

// Both edges of a rectangle belong to the button, and where buttons overlap the lowest number
// wins. Returns 0 for a point outside all buttons or without a record.
std::uint8_t WinHLIPlayer::SelectAt(std::int32_t x, std::int32_t y) {
    for (std::uint8_t n = 1; n <= ButtonCount(); ++n) {
        const BTN_POSI& place = record_->buttons[n - 1].position;
        if (x >= static_cast<std::int32_t>(place.start_x) && x <= static_cast<std::int32_t>(place.end_x) &&
            y >= static_cast<std::int32_t>(place.start_y) && y <= static_cast<std::int32_t>(place.end_y)) {
            // A button already selected is not selected again, so moving within it neither redraws
            // nor repeats its auto action.
            if (n != selected_) {
                Select(n);
                Draw(true);
            }
            return n;
        }
    }
    return 0;
}

bool WinHLIPlayer::ActivateAt(std::int32_t x, std::int32_t y) {
    if (SelectAt(x, y) == 0) return false;
    activated_ = true;
    Draw(true);
    return true;
}

bool WinHLIPlayer::SelectButton(std::uint8_t number) {
    if (!IsButton(number)) return false;
    const BTN_POSI& place = record_->buttons[number - 1].position;
    return SelectAt(static_cast<std::int32_t>(place.start_x), static_cast<std::int32_t>(place.start_y)) != 0;
}

// Without a selected button, or with colour group 0, the decoder still gets a call, with the
// default area and all colours 0.
void WinHLIPlayer::Draw(bool /*redraw*/) {
    CAVDecoders::ColorTable colours{};
    PiRect area;
    if (record_ && IsButton(selected_)) {
        const BTNI& button = record_->buttons[selected_ - 1];
        const std::uint32_t group = button.position.color_number;
        if (group != 0) {
            // Colour groups count from 1, as 0 means that the button has none.
            const BTN_COLI& set = record_->color_sets[group - 1];
            const SL_COLI& look = activated_ ? set.action : set.selection;
            const auto colour = [&](std::uint32_t index, std::uint32_t contrast) {
                // An index beyond the palette gives black. The contrast goes above the 24 colour
                // bits: colour 0x102030 with contrast 15 becomes 0x0F102030.
                const std::uint32_t rgb = index < rgb_palette_.size() ? rgb_palette_[index] & 0xFFFFFF : 0;
                return rgb | contrast << 24;
            };
            colours[3] = colour(look.colors.emphasis2, look.contrasts.emphasis2);
            colours[2] = colour(look.colors.emphasis1, look.contrasts.emphasis1);
            colours[1] = colour(look.colors.pattern, look.contrasts.pattern);
            colours[0] = colour(look.colors.background, look.contrasts.background);
            // Both ends of the rectangle are the button's.
            const BTN_POSI& place = button.position;
            // Hence the added 1: a button from 100 to 149 is 50 wide.
            area = PiRect(
                PiPoint{static_cast<std::int32_t>(place.start_x), static_cast<std::int32_t>(place.start_y)},
                PiSize(static_cast<std::int32_t>(place.end_x - place.start_x + 1),
                       static_cast<std::int32_t>(place.end_y - place.start_y + 1)));
        }
    }
    if (!decoder_.SetHighlight(area, colours)) QK_X::Throw(msg::kErrorSettingHighlight);
}
