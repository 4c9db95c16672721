#pragma once

#include <cstdint>
#include <string>

#include "core/util/geometry.h"
#include "decoders/retrieval/held_stills.h"

class PIPixmap;
class ZREditor;

namespace DidedCompositor {

/// Decodes the frame at `time` seconds of stream `stream_id` of the session-file entry `sf_name` of the
/// project, through the project's cache of pictures. Without `area` the frame replaces what `into` held;
/// with one, it is fitted into that part of `into`. A `quick` decoding may take the nearest picture that is
/// quick to reach, as thumbnails do. Throws what the decoders throw.
void DecodeVideoFrame(const ZREditor& root, const std::string& sf_name, std::uint32_t stream_id, double time,
                      PIPixmap& into, const PiRect* area, bool quick);
/// The picture of the frame at `time` that a thumbnail drawn at `least` its size is drawn from, in place of
/// what `into` held: for MPEG video that the engine indexed, one decoded as `ThumbnailPictureSize` says, or a
/// copy of the one that the compositor manager holds from choosing a thumbnail, so that a page looks the same
/// whichever way it comes; for any other stream, the whole frame as `DecodeVideoFrame` gives it without an
/// area.
void DecodeThumbFrame(const ZREditor& root, const std::string& sf_name, std::uint32_t stream_id, double time,
                      PIPixmap& into, PiSize least);
/// Copies into `into` the background frame at `time` as the compositor manager holds it fitted as `fit`
/// says; false, leaving `into` as it was, without a manager or when it holds none for the file as it is now.
bool CopyFittedFrame(const ZREditor& root, const std::string& sf_name, std::uint32_t stream_id, double time,
                     ZREditorMacros::HeldStills::Fit fit, PIPixmap& into);
/// The path of the file that stream `stream_id` of the session-file entry `sf_name` is read from.
std::string StreamFilePath(const ZREditor& root, const std::string& sf_name, std::uint32_t stream_id);
/// Has the compositor manager keep a copy of the background frame at `time`, fitted as `fit` says.
void HoldFittedFrame(const ZREditor& root, const std::string& sf_name, std::uint32_t stream_id, double time,
                     ZREditorMacros::HeldStills::Fit fit, const PIPixmap& fitted);

}  // namespace DidedCompositor
