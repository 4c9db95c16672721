#pragma once

#include <string>
#include <vector>

#include "model/project/session_files/sf_editor.h"
#include "model/streams/subpicture/spu_params_editor.h"
#include "pixmap/win_pixmap.h"
#include "sessions/basic_session_file_mgr.h"

class TrackEditor;
class ZREditor;

namespace test {

/// An 8-bit picture of all four kinds of pixel, with runs of every length of code. Each seed gives another.
WinPIPixmap PatternedPicture(std::int32_t width, std::int32_t height, std::uint32_t seed = 0);

struct Subpicture {
    bool pal = true;
    Stream::DispArea area = {.top = 400, .left = 60, .bottom = 459, .right = 659};
    std::uint32_t seed = 0;  ///< Of the `PatternedPicture` that fills the area.
    /// Seconds. Without a stop sequence, a subpicture stays up beyond the end of its segment.
    double stop_time = 0;
    bool forced = false;  ///< Shown with subpictures off, as a menu's is.
};

/// Sets the parameters that start the display: pixel n is opaque, in colour n of the palette.
void Describe(const DVDStream& stream, const Subpicture& subpicture);

/// A new entry of a project, with a session file, in which to make subpictures and highlights.
///
///     test::OverlaySession overlays(project.Root(), project.Folder() / "overlays.ses");
///     overlays.Place(overlays.AddSubtitle("Hello"), title.AddTrack(ETrackType::Subpicture), 0.5, 1.0);
class OverlaySession {
public:
    OverlaySession(const ZREditor& root, const std::string& session_path);

    const SFEditor& Entry() const { return entry_; }
    DVDSession& Session() const { return media_.GetSession(); }

    /// Neither described nor encoded.
    DVDStream NewStream(Stream::eStreamClassType type) const;

    // These three save the session.
    DVDStream AddSubpicture(const Subpicture& subpicture = {}) const;
    DVDStream AddSubtitle(const std::string& text, const Subpicture& subpicture = {.stop_time = 1}) const;
    /// Endless, with one group of buttons that the arrow keys link from top to bottom. It has no file. The
    /// program chain that shows it needs a button action for each button.
    DVDStream AddHighlight(const std::vector<Stream::DispArea>& buttons) const;

    /// One MPEG picture, which becomes the file at `path`. `format` is a size and a rate, for ffmpeg:
    /// "720x576:r=25".
    DVDStream AddStill(const std::string& path, const std::string& format) const;

    /// Adds a segment of `stream` to the track. Times are seconds.
    void Place(const DVDStream& stream, const TrackEditor& track, double start, double play_time) const;

private:
    DVDStream Encoded(DVDStream stream, const Subpicture& subpicture) const;

    SFEditor entry_;
    BasicSessionFileMgr media_;
};

}  // namespace test
