/*
 * Converts blocks of 16-bit sound to one fixed target rate, channel count and sample size by
 * libswresample. Convert keeps a resampler for the form of the last block and builds a new one
 * when the form changes, after draining the old. Output is appended to the caller's vector.
 * Because the resampler may hold samples back, the caller ends with Drain to get the tail.
 */
#include "platform/media/audio_converter.h"

#include <cstring>

#include "platform/ffmpeg/library_log.h"
#include "platform/media/library.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace platform::media {
namespace {

// Eight-bit output is unsigned, with silence at 128, while 16-bit output is signed. Both are
// interleaved.
AVSampleFormat FormatOf(const AudioTarget& target) {
    return target.bits == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
}

AVChannelLayout LayoutOf(std::int32_t channels, std::uint64_t mask) {
    AVChannelLayout layout{};
    // The mask is used only if it names as many channels as the block has. A mask of 0x3 names
    // two, so with 6 channels the default layout for six takes its place.
    if (mask == 0 || av_channel_layout_from_mask(&layout, mask) < 0 || layout.nb_channels != channels) {
        av_channel_layout_uninit(&layout);
        av_channel_layout_default(&layout, channels);
    }
    return layout;
}

}  // namespace

struct AudioConverter::Library {
    ffmpeg::Resampler resampler;
    std::int32_t source_rate = 0;
    std::int32_t source_channels = 0;
    std::uint64_t source_mask = 0;

    // The source fields mean something only while there is a resampler, so that is checked first.
    bool Fits(const AudioBlock& block) const {
        return resampler != nullptr && source_rate == block.sample_rate &&
               source_channels == block.channels && source_mask == block.channel_mask;
    }

    MediaStatus Prepare(const AudioTarget& target, const AudioBlock& block) {
        // Dropped before anything can fail, so that after an error Fits stays false and the next
        // block tries afresh.
        resampler.reset();
        AVChannelLayout in = LayoutOf(block.channels, block.channel_mask);
        AVChannelLayout out = LayoutOf(target.channels, 0);
        SwrContext* made_resampler = nullptr;
        const int made = swr_alloc_set_opts2(&made_resampler, &out, FormatOf(target), target.sample_rate, &in,
                                             AV_SAMPLE_FMT_S16, block.sample_rate, 0, nullptr);
        // Ownership is taken before the result is checked, so a resampler that fails to initialise
        // is freed as well.
        resampler.reset(made_resampler);
        // The resampler keeps its own copies of the layouts.
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        if (made < 0 || swr_init(resampler.get()) < 0) {
            resampler.reset();
            return MediaStatus::Unsupported;
        }
        // Recorded only after success, for Fits to compare the next block with.
        source_rate = block.sample_rate;
        source_channels = block.channels;
        source_mask = block.channel_mask;
        return MediaStatus::Ok;
    }

    // Runs the resampler over `frames` sample frames at `in` (null to drain) and appends what it gives.
    MediaStatus Run(const AudioTarget& target, const std::uint8_t* in, int frames,
                    std::vector<std::uint8_t>& out) {
        // Draining before the first block finds no resampler and has nothing to give.
        if (resampler == nullptr) return MediaStatus::Ok;
        // An upper bound that counts the samples held back from earlier calls, not the exact
        // number to come.
        const int room = swr_get_out_samples(resampler.get(), frames);
        if (room < 0) return StatusOfError(room);
        const std::size_t frame_bytes = std::size_t(target.channels) * (target.bits / 8);
        const std::size_t before = out.size();
        // Makes room for the most that can come and trims it afterwards. For 16-bit stereo a frame
        // is 4 bytes, so room for 1000 frames adds 4000 bytes, and 980 frames made leave 3920.
        out.resize(before + std::size_t(room) * frame_bytes);
        std::uint8_t* destination = out.data() + before;
        // Interleaved formats use a single plane, so one pointer on each side is enough. A null
        // input asks for what is still held.
        const int made =
            swr_convert(resampler.get(), &destination, room, in != nullptr ? &in : nullptr, frames);
        if (made < 0) {
            // Takes back the added room, so a failed call leaves the caller's earlier bytes as
            // they were.
            out.resize(before);
            return StatusOfError(made);
        }
        out.resize(before + std::size_t(made) * frame_bytes);
        return MediaStatus::Ok;
    }
};

AudioConverter::AudioConverter(const AudioTarget& target, std::unique_ptr<Library> library)
    : target_(target), library_(std::move(library)) {}

AudioConverter::~AudioConverter() = default;

AudioConverter::Opened AudioConverter::Open(const AudioTarget& target) {
    ffmpeg::OwnLibraryLog();
    // Open refuses an unusable target before any block arrives; the resampler itself waits for the
    // first block, whose form is not known yet.
    const bool valid = target.sample_rate > 0 && target.channels > 0 &&
                       target.channels <= AV_NUM_DATA_POINTERS && (target.bits == 8 || target.bits == 16);
    if (!valid) return {MediaStatus::Unsupported, nullptr};
    return {MediaStatus::Ok,
            std::unique_ptr<AudioConverter>(new AudioConverter(target, std::make_unique<Library>()))};
}

MediaStatus AudioConverter::Convert(const AudioBlock& block, std::vector<std::uint8_t>& out) {
    if (block.channels <= 0 || block.sample_rate <= 0) return MediaStatus::InvalidData;
    if (!library_->Fits(block)) {
        // The sound changed its form: what the resampler holds of the old one ends first.
        if (const MediaStatus drained = Drain(out); drained != MediaStatus::Ok) return drained;
        // This replaces the old resampler, so it must come after the drain or the held samples
        // would be lost.
        if (const MediaStatus prepared = library_->Prepare(target_, block); prepared != MediaStatus::Ok) {
            return prepared;
        }
    }
    // Counts sample frames, not samples: 2048 stereo samples are 1024 frames.
    const auto frames = static_cast<int>(block.Frames());
    return library_->Run(target_, reinterpret_cast<const std::uint8_t*>(block.samples.data()), frames, out);
}

MediaStatus AudioConverter::Drain(std::vector<std::uint8_t>& out) {
    return library_->Run(target_, nullptr, 0, out);
}

}  // namespace platform::media
