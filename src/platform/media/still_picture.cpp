#include "platform/media/still_picture.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ffmpeg/library_log.h"
#include "platform/media/demuxer.h"
#include "platform/media/file_type_box.h"
#include "platform/media/library.h"
#include "platform/media/media_input.h"
#include "platform/media/picture.h"
#include "platform/media/still_facts.h"
#include "platform/media/still_header_reader.h"
#include "platform/media/upright_pixels.h"
#include "platform/media/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace platform::media {
namespace {

// Beyond this a "still" is no picture that a disc menu or slide could use, and reading it whole would
// only exhaust memory.
constexpr std::int64_t kLargestStillBytes = std::int64_t(1) << 30;
constexpr std::int32_t kLargestSide = 65535;

// JPEG decoders can reduce by 2, 4 or 8 while they decode.
constexpr int kLargestReduction = 3;

AVCodecID CodecOf(StillFormat format) {
    switch (format) {
        case StillFormat::Bmp: return AV_CODEC_ID_BMP;
        case StillFormat::Png: return AV_CODEC_ID_PNG;
        case StillFormat::Jpeg: return AV_CODEC_ID_MJPEG;
        case StillFormat::Tiff: return AV_CODEC_ID_TIFF;
        case StillFormat::Gif: return AV_CODEC_ID_GIF;
        case StillFormat::Tga: return AV_CODEC_ID_TARGA;
        case StillFormat::Psd: return AV_CODEC_ID_PSD;
        case StillFormat::Decoded: break;
    }
    return AV_CODEC_ID_NONE;
}

// The largest reduction, as a power of 2, at which the picture still covers the size asked for.
int ReductionToCover(const StillFacts& facts, std::int32_t width, std::int32_t height) {
    if (facts.format != StillFormat::Jpeg || width <= 0 || height <= 0) return 0;
    int reduction = 0;
    while (reduction < kLargestReduction) {
        const int next = reduction + 1;
        const std::int32_t reduced_width = (facts.width + (1 << next) - 1) >> next;
        const std::int32_t reduced_height = (facts.height + (1 << next) - 1) >> next;
        if (reduced_width < width || reduced_height < height) break;
        reduction = next;
    }
    return reduction;
}

struct StillCodec {
    ffmpeg::CodecContext context;
    ffmpeg::Packet packet{av_packet_alloc()};
    ffmpeg::Frame frame{av_frame_alloc()};
};

MediaStatus ReadWhole(MediaInput& input, AVPacket& packet) {
    const std::int64_t size = input.Size();
    if (size <= 0) return MediaStatus::InvalidData;
    if (size > kLargestStillBytes) return MediaStatus::Unsupported;
    if (av_new_packet(&packet, static_cast<int>(size)) < 0) return MediaStatus::OutOfMemory;
    const Result<std::size_t> read = input.ReadAt(0, {packet.data, std::size_t(size)});
    if (read.error != 0 || read.value != std::size_t(size)) return MediaStatus::ReadFailed;
    packet.flags |= AV_PKT_FLAG_KEY;
    return MediaStatus::Ok;
}

std::uint32_t LittleAt(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

// A 4-bit run-length bitmap's writers end each row with an end of line and the bitmap with an end of
// bitmap after them. The library's decoder stops at the last row's end of line and takes the end of bitmap
// that follows for bytes of damage left over, so where the runs end so, the end of bitmap is not handed to
// it; runs that end otherwise are left for the decoder to judge.
void DropEndOfBitmapAfterTheLastRow(AVPacket& packet) {
    constexpr std::size_t kFileSizeAt = 2, kDataOffsetAt = 10, kInfoHeaderBytesAt = 14, kHeightAt = 22,
                          kCompressionAt = 30, kInfoHeaderEnd = 54;
    constexpr std::uint32_t kInfoHeaderBytes = 40, kRunLength4 = 2;
    // The escapes of a run of no pixels.
    constexpr std::uint8_t kEndOfLine = 0, kEndOfBitmap = 1, kDelta = 2;
    const std::size_t size = std::size_t(packet.size);
    std::uint8_t* const bytes = packet.data;
    if (size < kInfoHeaderEnd || LittleAt(bytes + kInfoHeaderBytesAt) < kInfoHeaderBytes ||
        LittleAt(bytes + kCompressionAt) != kRunLength4)
        return;
    const auto height = std::int32_t(LittleAt(bytes + kHeightAt));
    std::int64_t rows = 0;
    for (std::size_t at = LittleAt(bytes + kDataOffsetAt); at + 2 <= size;) {
        const std::uint8_t count = bytes[at], code = bytes[at + 1];
        at += 2;
        if (count != 0) continue;
        if (code == kEndOfLine) {
            ++rows;
        } else if (code == kDelta) {
            if (at + 2 > size) return;
            rows += bytes[at + 1];
            at += 2;
        } else if (code == kEndOfBitmap) {
            if (at != size || height <= 0 || rows != height) return;
            av_shrink_packet(&packet, packet.size - 2);
            // The file's size is what the decoder holds its bytes against.
            if (LittleAt(bytes + kFileSizeAt) == size) {
                const std::uint32_t shrunk = std::uint32_t(size - 2);
                for (int i = 0; i < 4; ++i) bytes[kFileSizeAt + i] = std::uint8_t(shrunk >> 8 * i);
            }
            return;
        } else {
            // An absolute run of `code` pixels, two to a byte, padded to a whole number of words.
            at += ((std::size_t(code) + 1) / 2 + 1) & ~std::size_t(1);
        }
    }
}

MediaStatus DecodeFrame(StillCodec& codec) {
    const ffmpeg::ErrorsLogged errors;
    if (const MediaStatus sent = StatusOfError(avcodec_send_packet(codec.context.get(), codec.packet.get()));
        sent != MediaStatus::Ok) {
        return sent;
    }
    MediaStatus received = StatusOfError(avcodec_receive_frame(codec.context.get(), codec.frame.get()));
    if (received == MediaStatus::NeedsInput) {
        // Decoders that hold a picture back give it when told that no more packets come.
        avcodec_send_packet(codec.context.get(), nullptr);
        received = StatusOfError(avcodec_receive_frame(codec.context.get(), codec.frame.get()));
    }
    // A decoder that ends without a picture found none in the bytes. One that gives a picture after an
    // error, as a JPEG or GIF decoder does of a file cut short, gives the part before the damage.
    if (received == MediaStatus::EndOfStream || (received == MediaStatus::Ok && errors.Any()))
        return MediaStatus::InvalidData;
    return received;
}

// The library's demuxers of one-picture formats are named for the format and end so: "webp_pipe",
// "j2k_pipe", "jpeg_pipe"; GIF's, which reads animations too, has the format's name alone.
constexpr std::string_view kPictureDemuxerSuffix = "_pipe";
constexpr std::string_view kGifDemuxer = "gif";
// Bytes from the start that the demuxers of pictures look at to know their format, with the zeros that the
// library reads beyond them.
constexpr std::size_t kProbeBytes = 4096;
// The brand of a file type box that marks a still AVIF picture (AV1 image file format, 4.2.1).
constexpr std::string_view kStillImageBrands[] = {"avif"};

// The input as a demuxer takes it, borrowed for as long as the caller holds it.
std::shared_ptr<MediaInput> Borrowed(MediaInput& input) { return {std::shared_ptr<MediaInput>(), &input}; }

// The name of the demuxer that the library would choose for the input's first bytes, without opening it.
std::string ProbedDemuxer(MediaInput& input) {
    std::vector<std::uint8_t> head(kProbeBytes + AVPROBE_PADDING_SIZE, 0);
    const Result<std::size_t> read = input.ReadAt(0, std::span(head).first(kProbeBytes));
    if (read.error != 0 || read.value == 0) return {};
    AVProbeData probe{};
    probe.filename = "";
    probe.buf = head.data();
    probe.buf_size = static_cast<int>(read.value);
    int score = 0;
    const AVInputFormat* format = av_probe_input_format3(&probe, 1, &score);
    return format != nullptr && score > AVPROBE_SCORE_RETRY ? std::string(format->name) : std::string();
}

bool NamesStillImage(MediaInput& input) {
    std::array<std::uint8_t, kFileTypeHead> head{};
    const Result<std::size_t> read = input.ReadAt(0, head);
    return read.error == 0 && NamesBrand(std::span(head).first(read.value), kStillImageBrands);
}

// The one stream of pictures of the demuxer, and no other that plays.
const StreamFacts* OnlyPictures(const Demuxer& demuxer) {
    const std::span<const StreamFacts> streams = demuxer.Streams();
    if (streams.size() != 1 || streams[0].kind != StreamKind::Video || streams[0].attached_picture ||
        !streams[0].decodable)
        return nullptr;
    return &streams[0];
}

// Whether the demuxer gives one packet of its stream and no more.
bool HoldsOnePacket(Demuxer& demuxer) {
    std::size_t packets = 0;
    for (Packet packet; packets < 2 && demuxer.ReadPacket(packet) == MediaStatus::Ok;)
        packets += !packet.data.empty();
    return packets == 1;
}

std::int32_t DepthOf(const StreamFacts& stream) {
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(av_get_pix_fmt(stream.pixel_format.c_str()));
    return format != nullptr && (format->flags & AV_PIX_FMT_FLAG_ALPHA) != 0 ? 32 : 24;
}

// The header facts of a picture that `IsOnePicture` holds, or none.
std::optional<StillFacts> DecodedFacts(MediaInput& input) {
    if (!IsOnePicture(input)) return std::nullopt;
    const Demuxer::Opened demuxer = Demuxer::Open(Borrowed(input));
    const StreamFacts* stream = demuxer.demuxer ? OnlyPictures(*demuxer.demuxer) : nullptr;
    if (stream == nullptr) return std::nullopt;
    StillFacts facts{StillFormat::Decoded, stream->width, stream->height, DepthOf(*stream)};
    facts.alpha = facts.depth == 32;
    return facts;
}

// Decodes the one picture that a demuxer gives of the input.
MediaStatus DecodeByDemuxer(MediaInput& input, Picture& picture) {
    const Demuxer::Opened demuxer = Demuxer::Open(Borrowed(input));
    if (demuxer.status != MediaStatus::Ok) return demuxer.status;
    const StreamFacts* stream = OnlyPictures(*demuxer.demuxer);
    if (stream == nullptr) return MediaStatus::NotRecognised;
    VideoDecoder::Opened decoder = VideoDecoder::Open(*stream, 1);
    if (decoder.status != MediaStatus::Ok) return decoder.status;
    const ffmpeg::ErrorsLogged errors;
    for (Packet packet; demuxer.demuxer->ReadPacket(packet) == MediaStatus::Ok;) {
        if (packet.stream != stream->index) continue;
        if (const MediaStatus sent = decoder.decoder->Send(packet); sent != MediaStatus::Ok) return sent;
        if (decoder.decoder->Receive(picture) == MediaStatus::Ok) break;
    }
    // A picture held back comes when the decoder is told that no more packets come.
    if (picture.IsEmpty() &&
        (decoder.decoder->Drain() != MediaStatus::Ok || decoder.decoder->Receive(picture) != MediaStatus::Ok))
        return MediaStatus::InvalidData;
    if (picture.IsEmpty() || errors.Any()) return MediaStatus::InvalidData;
    return MediaStatus::Ok;
}

}  // namespace

bool IsOnePicture(MediaInput& input) {
    const std::string demuxer = ProbedDemuxer(input);
    const bool of_pictures = demuxer.ends_with(kPictureDemuxerSuffix) || demuxer == kGifDemuxer;
    if (!of_pictures && !NamesStillImage(input)) return false;
    const Demuxer::Opened opened = Demuxer::Open(Borrowed(input));
    return opened.demuxer && OnlyPictures(*opened.demuxer) && HoldsOnePacket(*opened.demuxer);
}

StillPicture::Opened StillPicture::Open(MediaInput& input, std::string_view name) {
    still::HeaderReader reader(input);
    std::optional<StillFacts> facts = still::FactsOf(reader, name);
    // A header that breaks off, or says what its format cannot hold, is one of a file cut short or damaged.
    if (!facts) {
        const bool known = still::FormatOf(reader, name).has_value();
        if (!known) facts = DecodedFacts(input);
        if (!facts) return {known ? MediaStatus::InvalidData : MediaStatus::NotRecognised, std::nullopt};
    }
    if (facts->unread)
        return {MediaStatus::Unsupported, std::nullopt, facts->width, facts->height, facts->unread};
    if (facts->fault)
        return {MediaStatus::InvalidData, std::nullopt, facts->width, facts->height, facts->fault};
    if (facts->width <= 0 || facts->height <= 0 || facts->depth <= 0)
        return {MediaStatus::InvalidData, std::nullopt, facts->width, facts->height};
    if (facts->width > kLargestSide || facts->height > kLargestSide ||
        !FitsStillBudget(facts->width, facts->height))
        return {MediaStatus::TooLarge, std::nullopt, facts->width, facts->height};
    return {MediaStatus::Ok, StillPicture(input, *facts), facts->width, facts->height};
}

MediaStatus StillPicture::Decode(StillPixels& pixels, std::int32_t cover_width, std::int32_t cover_height) {
    ffmpeg::OwnLibraryLog();
    if (facts_.format == StillFormat::Decoded) {
        Picture picture;
        if (const MediaStatus decoded = DecodeByDemuxer(*input_, picture); decoded != MediaStatus::Ok)
            return decoded;
        return ToPixels(picture, pixels);
    }
    const AVCodec* decoder = avcodec_find_decoder(CodecOf(facts_.format));
    if (decoder == nullptr) return MediaStatus::NoDecoder;
    StillCodec codec;
    codec.context.reset(avcodec_alloc_context3(decoder));
    if (codec.context == nullptr || codec.packet == nullptr || codec.frame == nullptr)
        return MediaStatus::OutOfMemory;
    codec.context->thread_count = 1;
    // The decoder refuses a frame beyond the budget before it allocates one, whatever its header says.
    codec.context->max_pixels = kMostStillPixels;
    codec.context->lowres = ReductionToCover(facts_, cover_width, cover_height);
    if (const int opened = avcodec_open2(codec.context.get(), decoder, nullptr); opened < 0)
        return StatusOfError(opened);
    if (const MediaStatus read = ReadWhole(*input_, *codec.packet); read != MediaStatus::Ok) return read;
    if (facts_.format == StillFormat::Bmp) DropEndOfBitmapAfterTheLastRow(*codec.packet);
    if (const MediaStatus decoded = DecodeFrame(codec); decoded != MediaStatus::Ok) return decoded;

    Picture picture;
    TakePicture(codec.frame.get(), StreamClock{}, picture);
    if (picture.IsEmpty()) return MediaStatus::OutOfMemory;
    return ToPixels(picture, pixels);
}

MediaStatus StillPicture::ToPixels(const Picture& picture, StillPixels& pixels) const {
    StillPixels decoded;
    decoded.width = picture.Width();
    decoded.height = picture.Height();
    if (decoded.width <= 0 || decoded.height <= 0) return MediaStatus::InvalidData;
    if (!FitsStillBudget(decoded.width, decoded.height)) return MediaStatus::TooLarge;
    decoded.bgra.resize(RowBytes(PixelLayout::Bgra, decoded.width) * decoded.height);
    PictureConverter converter;
    if (const MediaStatus converted = converter.Convert(picture, PixelLayout::Bgra, decoded.width,
                                                        decoded.height, decoded.bgra, RowOrder::TopDown);
        converted != MediaStatus::Ok) {
        return converted;
    }
    pixels = facts_.orientation == Orientation::Upright ? std::move(decoded)
                                                        : still::Upright(decoded, facts_.orientation);
    return MediaStatus::Ok;
}

}  // namespace platform::media
