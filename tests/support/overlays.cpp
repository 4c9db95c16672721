/*
 * Makes subpictures, subtitles, highlights and stills in a session file of their own and places
 * them on tracks. Subpictures and subtitles share one private path, which fills the display area
 * with a pattern, sets the parameters, encodes and saves. A highlight gets only parameters, and a
 * still is imported from a file written for it. Placing a stream refers to it by the entry's name
 * and the stream's ID.
 */
#include "support/overlays.h"

#include "model/project/root/zr_editor.h"
#include "model/project/tracks/track_editor.h"
#include "model/streams/highlight/hli_params_editor.h"
#include "sessions/dvd_session.h"
#include "support/bytes.h"
#include "support/media.h"

namespace test {

WinPIPixmap PatternedPicture(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    constexpr std::int32_t kRuns[] = {1, 2, 3, 4, 15, 16, 63, 64, 255, 7, 300};
    WinPIPixmap picture(width, height, 8);
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* const line = picture.GetScanLine(picture.RowOfLine(y));
        std::uint32_t run = seed + y;
        for (std::int32_t x = 0; x < width; ++run) {
            // The last run is cut to what is left of the line, so the fill stays inside it.
            const std::int32_t length = std::min(kRuns[run % std::size(kRuns)], width - x);
            std::fill_n(line + x, length, run % 4);
            x += length;
        }
    }
    return picture;
}

void Describe(const DVDStream& stream, const Subpicture& subpicture) {
    const auto params = stream.ParamEditorAs<Stream::SPUParamsEditor>();
    params.SetVideoFormat(subpicture.pal ? eVideoFormatType::PAL : eVideoFormatType::NTSC);
    params.SetVSize(subpicture.pal ? 576 : 480);

    const Stream::DataEditor start = params.GetSPUTrack().AddData();
    start.SetDisplayStatus(subpicture.forced ? Stream::DisplayStatus::ForcedStart
                                             : Stream::DisplayStatus::Start);
    start.SetColor({0, 1, 2, 3});
    start.SetContrast({15, 15, 15, 15});
    start.SetDispArea(subpicture.area);
    start.SetTopLine(0);
    params.AddData(subpicture.stop_time);
}

// The member entry_ must stay declared before media_, which is built from it. SaveAs gives the
// session its path before a later Save needs one.
OverlaySession::OverlaySession(const ZREditor& root, const std::string& session_path)
    : entry_(root.AddSF()), media_(entry_, 0) {
    Session().SaveAs(FileSpec(session_path));
}

DVDStream OverlaySession::NewStream(Stream::eStreamClassType type) const {
    return Session().NewStream(Stream::eStreamFileType::Embedded, type);
}

DVDStream OverlaySession::AddSubpicture(const Subpicture& subpicture) const {
    return Encoded(NewStream(Stream::eStreamClassSPU), subpicture);
}

DVDStream OverlaySession::AddSubtitle(const std::string& text, const Subpicture& subpicture) const {
    DVDStream stream = NewStream(Stream::eStreamClassMultiSPU);
    // The text is stored only as the stream's source; the picture that is encoded is still the
    // pattern, not drawn letters.
    stream.SetSourceTextData(text);
    return Encoded(std::move(stream), subpicture);
}

DVDStream OverlaySession::AddHighlight(const std::vector<Stream::DispArea>& buttons) const {
    constexpr double kNever = -1;
    DVDStream stream = NewStream(Stream::eStreamClassHLI);
    const Stream::HLIEditor highlight = stream.ParamEditorAs<Stream::HLIParamsEditor>().GetFirstHLI();
    highlight.SetDuration(kNever);
    highlight.SetSelectDuration(kNever);
    for (std::uint32_t number = 1; number <= buttons.size(); ++number) {
        const Stream::DispArea& area = buttons[number - 1];
        highlight.AddButton();
        const Stream::HLIButtonEditor button = highlight.GetButton(number, 1);
        button.SetTopPos(area.top);
        button.SetLeftPos(area.left);
        button.SetBottomPos(area.bottom);
        button.SetRightPos(area.right);
        // Buttons are numbered from 1, so 0 at either end names none of them and the links do not
        // wrap. Three buttons get upper links 0, 1, 2 and lower links 2, 3, 0.
        button.SetUpperButton(number - 1);
        button.SetLowerButton(number < buttons.size() ? number + 1 : 0);
    }
    Session().Save();
    return stream;
}

void OverlaySession::Place(const DVDStream& stream, const TrackEditor& track, double start,
                           double play_time) const {
    track.InsertSegment(entry_.Name(), stream.ID(), stream.Name(), stream.ClassType(), start, play_time);
}

DVDStream OverlaySession::Encoded(DVDStream stream, const Subpicture& subpicture) const {
    const Stream::DispArea& area = subpicture.area;
    // The edges of the area are inclusive, hence the added 1: left 60 to right 659 is 600 pixels,
    // and top 400 to bottom 459 is 60 lines.
    WinPIPixmap picture =
        PatternedPicture(static_cast<std::int32_t>(area.right - area.left + 1),
                         static_cast<std::int32_t>(area.bottom - area.top + 1), subpicture.seed);
    Describe(stream, subpicture);
    stream.SetSourceToPixmap(picture, 0, 0, 0, 0);
    stream.EncodeSPU({});
    Session().Save();
    return stream;
}

DVDStream OverlaySession::AddStill(const std::string& path, const std::string& format) const {
    const Bytes picture = ReadFile(CachedMedia(
        "still.m2v", "-f lavfi -i testsrc=s=" + format +
                         " -frames:v 1 -pix_fmt yuv420p -aspect 4:3 -maxrate 8M -bufsize 1835008"));
    // The bytes 00 00 01 B7 are MPEG's sequence end code, which tells a decoder that no further
    // picture follows this one.
    WriteFile(path, Join({picture, FromHex("000001B7")}));
    const DVDStream stream =
        Session()
            .Import(FileSpec(path), Stream::eStreamFileType::Elementary, Stream::eStreamClassStillMPEG)
            .front();
    Session().Save();
    return stream;
}

}  // namespace test
