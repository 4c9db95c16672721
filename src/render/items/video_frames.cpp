/*
 * Finds a stream of the project by session-file name and stream number, then gets a frame, a
 * fitted background or the file's path from it. Each function looks the stream up anew, so nothing
 * is kept here between calls; what lasts lies in the compositor manager, which holds stills with
 * their decoders and frames left from choosing thumbnails. Without a manager, decoding still works
 * with decoders made for the one call, whereas fitted backgrounds are neither found nor kept. What
 * HoldFittedFrame files under stream, time and fit is what CopyFittedFrame asks for by the same
 * three.
 */
#include "render/items/video_frames.h"

#include <optional>
#include <vector>

#include "decoders/av_decoders.h"
#include "decoders/decoders_maker.h"
#include "decoders/front/stream_frames.h"
#include "decoders/retrieval/frame_retrieval.h"
#include "model/project/cache/dided_cache_editor.h"
#include "model/project/root/zr_editor.h"
#include "pixmap/pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/estreams/dvd_stream.h"

namespace DidedCompositor {
namespace {

/// Runs `decode` with decoders for the stream: the still decoders that the manager keeps open, else new ones.
template <class Decode>
void WithDecoders(const DVDStream& stream, Decode decode) {
    CompositorMgr* manager = CompositorMgr::GetCompositorMgr();
    if (manager == nullptr) {
        decode(*MakeDecoders());
        return;
    }
    ZREditorMacros::HeldStills& held = manager->GetHeldStills();
    // The decoders belong to this function between Borrow and GiveBack. If the decoding throws,
    // GiveBack is skipped and the pointer deletes them, so decoders that failed midway do not
    // return to the store.
    std::unique_ptr<CAVDecoders> decoders = held.Borrow(stream);
    decode(*decoders);
    held.GiveBack(stream, std::move(decoders));
}

}  // namespace

void DecodeVideoFrame(const ZREditor& root, const std::string& sf_name, std::uint32_t stream_id, double time,
                      PIPixmap& into, const PiRect* area, bool quick) {
    const BasicSessionFileMgr media(root, sf_name, stream_id);
    std::optional<PiRect> within;
    if (area != nullptr) within = *area;
    WithDecoders(media.GetStream(), [&](CAVDecoders& decoders) {
        ZREditorMacros::GetVideoFrame(media.GetStream(), time, decoders, root.GetProjectCache(), into, quick,
                                      std::nullopt, within);
    });
}

void DecodeThumbFrame(const ZREditor& root, const std::string& sf_name, std::uint32_t stream_id, double time,
                      PIPixmap& into, PiSize least) {
    const BasicSessionFileMgr media(root, sf_name, stream_id);
    // A stream without a thumbnail size skips this whole block and is decoded as a full frame
    // below.
    if (const std::optional<PiSize> size =
            AVDecoderUtilities::ThumbnailPictureSize(media.GetStream(), least)) {
        CompositorMgr* manager = CompositorMgr::GetCompositorMgr();
        // Asked first, since a held copy spares the decoding.
        if (manager != nullptr && manager->GetHeldFrames().CopyHeld(media.GetStream(), time, into, *size))
            return;
        const std::vector<double> times{time};
        // One time goes in, and the first picture is read as its result. A null picture, or one
        // that cannot be copied, falls through to the full decoding.
        const auto pictures = AVDecoderUtilities::DecodeFramesAtOnce(media.GetStream(), times, least);
        if (const PIPixmap* picture = pictures.front().get(); picture != nullptr && into.Copy(*picture)) {
            // A copy keeps the rows in the order they lie in memory.
            if (into.TopRowFirst() != picture->TopRowFirst()) into.FlipTopRowFirstFlag();
            return;
        }
    }
    WithDecoders(media.GetStream(), [&](CAVDecoders& decoders) {
        ZREditorMacros::GetVideoFrame(media.GetStream(), time, decoders, root.GetProjectCache(), into, false,
                                      std::nullopt, std::nullopt);
    });
}

bool CopyFittedFrame(const ZREditor& root, const std::string& sf_name, std::uint32_t stream_id, double time,
                     ZREditorMacros::HeldStills::Fit fit, PIPixmap& into) {
    CompositorMgr* manager = CompositorMgr::GetCompositorMgr();
    // Checked before the stream is looked up, which would be wasted work without a manager.
    if (manager == nullptr) return false;
    const BasicSessionFileMgr media(root, sf_name, stream_id);
    return manager->GetHeldStills().CopyFitted(media.GetStream(), time, fit, into);
}

std::string StreamFilePath(const ZREditor& root, const std::string& sf_name, std::uint32_t stream_id) {
    // The path is returned by value, so it outlives the temporary session-file manager.
    return BasicSessionFileMgr(root, sf_name, stream_id).GetStream().GetFilePath();
}

void HoldFittedFrame(const ZREditor& root, const std::string& sf_name, std::uint32_t stream_id, double time,
                     ZREditorMacros::HeldStills::Fit fit, const PIPixmap& fitted) {
    CompositorMgr* manager = CompositorMgr::GetCompositorMgr();
    if (manager == nullptr) return;
    const BasicSessionFileMgr media(root, sf_name, stream_id);
    manager->GetHeldStills().HoldFitted(media.GetStream(), time, fit, fitted);
}

}  // namespace DidedCompositor
