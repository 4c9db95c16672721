/*
 * Takes a preset through set-up, the writing passes and the handover of the results. The
 * constructor initialises the encoder, loads the preset into it and then probes it, so the
 * capabilities and input properties kept in the members belong to that preset. `Prepare` and
 * `Finish` alternate around each pass and share `current_pass_` and `writing_`; the destructor
 * reads `writing_` to learn whether a pass is still open. When the last pass closes, the names of
 * the output files are asked of the encoder and handed to `CommitOutputs`, which a derived class
 * implements. Nonzero statuses from the library become exceptions, except where clean-up has to go
 * on.
 */
#include "transcode/encoder_client/vidurer_encoder.h"

#include <cstring>
#include <limits>
#include <vector>

#include "core/errors/encoder_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/unicode.h"
#include "storage/files/file_spec.h"
#include "transcode/encoder_client/vidurer_host_services.h"
#include "transcode/encoder_client/vidurer_preset.h"
#include "transcode/encoder_library/codec_info.h"
#include "transcode/encoder_library/identifiers.h"
#include "transcode/encoder_library/ports.h"
#include "transcode/transcode_exceptions.h"

using TranscodeExceptions::EncoderSetupError;

// Only the address of `preset` is kept, so the caller's object must outlive this encoder. A throw
// from the body skips the destructor, but no pass is open by then and the members release
// themselves.
VidurerEncoder::VidurerEncoder(std::u16string source_path, std::u16string destination,
                               const VidurerPreset& preset)
    : source_path_(std::move(source_path)),
      destination_(std::move(destination)),
      encoder_(std::make_unique<Vidurer::CPushEncoder>()),
      preset_(&preset) {
    if (encoder_->Init(VidurerHostServices::ServiceManagerCallback) != 0) {
        throw EncoderSetupError("Error initializing encoder");
    }
    Vidurer::CStaticRamFilePort port(preset.preset_data.data(),
                                     static_cast<std::uint32_t>(preset.preset_data.size()),
                                     Vidurer::kReadAccess, 0);
    Vidurer::CReadStream stream(port, 1, 4096, 0, 1);
    // The preset has to be in the encoder before the probes, since `IsMediaPresent` asks what the
    // loaded preset contains.
    if (encoder_->LoadPreset(stream) != 0)
        throw TranscodeExceptions::LoadPresetError("Can't load encoder preset");
    ProbeVideo();
    ProbeAudio();
    SetProperty(Vidurer::component::kMultiplexer, Vidurer::multiplexer_property::kOutputKind,
                Vidurer::multiplexer_property::kElementaryStreams, "Error disabling muxer");
    // Uses the member because the parameter of nearly the same name has been moved from by now.
    if (encoder_->SetOutputDestination(destination_) != 0)
        throw EncoderSetupError("Can't set encoder destination.");
}

VidurerEncoder::~VidurerEncoder() {
    // `writing_` is true only between a successful `Prepare` and the next `Finish`, so a finished
    // or never started encode is left untouched here.
    if (!writing_) return;
    // A pass that was not finished leaves no output: closing it ends the files, which go.
    encoder_->EndWriting(current_pass_);
    // `OutputFileOf` and the deletion can both throw, and an exception that left a destructor
    // would end the program.
    try {
        for (const std::uint32_t medium : {Vidurer::kVideo, Vidurer::kAudio}) {
            if (const std::string file = OutputFileOf(medium); !file.empty()) DeleteIfPresent(file);
        }
    } catch (...) {
        // Nothing more can be done for an output whose name the encoder does not give.
    }
}

// Video counts as present only when the preset contains it and the encoder reports support for it.
// Otherwise `video_caps_` keeps its zeros and `video_props_` stays null, so check `video_present_`
// before using either.
void VidurerEncoder::ProbeVideo() {
    bool in_preset = false;
    if (encoder_->IsMediaPresent(Vidurer::kVideo, in_preset) != 0)
        throw EncoderSetupError("Error probing preset for video");
    std::uint8_t supported = 0;
    ReadCaps(Vidurer::caps::kVideoSupported, &supported, 1, "Error checking encoder for video support");
    video_present_ = in_preset && supported;
    if (!video_present_) return;
    ReadCaps(Vidurer::caps::kVideoTypes, &video_caps_.types, 4, "Error checking supported video types");
    ReadCaps(Vidurer::caps::kColorSpaces, &video_caps_.color_spaces, 4,
             "Error checking supported video color spaces");
    ReadCaps(Vidurer::caps::kFrameRates, video_caps_.frame_rates.data(), 8,
             "Error checking supported video frame rates");
    // The block is one count followed by eight width and height pairs: 1 + 2 * 8 = 17 words, or 68
    // bytes. It starts zeroed, so entries the encoder does not fill read as 0 x 0.
    std::array<std::uint32_t, 17> sizes{};
    ReadCaps(Vidurer::caps::kFrameSizes, sizes.data(), 68, "Error checking supported video frame sizes");
    video_caps_.size_count = sizes[0];
    // Pair 0 comes from words 1 and 2, pair 7 from words 15 and 16. All eight are copied whatever
    // the count says; `SnapFrameSize` applies the count.
    for (std::size_t i = 0; i < video_caps_.sizes.size(); ++i)
        video_caps_.sizes[i] = {sizes[1 + 2 * i], sizes[2 + 2 * i]};
    if (encoder_->GetInputProps(Vidurer::kVideo, stream_index_, video_props_) != 0) {
        throw EncoderSetupError("Can't get video input properties object");
    }
}

// Works as `ProbeVideo` does: without audio in both preset and encoder, `audio_caps_` stays zeroed
// and `audio_props_` null.
void VidurerEncoder::ProbeAudio() {
    bool in_preset = false;
    if (encoder_->IsMediaPresent(Vidurer::kAudio, in_preset) != 0)
        throw EncoderSetupError("Error probing preset for audio");
    std::uint8_t supported = 0;
    ReadCaps(Vidurer::caps::kAudioSupported, &supported, 1, "Error probing encoder for audio support");
    audio_present_ = in_preset && supported;
    if (!audio_present_) return;
    ReadCaps(Vidurer::caps::kChunkSize, &audio_caps_.chunk, 4, "Error checking supported audio chunk sizes");
    ReadCaps(Vidurer::caps::kAudioTypes, &audio_caps_.types, 4, "Error checking supported audio types");
    ReadCaps(Vidurer::caps::kChannelCount, &audio_caps_.channels, 4,
             "Error checking supported audio channel count");
    ReadCaps(Vidurer::caps::kAudioEncodings, &audio_caps_.encodings, 4,
             "Error checking supported audio encoding");
    // The block is written straight over a `CountedValues`: a 4-byte count and 16 values of 4
    // bytes make the 68. Changing that struct's layout or array size means changing this limit and
    // the one for the channel modes.
    ReadCaps(Vidurer::caps::kSampleRates, &audio_caps_.sample_rates, 68,
             "Error checking supported audio sample rates");
    ReadCaps(Vidurer::caps::kSampleSizes, &audio_caps_.sample_sizes, 4,
             "Error checking supported audio sample sizes");
    ReadCaps(Vidurer::caps::kChannelModes, &audio_caps_.channel_modes, 68,
             "Error checking supported audio channel modes");
    if (encoder_->GetInputProps(Vidurer::kAudio, stream_index_, audio_props_) != 0) {
        throw EncoderSetupError("Can't get audio input properties object");
    }
}

// Asks twice: with a null block for the size, then for the data. A block larger than `limit`
// throws before anything is written, which keeps the encoder from running past the caller's
// variable. A smaller one is accepted and leaves the remaining bytes as they were, so callers pass
// zeroed storage.
void VidurerEncoder::ReadCaps(std::uint32_t flag, void* block, std::uint32_t limit, const char* message) {
    std::uint32_t size = 0;
    if (encoder_->GetInputCaps(flag, nullptr, size, nullptr, nullptr) != 0 || size > limit) {
        throw EncoderSetupError(message);
    }
    if (encoder_->GetInputCaps(flag, block, size, nullptr, nullptr) != 0) throw EncoderSetupError(message);
}

void VidurerEncoder::SetProperty(std::uint32_t component, std::uint32_t property, std::uint32_t value,
                                 const char* message) {
    if (encoder_->SetProperty(component, property, &value, sizeof(value), 0) != 0)
        throw EncoderSetupError(message);
}

// Hands over the bytes of the float itself. Going through `SetProperty` instead would convert the
// value first, turning 2.5 into the integer 2.
void VidurerEncoder::SetFloatProperty(std::uint32_t component, std::uint32_t property, float value,
                                      const char* message) {
    if (encoder_->SetProperty(component, property, &value, sizeof(value), 0) != 0)
        throw EncoderSetupError(message);
}

// The type that the library reports is dropped, so the caller must know that the property is a
// 32-bit integer; `GetFloatProperty` is the counterpart for floats.
std::uint32_t VidurerEncoder::GetProperty(std::uint32_t component, std::uint32_t property,
                                          const char* message) const {
    std::uint32_t value = 0, type = 0, size = sizeof(value);
    if (encoder_->GetProperty(component, property, type, &value, size) != 0) throw EncoderSetupError(message);
    return value;
}

float VidurerEncoder::GetFloatProperty(std::uint32_t component, std::uint32_t property,
                                       const char* message) const {
    float value = 0;
    std::uint32_t type = 0, size = sizeof(value);
    if (encoder_->GetProperty(component, property, type, &value, size) != 0) throw EncoderSetupError(message);
    return value;
}

void VidurerEncoder::SetDestination(std::u16string destination) {
    if (encoder_->SetOutputDestination(destination) != 0)
        throw EncoderSetupError("Can't set encoder destination.");
    // Stored only after the encoder has accepted it, so a refused destination leaves the old one
    // in place.
    destination_ = std::move(destination);
}

// Passes are numbered from 1. With `pass_count_` at 2 the calls open passes 1 and 2 and a third
// throws. The count starts at 0, so it has to be raised before the first call or that one throws
// too.
void VidurerEncoder::Prepare() {
    if (current_pass_ + 1 > pass_count_)
        throw InexplicableValueError("pass number out of range", msg::kPassOutOfRangeCode);
    ++current_pass_;
    if (encoder_->BeginWriting(current_pass_) != 0) throw EncoderSetupError("Error initializing encoder");
    // Set only once the pass is really open, so that the destructor does not close one that failed
    // to begin.
    writing_ = true;
}

void VidurerEncoder::Finish() {
    const std::uint32_t closed = encoder_->EndWriting(current_pass_);
    // Cleared before the status is looked at: when the close fails and this throws, the destructor
    // must not end the same pass again.
    writing_ = false;
    // An output whose last bytes did not reach the file is no output.
    if (closed != 0) ThrowWritingError();
    // With two passes, the end of pass 1 collects nothing; only the end of pass 2 hands over the
    // files.
    if (current_pass_ == pass_count_) CollectOutputs();
}

void VidurerEncoder::ThrowWritingError() const {
    // Less room than one buffer of the encoder's output, which is what a write that fails for room leaves.
    constexpr std::int64_t kFullDisk = 1 << 20;
    const FileSpec destination(unicode::ConvertWideToByte(destination_));
    // -1 stands for unknown and survives an invalid destination or a failed disk query. The
    // query's own exception is swallowed so that the caller still gets the writing error. With
    // 500,000 bytes free the text gains the note about the disk; with -1 or 1,048,576 it does not.
    std::int64_t free = -1;
    try {
        if (destination.Valid()) free = destination.Parent().GetFreeBytesOnDisk();
    } catch (const QK_X&) {
    }
    if (free >= 0 && free < kFullDisk)
        throw TranscodeExceptions::ErrorWritingSamples(std::string(WritingErrorText()) +
                                                       ": The disk is full");
    throw TranscodeExceptions::ErrorWritingSamples(WritingErrorText());
}

// An empty result means that no codec could be acquired for the medium, which is not an error.
// Once there is a codec, failing to get its file name throws.
std::string VidurerEncoder::OutputFileOf(std::uint32_t media_type) const {
    Vidurer::IVCodecInfo* codec = nullptr;
    if (encoder_->AcquireCodec(media_type, &codec) != 0) return {};
    std::uint32_t length = 0;
    std::vector<char16_t> name;
    bool failed = codec->GetOutputFileName(nullptr, length) != 0;
    if (!failed) {
        // One more than the reported length leaves room for a terminator and keeps the buffer from
        // being empty. The second call may change `length`, so the view built below is capped at
        // the buffer's size less one.
        name.resize(std::size_t{length} + 1);
        failed = codec->GetOutputFileName(name.data(), length) != 0;
    }
    // Released before the failure is thrown, so the reference is given back on both paths.
    codec->Release();
    if (failed) throw TranscodeExceptions::EncoderCleanupError("Error getting encoder output file name");
    return unicode::ConvertWideToByte(
        std::u16string_view(name.data(), std::min<std::size_t>(length, name.size() - 1)));
}

// Both names are fetched before anything is committed, so a failure to get either one leaves the
// files where they are. Either name may be empty.
void VidurerEncoder::CollectOutputs() {
    const std::string video = OutputFileOf(Vidurer::kVideo);
    const std::string audio = OutputFileOf(Vidurer::kAudio);
    CommitOutputs(video, audio);
}

void VidurerEncoder::DeleteIfPresent(const std::string& file) {
    if (file.empty()) return;
    if (const FileSpec spec(file); spec.Exists()) spec.Delete();
}

// `from` and `file` must be different files, because whatever is at `file` is deleted before the
// move.
void VidurerEncoder::MoveOnto(const std::string& from, const std::string& file) {
    DeleteIfPresent(file);
    FileSpec output(from);
    output.Move(FileSpec(file));
}

// Note the order of the parameters, height before width; both have the same type, so the compiler
// will not catch a swap. With 720x480 and 704x480 on offer, 700x480 becomes 704x480, since the
// height matches and 4 is less than 20. A size sharing one dimension wins over any that shares
// none, however close the latter is. On a tie the earlier entry stays.
void VidurerEncoder::SnapFrameSize(std::uint32_t& height, std::uint32_t& width) const {
    const std::uint32_t count = video_caps_.size_count;
    if ((count & kAnyValue) != 0 || count == 0) return;
    constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t best_one = kNone, best_two = kNone;
    FrameSize one{}, two{};
    // The count comes from the encoder and may exceed the eight entries kept, hence the cap.
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(count, video_caps_.sizes.size()); ++i) {
        const FrameSize size = video_caps_.sizes[i];
        // The values are unsigned, so the smaller is taken from the larger; a plain difference
        // could wrap round to a huge distance.
        const std::uint64_t dw = size.width > width ? size.width - width : width - size.width;
        const std::uint64_t dh = size.height > height ? size.height - height : height - size.height;
        if (dw == 0 && dh == 0) return;
        if (dw == 0 || dh == 0) {
            if (dw + dh < best_one) best_one = dw + dh, one = size;
        } else if (dw * dw + dh * dh < best_two) {
            best_two = dw * dw + dh * dh, two = size;
        }
    }
    const FrameSize chosen = best_one != kNone ? one : two;
    height = chosen.height;
    width = chosen.width;
}
