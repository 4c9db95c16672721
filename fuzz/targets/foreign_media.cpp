// Bytes read as a foreign medium and as a still picture, as the decoders read what import hands them. The
// first byte of the input chooses the name under which the still is opened, which decides whether a TGA is
// tried.

#include <array>
#include <memory>

#include "fuzz/harness.h"
#include "platform/media/audio_converter.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/demuxer.h"
#include "platform/media/media_input.h"
#include "platform/media/still_picture.h"
#include "platform/media/video_decoder.h"

namespace {

using namespace platform::media;

// Picked by the first byte modulo three: a 4 gives picture.tga.
constexpr std::array kNames = {"picture.png", "picture.tga", "picture.psd"};

// Enough to reach every stream's first pictures and sound without letting a long medium take the run.
constexpr int kMostPackets = 400;
constexpr int kThumbnailWidth = 12;
constexpr int kThumbnailHeight = 9;

// Decodes what comes of one stream; a picture is also converted, as the frame road does.
class StreamReader {
public:
    // At most one of the two decoders is opened, as a stream has one kind. It stays null if
    // opening fails, so every use below tests it first.
    explicit StreamReader(const StreamFacts& stream) : index_(stream.index) {
        if (stream.kind == StreamKind::Video) video_ = VideoDecoder::Open(stream, 1).decoder;
        if (stream.kind == StreamKind::Audio) audio_ = AudioDecoder::Open(stream).decoder;
        converter_ = AudioConverter::Open({48000, 2, 16}).converter;
    }

    std::int32_t Index() const { return index_; }

    // Collects output after every packet, so that the decoder is emptied before it gets the next
    // one. A refused packet does not stop the reading.
    void Take(const Packet& packet) {
        if (video_) fuzz::MayRefuse(video_->Send(packet));
        if (audio_) fuzz::MayRefuse(audio_->Send(packet));
        Receive();
    }

    // The order matters: draining the decoders releases what they held back, Receive passes that
    // on to the converter, and only then is the converter itself drained.
    void End() {
        if (video_) fuzz::MayRefuse(video_->Drain());
        if (audio_) fuzz::MayRefuse(audio_->Drain());
        Receive();
        std::vector<std::uint8_t> sound;
        fuzz::MayRefuse(converter_->Drain(sound));
    }

private:
    void Receive() {
        Picture picture;
        // Ends at any status but Ok, whether the decoder wants more input or has failed.
        while (video_ && video_->Receive(picture) == MediaStatus::Ok) {
            std::vector<std::uint8_t> pixels(RowBytes(PixelLayout::Bgr24, kThumbnailWidth) *
                                             kThumbnailHeight);
            fuzz::MayRefuse(
                pictures_.Convert(picture, PixelLayout::Bgr24, kThumbnailWidth, kThumbnailHeight, pixels));
        }
        AudioBlock block;
        while (audio_ && audio_->Receive(block) == MediaStatus::Ok) {
            // Samples are counted over all channels: a stereo block of 1,024 frames has to hold
            // 2,048 of them.
            fuzz::Require(block.samples.size() == block.Frames() * std::size_t(block.channels),
                          "a block holds whole sample frames");
            std::vector<std::uint8_t> sound;
            fuzz::MayRefuse(converter_->Convert(block, sound));
        }
    }

    std::int32_t index_;
    std::unique_ptr<VideoDecoder> video_;
    std::unique_ptr<AudioDecoder> audio_;
    std::unique_ptr<AudioConverter> converter_;
    PictureConverter pictures_;
};

// The packet limit is per call. ReadMedium calls this up to five times, so one input can cost
// 2,000 packets.
void ReadPackets(Demuxer& demuxer, std::vector<std::unique_ptr<StreamReader>>& readers) {
    Packet packet;
    for (int count = 0; count < kMostPackets && demuxer.ReadPacket(packet) == MediaStatus::Ok; ++count) {
        fuzz::Require(packet.stream >= 0 && std::size_t(packet.stream) < demuxer.Streams().size(),
                      "a packet belongs to a described stream");
        for (const auto& reader : readers) {
            // Matched by the index that the stream gave for itself, not by the reader's place in
            // the list.
            if (reader->Index() == packet.stream) reader->Take(packet);
        }
    }
}

void ReadMedium(std::span<const std::uint8_t> bytes) {
    Demuxer::Opened opened = Demuxer::Open(MediaInputOverBytes(bytes));
    if (opened.status != MediaStatus::Ok) return;
    Demuxer& demuxer = *opened.demuxer;
    std::vector<std::unique_ptr<StreamReader>> readers;
    for (const StreamFacts& stream : demuxer.Streams())
        readers.push_back(std::make_unique<StreamReader>(stream));
    ReadPackets(demuxer, readers);
    // The same readers are used again after the seeks, so their decoders then get packets although
    // they were drained. They may refuse them, but must return.
    for (const auto& reader : readers) reader->End();

    const double duration = demuxer.Container().duration;
    // Jumps to the middle, back to the start and on to the end: for a medium of 10 seconds, to 5,
    // 0 and 10.
    for (const double share : {0.5, 0.0, 1.0}) {
        if (demuxer.SeekToTime(share * duration) == MediaStatus::Ok) ReadPackets(demuxer, readers);
    }
    if (demuxer.SeeksByByte() && demuxer.SeekToByte(std::int64_t(bytes.size() / 2)) == MediaStatus::Ok) {
        ReadPackets(demuxer, readers);
    }
}

void ReadStill(std::span<const std::uint8_t> bytes, const char* name) {
    // Held here for the whole function, because the picture is opened on a reference to it.
    const auto input = MediaInputOverBytes(bytes);
    StillPicture::Opened opened = StillPicture::Open(*input, name);
    if (opened.status != MediaStatus::Ok) return;
    StillPixels pixels;
    if (opened.picture->Decode(pixels) == MediaStatus::Ok) {
        // Four bytes for each pixel: a still of 3 by 2 has to give 24.
        fuzz::Require(pixels.bgra.size() == std::size_t(pixels.width) * pixels.height * 4,
                      "a still's pixels fill its size");
    }
    // Tried even if the decoding at full size failed, and into the same pixels.
    fuzz::MayRefuse(opened.picture->Decode(pixels, kThumbnailWidth, kThumbnailHeight));
}

}  // namespace

void fuzz::Run(Input input) {
    // Without this, front() below would read from an empty span. A single byte is enough to go on,
    // and both readers then get an empty medium.
    if (input.empty()) return;
    const Input bytes = input.subspan(1);
    ReadMedium(bytes);
    ReadStill(bytes, kNames[input.front() % kNames.size()]);
}
