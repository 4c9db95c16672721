#pragma once

#include <memory>
#include <string>
#include <vector>

#include <dvdnav/dvdnav.h>
#include <dvdread/ifo_read.h>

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

/// libdvdnav, which skips every pause. Throws when it fails.
class DVDPlayer {
public:
    explicit DVDPlayer(const std::string& path);

    /// Plays up to the next cell, and answers "title.chapter", "menu" or, at the end, "stop".
    std::string NextCell();
    /// The first `count` of those answers, or fewer when the disc stops.
    std::vector<std::string> Play(std::size_t count);

    dvdnav_t* Get() const { return player_.get(); }

private:
    std::unique_ptr<dvdnav_t, decltype(&dvdnav_close)> player_{nullptr, dvdnav_close};
};

}  // namespace test
