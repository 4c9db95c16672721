/*
 * Plays a disc through libdvdnav, without decoding anything, and turns the events into short
 * answers about where playback and keys lead. `ReadBlock` pulls the blocks and notes the latest
 * title set and cell; `NextCell`, `NextCellAndNavPack` and `Settle` loop on it, each until its own
 * kind of event. `waiting_` links reading and keys: an endless still in a menu with buttons sets
 * it, `NextCell` then stands still, and a key that is taken and leads elsewhere clears it. `Judge`
 * runs a fresh player up to a cell, sends one key and collects what follows.
 */
#include "support/dvdnav_judge/dvdnav_judge.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace dvdnav_judge {
namespace {

// libdvdnav counts title times on the 90 kHz clock of MPEG timestamps.
constexpr std::int64_t kTicksPerSecond = 90'000;
// A still's length is in seconds, except this value, which means that it lasts until the viewer
// acts.
constexpr int kEndlessStill = 0xFF;

const dvdnav_logger_cb kSilent{[](void*, dvdnav_logger_level_t, const char*, va_list) {}};

// Each time that a chapter starts, in ticks from the start of the title.
std::vector<std::uint64_t> ChapterStarts(dvdnav_t* player, int title) {
    std::uint64_t* ends = nullptr;
    std::uint64_t length = 0;
    // libdvdnav tells where chapters end, and each end but the last is the next chapter's start.
    // Ends of 900,000, 1,800,000 and 2,700,000 give starts of 0, 900,000 and 1,800,000.
    const std::uint32_t count = dvdnav_describe_title_chapters(player, title, &ends, &length);
    std::vector<std::uint64_t> starts{0};
    // Written as `chapter + 1 < count` because `count` is unsigned: at 0, `count - 1` would wrap
    // and the loop would read through a null `ends`.
    for (std::uint32_t chapter = 0; chapter + 1 < count; ++chapter) starts.push_back(ends[chapter]);
    // The array is the caller's to free; when none was made the pointer is still null, which
    // `free` accepts.
    std::free(ends);
    return starts;
}

// The number after `prefix` in `text`, or -1 when `text` is not the prefix and a number.
int NumberAfter(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return -1;
    text.remove_prefix(prefix.size());
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole rest must be digits: "button=12" gives 12, while "button=", "button=1x" and a
    // number too large for an int give -1. A minus sign is parsed too, so callers must check the
    // range.
    return error == std::errc{} && end == text.data() + text.size() && !text.empty() ? number : -1;
}

std::string Join(const std::vector<std::string>& cells) {
    std::string text;
    for (const std::string& cell : cells) text += (text.empty() ? "" : " ") + cell;
    return text;
}

}  // namespace

std::string_view NameOf(Key key) {
    // Without a `default`, a compiler can warn when a new key has no name here. The return below
    // serves values outside the enumeration.
    switch (key) {
        case Key::TitleMenu: return "Title menu";
        case Key::RootMenu: return "Root menu";
        case Key::ChapterMenu: return "Chapter menu";
        case Key::AudioMenu: return "Audio menu";
        case Key::SubpictureMenu: return "Subpicture menu";
        case Key::AngleMenu: return "Angle menu";
        case Key::NextChapter: return "next chapter";
        case Key::PreviousChapter: return "previous chapter";
        case Key::TopChapter: return "top chapter";
        case Key::GoUp: return "go up";
        case Key::PlayLastTitle: return "play last title";
        case Key::SearchOtherChapter: return "time search";
    }
    return "?";
}

Player::Player(const std::string& disc) {
    dvdnav_t* player = nullptr;
    if (dvdnav_open2(&player, nullptr, &kSilent, disc.c_str()) != DVDNAV_STATUS_OK) {
        throw std::runtime_error("libdvdnav cannot open " + disc);
    }
    player_.reset(player);
    // Makes searches count from the start of the whole program chain instead of the current
    // program. `SearchOtherChapter` needs this, as its times run from the start of the title.
    dvdnav_set_PGC_positioning_flag(player, 1);
}

int Player::TitleCount() const {
    std::int32_t titles = 0;
    dvdnav_get_number_of_titles(Get(), &titles);
    return titles;
}

bool Player::WaitsForButton() {
    // A title's first still may come while the navigation pack is still the menu's.
    if (dvdnav_is_domain_vts(Get())) return false;
    const pci_t* pci = dvdnav_get_current_nav_pci(Get());
    // Without buttons no key press could end the still, so the caller doesn't treat it as a wait.
    return pci != nullptr && pci->hli.hl_gi.btn_ns > 0;
}

// `block` must hold `DVD_VIDEO_LB_LEN` bytes and be aligned for the event structures, which are
// read in place. Throws when libdvdnav reports an error.
std::int32_t Player::ReadBlock(std::uint8_t* block) {
    std::int32_t event = 0;
    std::int32_t length = 0;
    if (dvdnav_get_next_block(Get(), block, &event, &length) != DVDNAV_STATUS_OK) {
        throw std::runtime_error(dvdnav_err_to_string(Get()));
    }
    // These numbers arrive only with their events, so they are kept for `TakeSample`.
    if (event == DVDNAV_VTS_CHANGE) {
        last_vts_ = reinterpret_cast<const dvdnav_vts_change_event_t*>(block)->new_vtsN;
    } else if (event == DVDNAV_CELL_CHANGE) {
        last_cell_ = reinterpret_cast<const dvdnav_cell_change_event_t*>(block)->cellN;
    }
    return event;
}

std::string Player::CellName() const {
    std::int32_t title = 0;
    std::int32_t chapter = 0;
    dvdnav_current_title_info(Get(), &title, &chapter);
    return dvdnav_is_domain_vts(Get()) ? std::to_string(title) + "." + std::to_string(chapter) : "menu";
}

std::string Player::NextCell() {
    // Nothing is read until a key clears the flag, so repeated calls go on answering "waits".
    if (waiting_) return "waits";
    alignas(std::max_align_t) std::uint8_t block[DVD_VIDEO_LB_LEN];
    for (;;) {
        const std::int32_t event = ReadBlock(block);
        switch (event) {
            case DVDNAV_STOP: return "stop";
            // The player wants its reader to empty its buffers first. Nothing is buffered here,
            // and without the skip the same event would come again.
            case DVDNAV_WAIT: dvdnav_wait_skip(Get()); break;
            case DVDNAV_STILL_FRAME: {
                const auto* still = reinterpret_cast<const dvdnav_still_event_t*>(block);
                // Both conditions count: a still of 5 seconds is skipped, and so is an endless one
                // without buttons, or playback would never get past it.
                if (still->length == kEndlessStill && WaitsForButton()) {
                    waiting_ = true;
                    return "waits";
                }
                dvdnav_still_skip(Get());
                break;
            }
            case DVDNAV_CELL_CHANGE: return CellName();
            default: break;
        }
    }
}

// The cell change comes before the cell's NAV pack, so right after `NextCell` the current buttons
// may still be those of the cell before. Reading on to the pack makes them this cell's.
std::string Player::NextCellAndNavPack() {
    const std::string cell = NextCell();
    if (cell == "stop" || cell == "waits") return cell;
    alignas(std::max_align_t) std::uint8_t block[DVD_VIDEO_LB_LEN];
    for (;;) {
        const std::int32_t event = ReadBlock(block);
        // A stop here still answers the cell, since that cell was reached.
        if (event == DVDNAV_NAV_PACKET || event == DVDNAV_STOP) return cell;
        if (event == DVDNAV_WAIT) dvdnav_wait_skip(Get());
        // Skips endless stills too, and leaves `waiting_` as it is.
        if (event == DVDNAV_STILL_FRAME) dvdnav_still_skip(Get());
    }
}

bool Player::PressButton(int button) {
    const bool taken = dvdnav_button_select_and_activate(Get(), dvdnav_get_current_nav_pci(Get()), button) ==
                       DVDNAV_STATUS_OK;
    // A refused button leaves the menu waiting.
    if (taken) waiting_ = false;
    return taken;
}

bool Player::RunCommand(const std::uint8_t (&word)[8]) {
    vm_cmd_t command;
    // `word` is a reference to an array, so `sizeof` gives its eight bytes and not the size of a
    // pointer.
    std::memcpy(command.bytes, word, sizeof word);
    return dvdnav_button_activate_cmd(Get(), -1, &command) == DVDNAV_STATUS_OK;
}

// The fixed names are tried first, then the numbered ones, each with its range. "audio=2" puts
// 0x82 in the fourth byte of the command word, and "subtitle=5" puts 0xC5 in the fifth.
bool Player::PressNamed(std::string_view key) {
    dvdnav_t* player = Get();
    pci_t* pci = dvdnav_get_current_nav_pci(player);
    const auto ok = [](dvdnav_status_t status) { return status == DVDNAV_STATUS_OK; };
    bool taken = false;
    if (key == "up") {
        taken = ok(dvdnav_upper_button_select(player, pci));
    } else if (key == "down") {
        taken = ok(dvdnav_lower_button_select(player, pci));
    } else if (key == "left") {
        taken = ok(dvdnav_left_button_select(player, pci));
    } else if (key == "right") {
        taken = ok(dvdnav_right_button_select(player, pci));
    } else if (key == "enter") {
        taken = ok(dvdnav_button_activate(player, pci));
    } else if (key == "menu") {
        taken = ok(dvdnav_menu_call(player, DVD_MENU_Escape));
    } else if (key == "title") {
        taken = ok(dvdnav_menu_call(player, DVD_MENU_Title));
    } else if (key == "chapter") {
        taken = ok(dvdnav_menu_call(player, DVD_MENU_Part));
    } else if (key == "return") {
        taken = ok(dvdnav_go_up(player));
    } else if (key == "next") {
        taken = ok(dvdnav_next_pg_search(player));
    } else if (key == "prev") {
        taken = ok(dvdnav_prev_pg_search(player));
    } else if (const int button = NumberAfter(key, "button="); button >= 1 && button <= 36) {
        // A DVD menu has at most 36 buttons. Selecting one only moves the highlight; "enter"
        // activates it.
        taken = ok(dvdnav_button_select(player, pci, button));
    } else if (const int audio = NumberAfter(key, "audio="); audio >= 0 && audio < 8) {
        // SetSTN, the audio stream alone.
        taken =
            RunCommand({0x51, 0x00, 0x00, static_cast<std::uint8_t>(0x80 + audio), 0x00, 0x00, 0x00, 0x00});
    } else if (const int subtitle = NumberAfter(key, "subtitle="); subtitle >= 0 && subtitle < 32) {
        // SetSTN, the subpicture stream, shown.
        taken = RunCommand(
            {0x51, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(0xC0 + subtitle), 0x00, 0x00, 0x00});
    } else {
        // Numbers out of range end here as well, such as "button=0", "audio=8" or "subtitle=32".
        throw std::invalid_argument("The judge has no key " + std::string(key));
    }
    // A key that leads elsewhere ends the wait of a menu; the arrows and the stream keys do not.
    const bool leads = key == "enter" || key == "menu" || key == "title" || key == "chapter" ||
                       key == "return" || key == "next" || key == "prev";
    if (taken && leads) waiting_ = false;
    return taken;
}

// Unlike `NextCell`, this reads on even while `waiting_` is set, so it can follow an arrow key in
// a waiting menu. When several cells go by before a NAV pack, the last one is answered.
std::string Player::Settle() {
    alignas(std::max_align_t) std::uint8_t block[DVD_VIDEO_LB_LEN];
    std::string cell = "same";
    for (;;) {
        const std::int32_t event = ReadBlock(block);
        switch (event) {
            case DVDNAV_STOP: return "stop";
            case DVDNAV_NAV_PACKET: return cell;
            case DVDNAV_WAIT: dvdnav_wait_skip(Get()); break;
            case DVDNAV_STILL_FRAME: {
                if (reinterpret_cast<const dvdnav_still_event_t*>(block)->length == kEndlessStill) {
                    // An endless still ends the reading with or without buttons, but only one with
                    // buttons counts as a wait; the next `NextCell` skips the other kind.
                    waiting_ = WaitsForButton();
                    return cell;
                }
                dvdnav_still_skip(Get());
                break;
            }
            case DVDNAV_CELL_CHANGE: cell = CellName(); break;
            default: break;
        }
    }
}

bool Player::SearchOtherChapter() {
    std::int32_t title = 0;
    std::int32_t chapter = 0;
    // Outside a title there is no chapter to search for, so the key counts as refused.
    if (dvdnav_current_title_info(Get(), &title, &chapter) != DVDNAV_STATUS_OK || title < 1) return false;
    const std::vector<std::uint64_t> starts = ChapterStarts(Get(), title);
    // Chapters count from 1 and `starts` from 0, so `starts[chapter]` is the next chapter. Of
    // three chapters, the second leads to index 2, the third; from the third, 3 is out of range
    // and index 0 is taken. A title with one chapter searches itself.
    const std::size_t other = static_cast<std::size_t>(chapter) < starts.size() ? chapter : 0;
    // For a chapter that starts at ten seconds this is 900,000 + 45,000 = 945,000 ticks.
    return dvdnav_time_search(Get(), starts[other] + kTicksPerSecond / 2) == DVDNAV_STATUS_OK;
}

bool Player::Press(Key key) {
    const auto ok = [](dvdnav_status_t status) { return status == DVDNAV_STATUS_OK; };
    dvdnav_t* player = Get();
    bool taken = false;
    switch (key) {
        case Key::TitleMenu: taken = ok(dvdnav_menu_call(player, DVD_MENU_Title)); break;
        case Key::RootMenu: taken = ok(dvdnav_menu_call(player, DVD_MENU_Root)); break;
        case Key::ChapterMenu: taken = ok(dvdnav_menu_call(player, DVD_MENU_Part)); break;
        case Key::AudioMenu: taken = ok(dvdnav_menu_call(player, DVD_MENU_Audio)); break;
        case Key::SubpictureMenu: taken = ok(dvdnav_menu_call(player, DVD_MENU_Subpicture)); break;
        case Key::AngleMenu: taken = ok(dvdnav_menu_call(player, DVD_MENU_Angle)); break;
        case Key::NextChapter: taken = ok(dvdnav_next_pg_search(player)); break;
        case Key::PreviousChapter: taken = ok(dvdnav_prev_pg_search(player)); break;
        case Key::TopChapter: taken = ok(dvdnav_top_pg_search(player)); break;
        case Key::GoUp: taken = ok(dvdnav_go_up(player)); break;
        // Titles count from 1, so their count is also the number of the last one.
        case Key::PlayLastTitle: taken = ok(dvdnav_title_play(player, TitleCount())); break;
        case Key::SearchOtherChapter: taken = SearchOtherChapter(); break;
    }
    // Each of these keys leads elsewhere, so a taken one ends the wait of a menu; a refused one
    // leaves it.
    if (taken) waiting_ = false;
    return taken;
}

Sample Player::TakeSample() {
    dvdnav_t* player = Get();
    Sample sample;
    const bool title = dvdnav_is_domain_vts(player);
    // The three other domains are asked for first, and "title" is what remains.
    sample.domain = dvdnav_is_domain_fp(player)     ? "first-play"
                    : dvdnav_is_domain_vmgm(player) ? "manager-menu"
                    : dvdnav_is_domain_vtsm(player) ? "title-set-menu"
                                                    : "title";
    std::int32_t title_number = 0;
    std::int32_t chapter = 0;
    dvdnav_current_title_info(player, &title_number, &chapter);
    std::int32_t pgcn = 0;
    std::int32_t pgn = 0;
    std::int32_t ignored = 0;
    dvdnav_current_title_program(player, &ignored, &pgcn, &pgn);
    const bool manager = dvdnav_is_domain_fp(player) || dvdnav_is_domain_vmgm(player);
    // `last_vts_` keeps the title set that was entered last, even after a return to the manager's
    // menus, so it must be overridden there.
    sample.vts = manager ? 0 : last_vts_;
    sample.title = title ? title_number : 0;
    sample.chapter = title ? chapter : 0;
    sample.pgc = title ? pgcn : 0;
    sample.program = pgn;
    // Stays 0 until a first cell change has been read.
    sample.cell = last_cell_;
    std::int32_t button = 0;
    dvdnav_get_current_highlight(player, &button);
    sample.button = button;
    const pci_t* pci = dvdnav_get_current_nav_pci(player);
    sample.buttons = pci ? pci->hli.hl_gi.btn_ns : 0;
    sample.audio = dvdnav_get_active_audio_stream(player);
    // The stream, or a negative number while none shows.
    sample.subpicture = title ? std::max<int>(-1, dvdnav_get_active_spu_stream(player)) : 0;
    std::int32_t angle = 0;
    std::int32_t angles = 0;
    dvdnav_get_angle_info(player, &angle, &angles);
    sample.angle = angle;
    return sample;
}

std::string Sample::Describe() const {
    std::string text = domain + " vts=" + std::to_string(vts) + " title=" + std::to_string(title) +
                       " pgc=" + std::to_string(pgc) + " chapter=" + std::to_string(chapter) +
                       " program=" + std::to_string(program) + " cell=" + std::to_string(cell) +
                       " button=" + std::to_string(button) + " buttons=" + std::to_string(buttons);
    return text + " audio=" + std::to_string(audio) + " subpicture=" + std::to_string(subpicture) +
           " angle=" + std::to_string(angle);
}

std::string Run::Describe(Key key) const {
    // Indexed by the value of `Ending`, so the order must match the enumeration, and a new ending
    // needs its word here.
    const char* endings[] = {"stop", "waits", "loops"};
    return Join(before) + " [" + std::string(NameOf(key)) + (refused ? ": refused] " : ": taken] ") +
           Join(after) + (after.empty() ? "" : " ") + endings[static_cast<int>(ending)];
}

Run Judge(const std::string& disc, const Route& route, Key key, std::size_t limit) {
    Player player(disc);
    Run run;
    // Menu cells count towards `route.cell` like chapters do, but waits do not.
    while (run.before.size() < route.cell) {
        const std::string cell = player.NextCell();
        if (cell == "waits") {
            // A refusal has to throw: the menu would go on waiting, and this loop would never end.
            if (!player.PressButton(route.button)) throw std::runtime_error("The menu refuses its button");
            continue;
        }
        if (cell == "stop") throw std::runtime_error("The disc stopped before the cell of the key");
        run.before.push_back(cell);
    }
    // Playback goes on after a refusal too, so `after` then shows how the disc continues without
    // the key.
    run.refused = !player.Press(key);
    for (;;) {
        // Checked before the next cell is read, so a disc that would stop right after exactly
        // `limit` cells also counts as looping.
        if (run.after.size() >= limit) {
            run.ending = Ending::Loops;
            break;
        }
        const std::string cell = player.NextCell();
        // A menu that waits ends the run; no button is pressed after the key.
        if (cell == "stop" || cell == "waits") {
            run.ending = cell == "stop" ? Ending::Stop : Ending::Waits;
            break;
        }
        run.after.push_back(cell);
    }
    return run;
}

bool EndsAfterLastTitle(const std::string& disc, const Run& run) {
    if (run.ending != Ending::Stop) return false;
    // When the key led straight to the stop, the last cell played is the one where it was sent.
    const std::vector<std::string>& played = run.after.empty() ? run.before : run.after;
    if (played.empty()) return false;
    // A second player, opened just to count titles and chapters.
    Player player(disc);
    const int last = player.TitleCount();
    std::int32_t chapters = 0;
    dvdnav_get_number_of_parts(player.Get(), last, &chapters);
    // With three titles, the last of five chapters, the run must end in "3.5". A last cell of
    // "menu" never matches.
    return played.back() == std::to_string(last) + "." + std::to_string(chapters);
}

}  // namespace dvdnav_judge
