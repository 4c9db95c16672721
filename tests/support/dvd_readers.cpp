/*
 * Lets tests open a DVD through libdvdread and play it through libdvdnav, with library failures
 * turned into exceptions. The player moves by Step, one event at a time; NextVOBU and NextCell
 * repeat it until the event they want, and Play and Seek build on those. Sectors passed on the way
 * pile up in played_, while navigation_ holds a packet looked at but not yet acted upon.
 */
#include "support/dvd_readers.h"

#include <cstddef>
#include <stdexcept>

#include "core/util/string_printf.h"

namespace test {
namespace {

// The first argument is the address of complaints_ as given to DVDOpen2, so the string must live
// as long as the reader does.
void Complain(void* complaints, dvd_logger_level_t level, const char* format, va_list arguments) {
    if (level != DVD_LOGGER_LEVEL_ERROR && level != DVD_LOGGER_LEVEL_WARN) return;
    *static_cast<std::string*>(complaints) += StringVPrintf(format, arguments) + "\n";
}

constexpr dvd_logger_cb kReaderLogger{Complain};
constexpr dvdnav_logger_cb kSilentLogger{[](void*, dvdnav_logger_level_t, const char*, va_list) {}};

}  // namespace

DVDReader::DVDReader(const std::string& path) {
    reader_.reset(DVDOpen2(&complaints_, &kReaderLogger, path.c_str()));
    if (!reader_) throw std::runtime_error("libdvdread cannot open " + path + "\n" + complaints_);
    // Drops warnings from a successful opening, so that a later exception quotes only what came
    // after.
    complaints_.clear();
}

const ifo_handle_t& DVDReader::Open(int title_set) {
    // files_ holds on to the handle, which keeps the returned reference usable after the call.
    // Title set 0 is the disc's video manager.
    const auto& file = files_.emplace_back(ifoOpen(reader_.get(), title_set), ifoClose);
    if (!file) throw std::runtime_error("libdvdread cannot read an information file\n" + complaints_);
    return *file;
}

DVDPlayer::DVDPlayer(const std::string& path) {
    dvdnav_t* player = nullptr;
    if (dvdnav_open2(&player, nullptr, &kSilentLogger, path.c_str()) != DVDNAV_STATUS_OK) {
        throw std::runtime_error("libdvdnav cannot open " + path);
    }
    player_.reset(player);
    // Times then count from the start of the title, and not from that of the chapter.
    dvdnav_set_PGC_positioning_flag(player, 1);
}

void DVDPlayer::Check(dvdnav_status_t status) const {
    if (status != DVDNAV_STATUS_OK) throw std::runtime_error(dvdnav_err_to_string(Get()));
}

std::int32_t DVDPlayer::Step() {
    // libdvdnav also puts its event structures into this buffer, hence the alignment.
    alignas(std::max_align_t) std::uint8_t block[DVD_VIDEO_LB_LEN];
    std::int32_t event = 0;
    std::int32_t length = 0;
    Check(dvdnav_get_next_block(Get(), block, &event, &length));
    // With other events the buffer holds no sector, so it must not be added.
    if (event == DVDNAV_BLOCK_OK || event == DVDNAV_NAV_PACKET)
        played_.insert(played_.end(), std::begin(block), std::end(block));
    // Until it is skipped, a still or a wait is reported again on each call, and the loops over
    // Step would not end.
    if (event == DVDNAV_STILL_FRAME) dvdnav_still_skip(Get());
    if (event == DVDNAV_WAIT) dvdnav_wait_skip(Get());
    return event;
}

pci_t& DVDPlayer::NextVOBU() {
    for (std::int32_t event = Step(); event != DVDNAV_NAV_PACKET; event = Step()) {
        if (event == DVDNAV_STOP) throw std::runtime_error("The disc has stopped");
    }
    return *dvdnav_get_current_nav_pci(Get());
}

std::string DVDPlayer::NextCell() {
    // Playback moves on from here, so a packet kept earlier would be out of date.
    navigation_.reset();
    for (std::int32_t event = Step(); event != DVDNAV_CELL_CHANGE; event = Step()) {
        if (event == DVDNAV_STOP) return "stop";
    }
    std::int32_t title = 0;
    std::int32_t chapter = 0;
    dvdnav_current_title_info(Get(), &title, &chapter);
    // Title 1, chapter 3 gives "1.3".
    return dvdnav_is_domain_vts(Get()) ? StringPrintf("%d.%d", title, chapter) : "menu";
}

// Fetches at least one cell, even for a count of 0; a "stop" is kept as the last entry.
std::vector<std::string> DVDPlayer::Play(std::size_t count) {
    std::vector<std::string> cells;
    do {
        cells.push_back(NextCell());
    } while (cells.size() < count && cells.back() != "stop");
    return cells;
}

void DVDPlayer::PressButton(int button) {
    // Uses the packet that Navigation showed, if there is one, so the button belongs to the menu
    // the test looked at.
    pci_t& navigation = navigation_ ? *navigation_ : NextVOBU();
    Check(dvdnav_button_select_and_activate(Get(), &navigation, button));
    navigation_.reset();
}

const pci_t& DVDPlayer::Navigation() {
    // Repeated calls return the same packet without playing on.
    if (!navigation_) navigation_ = NextVOBU();
    return *navigation_;
}

void DVDPlayer::PressMenu(DVDMenuID_t menu) { Check(dvdnav_menu_call(Get(), menu)); }

void DVDPlayer::PressNext() { Check(dvdnav_next_pg_search(Get())); }

void DVDPlayer::PressPrevious() { Check(dvdnav_prev_pg_search(Get())); }

void DVDPlayer::GoTo(int title, int chapter) { Check(dvdnav_part_play(Get(), title, chapter)); }

double DVDPlayer::Seek(double seconds) {
    constexpr double kTicksPerSecond = 90'000;
    Check(dvdnav_time_search(Get(), static_cast<std::uint64_t>(seconds * kTicksPerSecond)));
    // The time is read only after a navigation packet from the new place has arrived. It tells
    // where playback landed, which may differ from the time asked for; 1.5 seconds are searched as
    // 135000 ticks.
    NextVOBU();
    return static_cast<double>(dvdnav_get_current_time(Get())) / kTicksPerSecond;
}

}  // namespace test
