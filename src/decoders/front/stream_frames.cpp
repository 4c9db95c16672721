#include "decoders/front/stream_frames.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "codecs/video_decoder/frame_decoder.h"
#include "core/errors/decoding_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/session_messages.h"
#include "core/util/arithmetic.h"
#include "core/util/string_printf.h"
#include "decoders/av_decoders.h"
#include "decoders/media_info.h"
#include "decoders/still/still_files.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "pixmap/win_pixmap.h"
#include "platform/processors.h"
#include "sessions/estreams/dvd_stream.h"
#include "storage/rtstream/span_rt_stream.h"

namespace AVDecoderUtilities {
namespace {

// The software decoder's reduced picture is an eighth of the frame each way.
constexpr std::int32_t kThumbnailDivisor = 8;
constexpr int kDecodedDepth = 24;
// The program stream's id that carries sub-streams, and the sub-stream id of a stream that has none.
constexpr std::int32_t kPrivateStream1 = 0xBD;
constexpr std::int32_t kNoSubStream = -1;

std::atomic<std::uint64_t> decoded_in_software = 0;

bool TakesSoftwareRoad(const DVDStream& stream) {
    return stream.IsNavigable() && !stream.GetStreamInfo().GetMissingSeqHdr();
}

/// The bytes of the access units that the picture at `time` needs: the first of its entry, which carries the
/// headers, and the second field when the first is one.
std::vector<std::uint8_t> ReadPictureUnits(const DVDStream& stream, double time) {
    if (!stream.LocatePE(time)) QK_X::Throw(msg::kDVDStreamEndOfStream);
    const std::uint64_t target = stream.GetPE()->size;
    if (!stream.LocateAU(time)) QK_X::Throw(msg::kDVDStreamEndOfStream);

    // The access units here always end with their picture, so none of them continues into the next, and a
    // field picture is the only one that needs a second unit.
    std::uint64_t total = stream.GetAU()->size;
    if (total < target && stream.GetAU()->picStruct != ePictureStruct::Frame && stream.IncrementAU())
        total += stream.GetAU()->size;

    if (!stream.LocateAU(time)) QK_X::Throw(msg::kDVDStreamEndOfStream);
    std::vector<std::uint8_t> bytes(total);
    stream.Read(bytes, 0);
    return bytes;
}

/// The size of the stream's frames, read once so that pictures may be decoded away from the stream.
struct FrameSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

FrameSize SizeOf(const DVDStream& stream) {
    const Stream::StreamInfoEditor info = stream.GetStreamInfo();
    return {static_cast<std::int32_t>(info.GetHSize()), static_cast<std::int32_t>(info.GetVSize())};
}

/// Decodes the picture of `bytes`, as `ReadPictureUnits` gives them, into a frame `1 << reduction` times
/// smaller each way. It touches nothing but its arguments, so that several may run at once.
void DecodeUnits(std::span<const std::uint8_t> bytes, FrameSize size, PIPixmap& pixmap, bool thumbnail,
                 int reduction = 0) {
    span_rt_stream source(bytes);
    M2VFrameDecoder decoder;
    decoder.SetSourceFile(source);
    decoder.SetPictureHeaderPos(0);

    if (thumbnail) {
        pixmap.Allocate(size.width / kThumbnailDivisor, size.height / kThumbnailDivisor, kDecodedDepth);
        decoder.DecodeThumb(pixmap);
        return;
    }
    const std::int32_t side = std::int32_t{1} << reduction;
    pixmap.Allocate(DivideRoundingUp(size.width, side), DivideRoundingUp(size.height, side), kDecodedDepth);
    ++decoded_in_software;
    // A picture that does not decode is no frame at all, and is not to be shown as a black one.
    if (decoder.DecodeReduced(pixmap, reduction) != 0)
        QK_X::Throw(msg::kGetFrameFailed, decoder.GetErrorText());
}

void DecodeInSoftware(const DVDStream& stream, double time, PIPixmap& pixmap, bool thumbnail) {
    const std::vector<std::uint8_t> bytes = ReadPictureUnits(stream, time);
    DecodeUnits(bytes, SizeOf(stream), pixmap, thumbnail);
}

/// How many times a frame of `size` is halved for a thumbnail drawn at `least` its size. Twice that size
/// leaves the scaling down to filter what the reduced transform lets through, as it would the whole frame.
int ThumbnailReduction(FrameSize size, PiSize least) {
    return M2VFrameDecoder::ReductionFor(size.width, size.height, 2 * least.width, 2 * least.height);
}

/// Decodes each of `pictures` into its place of `frames`, `1 << reduction` times smaller each way, on up to
/// `workers` threads; one that fails is left null.
void DecodeAllUnits(const std::vector<std::vector<std::uint8_t>>& pictures, FrameSize size, int reduction,
                    int workers, std::vector<std::unique_ptr<PIPixmap>>& frames) {
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t index = next++; index < pictures.size(); index = next++) {
            if (pictures[index].empty()) continue;
            auto frame = std::make_unique<WinPIPixmap>();
            try {
                DecodeUnits(pictures[index], size, *frame, false, reduction);
                frames[index] = std::move(frame);
            } catch (...) {
                // Decoded again one at a time by the caller, which then meets the error itself.
            }
        }
    };
    std::vector<std::jthread> helpers;
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(workers, 1)), pictures.size());
    for (std::size_t helper = 1; helper < count; ++helper) helpers.emplace_back(work);
    work();
}

/// Loads the stream's file into the front, unless it is loaded already, and selects the stream in it.
void OpenInFront(CAVDecoders& decoders, const DVDStream& stream, bool quick, std::optional<PiSize> size) {
    const FileSpec file = stream.GetFile();
    if (stream.IsVideo()) {
        if (stream.IsMotionVideo())
            decoders.Load(file, FileSpec(), false, true, 0.0);
        else
            decoders.OpenStill(file, quick, size);
        SelectVideo(decoders, stream);
    } else if (stream.IsAudio()) {
        decoders.OpenAudio(file);
        SelectSound(decoders, stream);
    } else {
        QK_X::Throw(msg::kUnsupportedStreamType);
    }
}

/// The text that names a stream of `stream`'s file, as `kind`, that the decoders do not find.
std::string NotFound(const DVDStream& stream, const char* kind) {
    const Stream::StreamInfoEditor info = stream.GetStreamInfo();
    const std::string& path = stream.GetFilePath();
    const std::optional<ContainerIds> ids = ContainerIdsOf(stream);
    if (!ids) {
        return StringPrintf("%s: the decoders find no %s stream %u in it", path.c_str(), kind,
                            info.GetUniqueID() - info.GetDecoderIDOffset());
    }
    return StringPrintf(ids->sub_stream_id == kNoSubStream
                            ? "%s: the decoders find no %s stream 0x%X in it"
                            : "%s: the decoders find no %s stream 0x%X 0x%X in it",
                        path.c_str(), kind, ids->stream_id, ids->sub_stream_id);
}

}  // namespace

std::optional<ContainerIds> ContainerIdsOf(const DVDStream& stream) {
    const Stream::StreamInfoEditor info = stream.GetStreamInfo();
    if (info.GetFileType() != Stream::eStreamFileType::MPEGMap) return std::nullopt;
    // The engine's own index numbers its streams in the session, not as the decoders do: the container's
    // ids name the stream to both. Only private stream 1 carries a sub-stream id.
    const Stream::MPEGMapEditor map = info.GetStreamFileEditor().GetMPEGMap();
    const auto stream_id = static_cast<std::int32_t>(map.GetStreamID());
    return ContainerIds{stream_id, stream_id == kPrivateStream1
                                       ? static_cast<std::int32_t>(map.GetSubstreamID())
                                       : kNoSubStream};
}

const VideoFormatInfo* FindVideoFormat(const MediaInfo& record, const DVDStream& stream) {
    const std::optional<ContainerIds> ids = ContainerIdsOf(stream);
    const Stream::StreamInfoEditor info = stream.GetStreamInfo();
    const auto number = static_cast<std::int32_t>(info.GetUniqueID() - info.GetDecoderIDOffset());
    const auto found = std::ranges::find_if(record.video, [&](const VideoFormatInfo& format) {
        return ids ? format.containerStreamId == ids->stream_id &&
                         format.containerSubStreamId == ids->sub_stream_id
                   : format.streamNumber == number;
    });
    return found != record.video.end() ? &*found : nullptr;
}

void SelectVideo(CAVDecoders& decoders, const DVDStream& stream) {
    const std::optional<ContainerIds> ids = ContainerIdsOf(stream);
    const Stream::StreamInfoEditor info = stream.GetStreamInfo();
    const bool found = ids ? decoders.SetVideoPosition(ids->stream_id, ids->sub_stream_id)
                           : decoders.SetVideoPosition(info.GetUniqueID(), info.GetDecoderIDOffset(), true);
    if (!found) QK_X::Throw(msg::kGetFrameFailed, NotFound(stream, "video"));
}

void SelectSound(CAVDecoders& decoders, const DVDStream& stream) {
    const std::optional<ContainerIds> ids = ContainerIdsOf(stream);
    const Stream::StreamInfoEditor info = stream.GetStreamInfo();
    const bool found = ids ? decoders.SetAudioPosition(ids->stream_id, ids->sub_stream_id)
                           : decoders.SetAudioPosition(info.GetUniqueID(), info.GetDecoderIDOffset(), true);
    if (!found) QK_X::Throw(msg::kAudioDecodeFailed, NotFound(stream, "sound"));
}

void DecodeFrame(CAVDecoders& decoders, const DVDStream& stream, double time, PIPixmap& pixmap, bool quick,
                 std::optional<PiSize> size) {
    if (stream.IsMissing()) QK_X::Throw(msg::kAssetMissing);
    if (TakesSoftwareRoad(stream)) {
        if (!size) return DecodeInSoftware(stream, time, pixmap, false);
        WinPIPixmap full;
        DecodeInSoftware(stream, time, full, false);
        pixmap.Allocate(size->width, size->height, kDecodedDepth);
        pixmap.StretchBits(full, pixmap.GetBounds(), full.GetBounds());
        return;
    }

    OpenInFront(decoders, stream, quick, size);
    if (time < 0.0) decoders.SetVideoPosition(0, 0, true);
    const RectEditor bounds = stream.GetStreamInfo().GetBoundsRect();
    PiRect area = bounds.GetRect();
    if (!decoders.GetFrame(pixmap, time, &area, size)) {
        // A picture that its own decoder finds damaged is refused for that.
        StillFiles::ThrowIfDamaged(stream.GetFile().FullPath());
        QK_X::Throw(msg::kGetFrameFailed);
    }
    bounds.SetRect(area);
}

std::vector<std::unique_ptr<PIPixmap>> DecodeFramesAtOnce(const DVDStream& stream,
                                                          std::span<const double> times,
                                                          std::optional<PiSize> least) {
    std::vector<std::unique_ptr<PIPixmap>> frames(times.size());
    if (stream.IsMissing() || !TakesSoftwareRoad(stream)) return frames;
    // The stream reads one place at a time, so the pictures' bytes are read before any is decoded.
    std::vector<std::vector<std::uint8_t>> pictures(times.size());
    for (std::size_t index = 0; index < times.size(); ++index) {
        try {
            pictures[index] = ReadPictureUnits(stream, times[index]);
        } catch (const QK_X&) {
            // Left to the caller, as a picture that does not decode.
        }
    }
    const FrameSize size = SizeOf(stream);
    DecodeAllUnits(pictures, size, least ? ThumbnailReduction(size, *least) : 0, platform::UsableProcessors(),
                   frames);
    return frames;
}

std::optional<PiSize> ThumbnailPictureSize(const DVDStream& stream, PiSize least) {
    if (!DecodesInSoftware(stream)) return std::nullopt;
    const FrameSize size = SizeOf(stream);
    const std::int32_t side = std::int32_t{1} << ThumbnailReduction(size, least);
    return PiSize(DivideRoundingUp(size.width, side), DivideRoundingUp(size.height, side));
}

bool DecodesInSoftware(const DVDStream& stream) { return !stream.IsMissing() && TakesSoftwareRoad(stream); }

std::uint64_t SoftwareFrameCount() { return decoded_in_software; }

void DecodeThumb(CAVDecoders& decoders, const DVDStream& stream, double time, PIPixmap& pixmap) {
    if (!stream.IsMissing() && stream.IsNavigable()) return DecodeInSoftware(stream, time, pixmap, true);
    DecodeFrame(decoders, stream, time, pixmap, false, std::nullopt);
}

}  // namespace AVDecoderUtilities
