#include "transcode/policy/video_transcode.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <optional>

#include "codecs/video_encoder/still_encoder.h"
#include "core/errors/encoder_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/frame_sizes.h"
#include "core/util/path_strings.h"
#include "core/util/tickler.h"
#include "decoders/av_decoders.h"
#include "decoders/decoders_maker.h"
#include "decoders/factory/av_decoder_errors.h"
#include "decoders/front/stream_frames.h"
#include "decoders/media_info.h"
#include "decoders/still/still_files.h"
#include "feedback/error_message_finder.h"
#include "model/project/filerefs/file_ref.h"
#include "model/streams/encoder/mpveparam_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "pixmap/win_pixmap.h"
#include "pixmap/win_pixmap_utils.h"
#include "sessions/dvd_session.h"
#include "sessions/estreams/dvd_stream.h"
#include "storage/files/file_spec.h"
#include "transcode/encoder_client/vidurer_preset.h"
#include "transcode/extended_transcode_info.h"
#include "transcode/policy/transcode_presets.h"
#include "transcode/policy/transcode_settings.h"
#include "transcode/video_job/video_transcode_job.h"
#include "transcode/video_pipes/picture_fit.h"

namespace TranscodeUtilities {
namespace {

/// A film source is coded at 23.976 and shown at 29.97. One at 24 loses a picture in 1,000 to stay with its
/// sound.
constexpr double kFilmRate = 24000.0 / 1001;
constexpr double kNtscRate = 30000.0 / 1001, kPalRate = 25.0;
constexpr double kLowestFilmRate = 23.5, kHighestFilmRate = 24.5;
/// A camera's 59.94 or 50 pictures a second, to within this share, are twice the system's frame rate: each
/// picture becomes a field, so that motion stays as smooth as it was recorded.
constexpr double kFieldRateTolerance = 0.01;
constexpr std::int32_t kStillQualities = 31;
constexpr double kStandardAspect = 4.0 / 3, kWideAspect = 16.0 / 9;
/// The pixels of ITU-R BT.601 span a picture's display aspect with 704 of the frame's 720.
constexpr double kItuActiveWidth = frame_size::kCroppedWidth, kFrameWidth = frame_size::kFullWidth;

/// Forgets the streams that an import answers: the caller finds its result in the session.
void ImportVideo(const FileSpec& file, const DVDSession& result, Stream::eStreamClassType type,
                 const Tickler& tickler, bool by_host) {
    MPEGImporter* importer = by_host ? GetMPEGImporter() : nullptr;
    if (importer) {
        importer->Import(file, result, tickler);
    } else {
        result.Import(file, Stream::eStreamFileType::Elementary, type, tickler);
    }
}

/// The source stream's description is read again beside its new stream.
void ParseSource(const DVDStream& source, const Tickler& tickler) {
    source.ParseMedia([&tickler](std::uint64_t done, std::uint64_t total) {
        return RelayTranscodeProgress(tickler, done, total);
    });
}

/// The picture of a still at its own aspect, in the middle of a frame of black shown at `frame_aspect`.
WinPIPixmap FitIntoFrame(const PIPixmap& picture, PiSize frame_size, double frame_aspect) {
    const std::int32_t frame_width = frame_size.width, frame_height = frame_size.height;
    // Rows top first: the still encoder takes row 0 as the top.
    WinPIPixmap frame;
    frame.Allocate(frame_width, -frame_height, 32);
    const PiRect from{0, 0, std::max(0, picture.GetWidth()), std::max(0, picture.GetHeight())};
    if (from.IsEmpty()) return frame;

    const PiSize size = DidedPipes::FittedPictureSize(PiSize(frame_width, frame_height), frame_aspect,
                                                      static_cast<double>(from.width) / from.height);
    const PiPoint origin{(frame_width - size.width) / 2, (frame_height - size.height) / 2};
    // The stretch reads the picture by its lines, whatever order its rows are stored in.
    frame.StretchBits(picture, PiRect(origin, size), from, PIPixmap::PITransferMode::Copy);
    return frame;
}

/// Shows a picture with alpha over black, as a disc's still has none: each colour is weighed by its pixel's
/// opacity, and every pixel becomes opaque.
void CompositeOverBlack(WinPIPixmap& picture) {
    // Blue, green and red, then straight alpha.
    constexpr std::size_t kAlpha = 3, kPixelBytes = 4;
    constexpr unsigned kOpaque = 0xFF;
    const PixLock lock(picture);
    for (std::int32_t line = 0; line < picture.GetHeight(); ++line) {
        std::uint8_t* pixel = picture.GetScanLine(line);
        for (std::int32_t column = 0; column < picture.GetWidth(); ++column, pixel += kPixelBytes) {
            const unsigned alpha = pixel[kAlpha];
            for (std::size_t byte = 0; byte < kAlpha; ++byte)
                pixel[byte] = static_cast<std::uint8_t>((pixel[byte] * alpha + kOpaque / 2) / kOpaque);
            pixel[kAlpha] = kOpaque;
        }
    }
}

/// The first picture of the still's file, 32 bits deep and opaque.
WinPIPixmap DecodeFirstPicture(const FileSpec& file) {
    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    decoders->OpenForFrames(file);
    decoders->SetVideoPosition(0, 0, true);
    WinPIPixmap picture;
    if (!decoders->GetFrame(picture, 0.0, nullptr, std::nullopt)) {
        // A picture that its own decoder finds damaged is refused for that.
        StillFiles::ThrowIfDamaged(file.FullPath());
        QK_X::ThrowDVDErr(AVDecoderErrors::GetFrameFailed);
    }
    decoders->Close();
    // Decoders give 32 bits to a picture with alpha, 24 to one without.
    if (picture.GetDepth() == 32) {
        CompositeOverBlack(picture);
        return picture;
    }
    WinPIPixmap deep;
    WinPIPixmapUtils().ConvertPixmapColorFormat(picture, deep, 32, 0, nullptr);
    return deep;
}

/// Whether pictures of `width` × `height` shown at `across` : `down` have the pixels of ITU-R BT.601, which
/// are those of a disc's own frame: 10:11 and 40:33 in 525-line video, 12:11 and 16:11 in 625-line video.
bool HasDiscPixels(std::int32_t width, std::int32_t height, std::uint32_t across, std::uint32_t down) {
    struct Pixel {
        std::int64_t across, down;
        std::int32_t lines, more_lines;
    };
    constexpr Pixel kPixels[] = {
        {10, 11, 480, 486}, {40, 33, 480, 486}, {12, 11, 576, 576}, {16, 11, 576, 576}};
    for (const Pixel& pixel : kPixels) {
        if (height != pixel.lines && height != pixel.more_lines) continue;
        // across ÷ down = width × pixel ÷ height.
        if (std::int64_t{across} * height * pixel.down == std::int64_t{down} * width * pixel.across)
            return true;
    }
    return false;
}

/// Whether the stream's aspect is that of MPEG-1 video as the engine read it from the sequence header: the
/// code of a pixel's shape less one, which says nothing of the picture's without its size.
bool StoresPixelShape(const Stream::StreamInfoEditor& info) {
    const Stream::eStreamClassType type = info.GetStreamClassType();
    return (type == Stream::eStreamClassMPEGVideo || type == Stream::eStreamClassMPEGMap) &&
           info.GetCompression() == eMPEGType::MPEG1;
}

/// The width ÷ height at which the platform's decoders show the stream's pictures, by the shape of its
/// pixels, as the disc's frame is shown: 720 pixels across its 4:3 or 16:9. Empty when they do not say.
std::optional<double> DecodedDisplayAspect(const DVDStream& video) {
    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    const MediaInfo* record = decoders->GetMediaInfo(video.GetFile(FileRef::gDefaultResolveOptions));
    const VideoFormatInfo* format = record ? AVDecoderUtilities::FindVideoFormat(*record, video) : nullptr;
    if (!format) return std::nullopt;
    const std::uint32_t across = format->pictureAspect >> 16, down = format->pictureAspect & 0xFFFF;
    if (across == 0 || down == 0) return std::nullopt;
    const double shown = static_cast<double>(across) / down;
    // Such pixels fill their 4:3 or 16:9 with 704 of them, so the picture goes in pixel for pixel.
    return HasDiscPixels(format->width, format->height, across, down) ? shown * kItuActiveWidth / kFrameWidth
                                                                      : shown;
}

std::int32_t RelayStillProgress(std::int64_t done, std::int64_t total, void* tickler) {
    return RelayTranscodeProgress(*static_cast<const Tickler*>(tickler), static_cast<std::uint64_t>(done),
                                  static_cast<std::uint64_t>(total))
               ? 1
               : 0;
}

}  // namespace

double DisplayAspectOf(const DVDStream& video) {
    const Stream::StreamInfoEditor info = video.GetStreamInfo();
    // Streams store 3 for 2.21:1, which has no name of its own.
    switch (StoresPixelShape(info) ? 0 : static_cast<std::uint32_t>(info.GetAspectRatio())) {
        case 1: return 4.0 / 3;
        case 2: return 16.0 / 9;
        case 3: return 2.21;
        default: break;
    }
    if (const std::optional<double> shown = DecodedDisplayAspect(video)) return *shown;
    const std::int32_t height = info.GetVSize();
    return height > 0 ? static_cast<double>(info.GetHSize()) / height : kStandardAspect;
}

ExtendedTranscodeInfo* FindExtendedTranscodeInfo(const Tickler& tickler) {
    return dynamic_cast<ExtendedTranscodeInfo*>(tickler.GetImpl());
}

void ReportTranscodeStatus(const Tickler& tickler, const DidedMessage& step, const FileSpec& source) {
    tickler.Message(CErrorMessageFinder().GetErrMsgHL(step.code, step.text) + " " + source.FullPath());
}

bool RelayTranscodeProgress(const Tickler& tickler, std::uint64_t done, std::uint64_t total) {
    if (total != 0) tickler.Tickle(static_cast<double>(done) / static_cast<double>(total));
    return tickler.IsCancelled();
}

FileSpec ResultFile(const FileSpec& result_folder, std::string_view suffix) {
    return result_folder.Lookup(ReplaceExtension(result_folder.LeafName(), suffix));
}

FileSpec FreeResultFile(const FileSpec& result_folder, std::string_view suffix, const DVDStream& source) {
    const FileSpec file = ResultFile(result_folder, suffix);
    if (!file.Exists()) return file;
    return result_folder.Lookup(result_folder.LeafName() + "_" + std::to_string(source.ID()) +
                                std::string(suffix));
}

void TranscodeVideoStream(const DVDStream& source, const DVDSession& result, const FileSpec& result_folder,
                          const Stream::MPVEPARAMEditor& params, const std::vector<ChapterMark>& chapters,
                          VidurerPreset& settings, double start, double end, const Tickler& tickler) {
    M2VMotionVidurerTranscoder job(&settings);
    const FileSpec file = source.GetFile(FileRef::gDefaultResolveOptions);
    ExtendedTranscodeInfo* listener = FindExtendedTranscodeInfo(tickler);
    if (listener) {
        listener->SetSourceName(file.LeafNamew());
        listener->SetStage(ExtendedTranscodeInfo::kVideoEncode);
        job.SetPassListener(listener);
    }
    tickler.Tickle(0.0);
    ReportTranscodeStatus(tickler, msg::kTranscodingVideoStatus, file);

    job.SetFormat(params.GetFirstVideoFormat() != eVideoFormatType::PAL,
                  params.GetFirstMPEGFormat() != eMPEGType::MPEG1, params.GetFirstSrcHDim(),
                  params.GetFirstSrcVDim(), params.GetFirstAspectRatio() == eAspectRatioType::Wide ? 1 : 0,
                  params.GetFirstProgressiveSeq());
    job.SetMeanBitRate(params.GetFirstMeanBitRate());
    job.SetEditStart(start);
    job.SetEditEnd(end);
    std::vector<M2VVidurerTranscoder::Chapter> marks;
    for (const ChapterMark& mark : chapters) marks.push_back({mark.time, mark.name});
    job.SetChapters(marks);
    job.SetSourceDisplayAspect(DisplayAspectOf(source));

    const Stream::StreamInfoEditor info = source.GetStreamInfo();
    const double rate = info.IsValid() ? info.GetFrameRate() : 0.0;
    // MPEG-1 has no pulldown, and a Video CD plays 29.97 pictures a second: there the job takes the
    // picture that is on screen at each of them, which shows every fourth one of a film twice.
    const bool mpeg1 = params.GetFirstMPEGFormat() == eMPEGType::MPEG1;
    if (settings.ntsc && !mpeg1 && rate > kLowestFilmRate && rate < kHighestFilmRate) {
        job.SetFrameRate(kFilmRate);
        settings.film = true;
    }
    const double field_rate =
        2 * (params.GetFirstVideoFormat() != eVideoFormatType::PAL ? kNtscRate : kPalRate);
    // Nor has it fields.
    if (!mpeg1 && std::abs(rate - field_rate) < field_rate * kFieldRateTolerance) {
        job.SetFieldsFromPictures(true);
        settings.progressive = false;
        settings.top_field_first = true;
    }

    const FileSpec destination = FreeResultFile(result_folder, FileSuffix::kM2V, source);
    job.SetSourcePath(file.FullPathw());
    DVDStreamEncoders::MPEGVidurerEncoder encoder(&job);
    encoder.Encode(file, destination, [&tickler](std::uint64_t done, std::uint64_t total) -> std::int32_t {
        return RelayTranscodeProgress(tickler, done, total) ? 1 : 0;
    });
    if (listener) listener->SetStage(ExtendedTranscodeInfo::kFinished);

    ReportTranscodeStatus(tickler, msg::kImportingVideoStatus, file);
    ImportVideo(destination, result, Stream::eStreamClassMPEGVideo, tickler, /*by_host=*/true);
    ParseSource(source, tickler);
}

void TranscodeStillStream(const DVDStream& source, const DVDSession& result, const FileSpec& result_folder,
                          const Stream::MPVEPARAMEditor& params, const Tickler& tickler) {
    const FileSpec file = source.GetFile(FileRef::gDefaultResolveOptions);
    const FileSpec destination = FreeResultFile(result_folder, FileSuffix::kM2V, source);
    const bool ntsc = params.GetFirstVideoFormat() == eVideoFormatType::NTSC;

    const WinPIPixmap picture = DecodeFirstPicture(file);
    // The disc's own frame: a DVD's full one, a Super Video CD's 480 wide, a Video CD's MPEG-1 of 352.
    const bool mpeg1 = params.GetFirstMPEGFormat() == eMPEGType::MPEG1;
    const PiSize frame_size(static_cast<std::int32_t>(params.GetFirstSrcHDim()),
                            static_cast<std::int32_t>(params.GetFirstSrcVDim()));
    // Stills have square pixels. A Video CD shows every picture at 4:3, so a wide one is banded there.
    const bool wide = !mpeg1 && picture.GetHeight() > 0 &&
                      static_cast<double>(picture.GetWidth()) / picture.GetHeight() >= kLeastWideAspect;
    const WinPIPixmap frame = FitIntoFrame(picture, frame_size, wide ? kWideAspect : kStandardAspect);
    MPEGStillEncoder encoder;
    encoder.SetVideoMode(ntsc ? MPEGStillEncoder::k525Lines : MPEGStillEncoder::k625Lines);
    encoder.aspect = wide ? MPEGStillEncoder::k16By9 : MPEGStillEncoder::k4By3;
    encoder.format = mpeg1 ? MPEGStillEncoder::kMpeg1 : MPEGStillEncoder::kMpeg2;
    encoder.width = frame_size.width;
    encoder.height = frame_size.height;
    // The finest picture that a player can hold.
    const std::int64_t limit = StillSizeLimit(mpeg1, frame_size.width);
    for (std::int32_t quality = 1; quality <= kStillQualities; ++quality) {
        encoder.quality = quality;
        encoder.Encode(destination, frame, &RelayStillProgress, const_cast<Tickler*>(&tickler));
        if (destination.FileSize() < limit) break;
    }

    ReportTranscodeStatus(tickler, msg::kImportingVideoStatus, file);
    ImportVideo(destination, result, Stream::eStreamClassStillMPEG, tickler, /*by_host=*/false);
    ParseSource(source, tickler);
}

}  // namespace TranscodeUtilities
