#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <dvdnav/dvdnav.h>
#include <dvdread/ifo_read.h>

#include "support/files.h"

// A disc as programs that we did not write see it. A path names an image, or the folder that holds VIDEO_TS.
namespace test {

/// libdvdread. Throws when it cannot open something.
class DVDReader {
public:
    explicit DVDReader(const std::string& path);

    /// The video manager is title set 0. The result lives as long as the reader.
    const ifo_handle_t& Open(int title_set);
    /// The warnings and errors of all `Open`s.
    const std::string& Complaints() const { return complaints_; }

private:
    std::string complaints_;
    std::unique_ptr<dvd_reader_t, decltype(&DVDClose)> reader_{nullptr, DVDClose};
    std::vector<std::unique_ptr<ifo_handle_t, decltype(&ifoClose)>> files_;
};

/// libdvdnav, which skips every pause. Throws when it fails, or refuses a key.
class DVDPlayer {
public:
    explicit DVDPlayer(const std::string& path);

    /// Plays up to the next cell, and answers "title.chapter", "menu" or, at the end, "stop".
    std::string NextCell();
    /// The first `count` of those answers, or fewer when the disc stops.
    std::vector<std::string> Play(std::size_t count);
    /// The packs that the decoders have been given so far.
    const Bytes& Played() const { return played_; }

    // The remote control. Each key takes effect where the player stands, at the start of the cell that it has
    // answered last; `NextCell` then tells where it has led.

    /// One of those that the next VOBU shows, from 1.
    void PressButton(int button);
    /// The navigation of the VOBU that plays next, which holds the buttons that it shows; a key pressed then
    /// takes effect there.
    const pci_t& Navigation();
    void PressMenu(DVDMenuID_t menu);
    void PressNext();
    void PressPrevious();
    void GoTo(int title, int chapter);
    /// Searches the title for a time, and answers the seconds at which the VOBU that plays next starts.
    double Seek(double seconds);

    dvdnav_t* Get() const { return player_.get(); }

private:
    /// Plays one block and answers its event, which waits for no pause.
    std::int32_t Step();
    pci_t& NextVOBU();
    void Check(dvdnav_status_t status) const;

    std::unique_ptr<dvdnav_t, decltype(&dvdnav_close)> player_{nullptr, dvdnav_close};
    Bytes played_;
    std::optional<pci_t> navigation_;  ///< Read ahead by `Navigation`.
};

}  // namespace test
