#include "render/items/video_frames.h"

#include <optional>

#include "decoders/av_decoders.h"
#include "decoders/decoders_maker.h"
#include "decoders/retrieval/frame_retrieval.h"
#include "model/project/cache/dided_cache_editor.h"
#include "model/project/root/zr_editor.h"
#include "render/compositor/compositor_mgr.h"
#include "sessions/basic_session_file_mgr.h"

namespace DidedCompositor {

void DecodeVideoFrame(const ZREditor& root, const std::string& sf_name, std::uint32_t stream_id, double time,
                      PIPixmap& into, const PiRect* area, bool quick) {
    const BasicSessionFileMgr media(root, sf_name, stream_id);
    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    std::optional<PiRect> within;
    if (area != nullptr) within = *area;
    ZREditorMacros::GetVideoFrame(media.GetStream(), time, *decoders, root.GetProjectCache(), into, quick,
                                  std::nullopt, within);
}

void DecodeThumbFrame(const ZREditor& root, const std::string& sf_name, std::uint32_t stream_id, double time,
                      PIPixmap& into) {
    const BasicSessionFileMgr media(root, sf_name, stream_id);
    if (CompositorMgr* manager = CompositorMgr::GetCompositorMgr();
        manager != nullptr && manager->GetHeldFrames().CopyHeld(media.GetStream(), time, into))
        return;
    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    ZREditorMacros::GetVideoFrame(media.GetStream(), time, *decoders, root.GetProjectCache(), into, false,
                                  std::nullopt, std::nullopt);
}

}  // namespace DidedCompositor
