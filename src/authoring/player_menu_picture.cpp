/*
 * Makes the picture of a compiled DVD menu by decoding the still named in its session file and,
 * when asked, mixing the first subpicture unit over it. The entry function at the end first sorts
 * out menus with nothing current to show, for which it returns null; after that, a still that does
 * not decode or a missing unit is a `Failure`. Pixels go from the decoder through a packed BGR
 * buffer into a 24-bit pixmap, which the subpicture step then changes in place. One session
 * manager serves both streams, so the right stream must be set before its file or units are asked
 * for.
 */
#include "authoring/player_menu_picture.h"

#include <array>
#include <cstdlib>
#include <span>
#include <vector>

#include "authoring/failure.h"
#include "core/media/frame_sizes.h"
#include "core/util/color_conversion.h"
#include "macros/menus/compiler/menu_sources.h"
#include "macros/menus/menu_streams.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "pixmap/win_pixmap.h"
#include "platform/media/demuxer.h"
#include "platform/media/media_input.h"
#include "platform/media/picture.h"
#include "platform/media/video_decoder.h"
#include "preview/players/subpicture_player.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/estreams/au_info.h"
#include "sessions/estreams/dvd_stream.h"

namespace authoring {
namespace {

namespace media = platform::media;

constexpr std::int32_t kFrameWidth = frame_size::kFullWidth;
// Contrast is a four-bit value: at 15 the overlay replaces what lies under it, at 0 it leaves it
// as it was.
constexpr std::int32_t kMostContrast = 15;

/// The first picture of an MPEG still, or an empty one when the file holds none that decodes.
media::Picture FirstPicture(const FileSpec& file) {
    auto opened = media::OpenMediaFile(file.FullPath());
    if (opened.error != 0 || !opened.value) return {};
    const media::Demuxer::Opened demuxer =
        media::Demuxer::Open(std::shared_ptr<media::MediaInput>(std::move(opened.value)));
    if (!demuxer.demuxer) return {};
    const media::StreamFacts* video = nullptr;
    for (const media::StreamFacts& stream : demuxer.demuxer->Streams())
        if (stream.kind == media::StreamKind::Video && stream.decodable && video == nullptr) video = &stream;
    if (video == nullptr) return {};
    const media::VideoDecoder::Opened decoder = media::VideoDecoder::Open(*video);
    if (!decoder.decoder) return {};

    media::Picture picture;
    media::Packet packet;
    // Asks for a picture after each packet of the chosen stream, since a decoder may need several
    // packets before it gives one. Packets of other streams are skipped.
    while (demuxer.demuxer->ReadPacket(packet) == media::MediaStatus::Ok) {
        if (packet.stream != video->index) continue;
        // A damaged packet costs its picture; the next may still give one.
        const media::MediaStatus sent = decoder.decoder->Send(packet);
        if (sent != media::MediaStatus::Ok && sent != media::MediaStatus::InvalidData) return {};
        if (decoder.decoder->Receive(picture) == media::MediaStatus::Ok) return picture;
    }
    // A decoder can hold back the last picture until it is told that no more input comes. For a
    // still that may be the only picture, so without the drain such a file would seem to hold
    // none.
    if (decoder.decoder->Drain() == media::MediaStatus::Ok &&
        decoder.decoder->Receive(picture) == media::MediaStatus::Ok)
        return picture;
    return {};
}

std::unique_ptr<WinPIPixmap> DecodeStill(const FileSpec& file, std::int32_t lines) {
    const media::Picture picture = FirstPicture(file);
    if (picture.IsEmpty()) throw Failure(file, "Its picture cannot be decoded");
    // Holds exactly `lines` rows of `kFrameWidth` pixels; the copy below steps through it with the
    // same row size, so the two must stay in agreement.
    std::vector<std::uint8_t> bgr(media::RowBytes(media::PixelLayout::Bgr24, kFrameWidth) *
                                  static_cast<std::size_t>(lines));
    media::PictureConverter converter;
    if (converter.Convert(picture, media::PixelLayout::Bgr24, kFrameWidth, lines, bgr,
                          media::RowOrder::TopDown) != media::MediaStatus::Ok)
        throw Failure(file, "Its picture cannot be converted");

    auto still = std::make_unique<WinPIPixmap>(kFrameWidth, lines, 24);
    const PixLock lock(*still);
    const std::size_t row_bytes = media::RowBytes(media::PixelLayout::Bgr24, kFrameWidth);
    // The buffer runs from the top line down, while the pixmap may store its rows in another
    // order, so each line's place is asked of `RowOfLine`.
    for (std::int32_t y = 0; y < lines; ++y) {
        const std::uint8_t* row = bgr.data() + static_cast<std::size_t>(y) * row_bytes;
        for (std::int32_t x = 0; x < kFrameWidth; ++x) {
            const std::uint8_t* p = row + 3 * x;
            // The buffer holds blue, green, red, and `PixelColor` takes red first, hence the
            // reversed indexes.
            still->SetRGB(still->RowOfLine(y), x, PixelColor{p[2], p[1], p[0]});
        }
    }
    return still;
}

/// The bytes of the stream's first unit, as the multiplexer takes them.
std::vector<std::uint8_t> FirstUnit(BasicSessionFileMgr& session, const FileSpec& file) {
    // Works on the stream that the caller has set in `session`; `file` only names the culprit in
    // the failure. The unit at time 0 gives the size, and that many bytes are then read from the
    // start of the stream.
    if (!session.LocateAU(0.0) || session.GetAU() == nullptr)
        throw Failure(file, "It holds no subpicture unit");
    std::vector<std::uint8_t> unit(session.GetAU()->size);
    session.SetPosition(0);
    session.Read(unit);
    return unit;
}

// Weighted mean of the two values, with half the divisor added so that it rounds to the nearest.
// Under 100, over 200 and contrast 10 give (500 + 2000 + 7) / 15 = 167. The contrast must not
// exceed 15, or the unsigned subtraction wraps.
std::uint8_t Blend(std::uint8_t under, std::uint8_t over, std::uint32_t contrast) {
    return static_cast<std::uint8_t>(
        (under * (kMostContrast - contrast) + over * contrast + kMostContrast / 2) / kMostContrast);
}

/// Lays the unit's pixels over `picture` as a player mixes them: each of the four colours at its contrast.
void LaySubpicture(const PGCEditor& pgc, std::span<const std::uint8_t> unit, bool ntsc,
                   WinPIPixmap& picture) {
    WinPIPixmap indexes;
    SPUStateES state(unit, indexes, 0.0, ntsc);
    // The colours, contrasts and position used below are those in force at the unit's start. If
    // nothing is displayed then, the picture stays the plain still.
    state.Update(0.0);
    if (!state.displayed || indexes.GetWidth() <= 0) return;

    std::array<PixelColor, 4> colours;
    std::array<std::uint32_t, 4> contrasts{};
    for (std::uint32_t n = 0; n < 4; ++n) {
        // The command's nibbles name emphasis 2 first and the background last.
        const std::uint32_t shift = 4 * n;
        // With `colour` 0x4F21, pixel value 0 takes palette entry 1, value 1 entry 2, value 2
        // entry 15 and value 3 entry 4. The contrasts are picked apart in the same way.
        const ColorConversion::LCrCb entry = pgc.GetPaletteEntry(state.colour >> shift & 0xF);
        const auto [red, green, blue] = ColorConversion::LCrCbToRGB(entry.luma, entry.cr, entry.cb);
        colours[n] = PixelColor{red, green, blue};
        contrasts[n] = state.contrast >> shift & 0xF;
    }
    const PixLock from(indexes);
    const PixLock to(picture);
    const std::int32_t lines = std::abs(picture.GetHeight());
    // Both loops also stop at the picture's edge, so a unit that reaches past the bottom or the
    // right is cut off: from `y_start` 470 in a picture of 480 lines, at most 10 lines are drawn.
    for (std::int32_t y = 0; y < std::abs(indexes.GetHeight()) && state.y_start + y < lines; ++y) {
        const std::uint8_t* row = indexes.GetConstScanLine(indexes.RowOfLine(y));
        for (std::int32_t x = 0; x < indexes.GetWidth() && state.x_start + x < picture.GetWidth(); ++x) {
            // The mask keeps the index within the four-entry tables.
            const std::uint32_t pixel = row[x] & 3;
            if (contrasts[pixel] == 0) continue;
            const std::int32_t at_row = picture.RowOfLine(state.y_start + y);
            const PixelColor under = picture.GetRGB(at_row, state.x_start + x);
            const PixelColor over = colours[pixel];
            picture.SetRGB(at_row, state.x_start + x,
                           PixelColor{Blend(under.red, over.red, contrasts[pixel]),
                                      Blend(under.green, over.green, contrasts[pixel]),
                                      Blend(under.blue, over.blue, contrasts[pixel])});
        }
    }
}

}  // namespace

std::unique_ptr<WinPIPixmap> DrawPlayerMenuPicture(const PGCEditor& menu_pgc, bool subpicture) {
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(menu_pgc);
    // A Video CD's stills are of other sizes, and its menus have no subpicture.
    if (menu_pgc.GetZREditor().GetProjectType() != eProjectType::DVD) return nullptr;
    if (!menu.IsValid() || menu.IsMotionMenu()) return nullptr;
    // A menu changed since it was compiled, or whose files another project in the folder wrote, is compiled
    // again by the next build: its old still is not shown.
    Deduva::MenuSourceFiles files;
    if (!Deduva::IsMenuCurrent(menu_pgc, menu, Deduva::UnrecordedMenus::Current, files)) return nullptr;
    BasicSessionFileMgr session(menu.GetParent(), 0);
    if (session.IsMissing() || !session.GetSession().HasStream(Deduva::kMenuStillStreamID)) return nullptr;
    session.SetStream(Deduva::kMenuStillStreamID);
    const FileSpec still_file = session.GetStream().GetFile();
    // A still that is recorded but no longer on disk counts as nothing to show, whereas one that
    // exists but does not decode makes `DecodeStill` throw.
    if (!still_file.Valid() || !still_file.Exists()) return nullptr;

    const bool ntsc = menu_pgc.GetZREditor().GetZROverview().GetIsNTSC();
    // The project's video standard sets the height, and the same flag goes to the subpicture, so
    // both are laid out for one frame size.
    std::unique_ptr<WinPIPixmap> picture =
        DecodeStill(still_file, ntsc ? frame_size::kNTSCHeight : frame_size::kPALHeight);
    if (!subpicture || !session.GetSession().HasStream(Deduva::kMenuSubpictureStreamID)) return picture;
    // Must come before `GetStream` and `FirstUnit`, which would otherwise still work on the
    // still's stream.
    session.SetStream(Deduva::kMenuSubpictureStreamID);
    const FileSpec spu_file = session.GetStream().GetFile();
    LaySubpicture(menu_pgc, FirstUnit(session, spu_file), ntsc, *picture);
    return picture;
}

}  // namespace authoring
