#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <span>
#include <stop_token>
#include <thread>
#include <vector>

#include "pipes/data_pin.h"
#include "pipes/filter.h"
#include "pipes/frames.h"
#include "pipes/metadata_pin.h"
#include "transcode/plugin_encoder/plugin_encoder_api.h"
#include "transcode/plugin_encoder/plugin_encoder_mpv_params.h"

// Pipe filters over a plug-in video encoder: pictures and per-picture parameters go in through metadata pins,
// the coded bytes come out through a byte pin and a record of each coded picture through a metadata pin.
// A status other than 0 from the plug-in throws `QK_X` of the family "DVer" with the status as its code.
namespace DidedPipes {

/// The connection to the plug-in: its callback and the instance that every call names.
class PluginEncoderFilter {
public:
    virtual ~PluginEncoderFilter() = default;

    virtual void SetCallback(plugin_encoder::Callback callback) = 0;
    /// Whether the plug-in can take the filter's streams.
    virtual bool Initialize() = 0;

    /// The engine's code for a stream status: 0 for a stream that is well.
    static std::int32_t TranslateStatus(std::int32_t status);

protected:
    void Call(std::uint32_t operation, std::uint32_t argument, std::uintptr_t data) const;
    void Call(std::uint32_t operation, std::uint32_t argument, const void* data) const {
        Call(operation, argument, reinterpret_cast<std::uintptr_t>(data));
    }

    // A poll throws the translated status of a stream that is not well.
    plugin_encoder::StreamState PollOutput() const { return Poll(plugin_encoder::kPollOutput); }
    plugin_encoder::StreamState PollDynamicParams() const { return Poll(plugin_encoder::kPollDynamicParams); }
    plugin_encoder::StreamState PollHeaders() const { return Poll(plugin_encoder::kPollHeaders); }
    void TransferOutput(std::span<std::uint8_t> bytes) const { Move(plugin_encoder::kTransferOutput, bytes); }
    void TransferDynamicParams(std::span<std::uint8_t> bytes) const {
        Move(plugin_encoder::kTransferDynamicParams, bytes);
    }
    void TransferHeaders(std::span<std::uint8_t> bytes) const {
        Move(plugin_encoder::kTransferHeaders, bytes);
    }

    plugin_encoder::Callback callback_ = nullptr;
    std::uint32_t instance_ = 0;

private:
    plugin_encoder::StreamState Poll(std::uint32_t operation) const;
    void Move(std::uint32_t operation, std::span<std::uint8_t> bytes) const;
};

/// A plug-in encoder as a synchronous filter, with the pins of its outputs and of per-picture parameters.
/// `Process` answers the inputs handed to the plug-in.
class PluginEncoderFilterSync : public FilterSync, public PluginEncoderFilter {
public:
    using DynamicParams = std::list<HostDynamicParam>;
    using Headers = std::list<msHdrInfoStruct>;

    /// The header output takes no more records than this until they are taken from it.
    static constexpr std::size_t kMostHeaders = 1'024;

    PluginEncoderFilterSync();

    /// Opens the streams of the connected pins, and prepares the plug-in.
    void Prepare() override;
    std::int64_t Process(OpenTickler tickler, std::int64_t count) override;

    IMetaDataPin<DynamicParams>& GetDynamicParamInput() { return dynamic_input_; }
    ODataPin& GetOutput() { return output_; }
    OMetaDataPin<Headers>& GetHeaderOutput() { return header_output_; }

protected:
    virtual void OpenInput() = 0;
    virtual void CloseInput() = 0;
    /// Hands up to `count` inputs to the plug-in, and answers how many.
    virtual std::int64_t FeedInput(OpenTickler tickler, std::int64_t count) = 0;
    void HandInput(const PluginPictureDescriptor& picture) const;
    void HandSecondInput(std::uint32_t argument, std::uintptr_t data) const;

    void MoveDynamicParams();
    /// Takes records while the plug-in has more than one, or, `to_the_last`, while it has one.
    void MoveHeaders(bool to_the_last);
    /// Takes the coded bytes while the plug-in has more than a transfer unit and the output has room for
    /// more.
    void MoveOutput();
    /// Takes every coded byte that the output has room for.
    void MoveRestOfOutput();
    /// Closes the streams that `Prepare` opened and are still open, each at most once.
    void CloseStreams();
    /// Closes every stream still open, past any that fails to close, and throws nothing.
    void CloseStreamsQuietly() noexcept;

private:
    /// Moves up to `length` coded bytes into the output's memory, or through a buffer when it lends none.
    void MoveOutputBytes(std::size_t length);

    IMetaDataPin<DynamicParams> dynamic_input_;
    ODataPin output_;
    OMetaDataPin<Headers> header_output_;
    /// The streams of this filter that the plug-in holds open: while any is, the unit is this filter's.
    struct OpenStreams {
        bool input = false;
        bool dynamic_params = false;
        bool output = false;
        bool headers = false;
    } open_;
};

/// Takes its inputs, pictures, from a metadata pin, and deletes each once the plug-in lets it go.
///
/// Asked to before `Prepare`, it codes on a thread of its own, so that the host makes the next picture
/// meanwhile: `Process` hands the pictures to that thread through a queue of at most `kQueuedPictures`,
/// waiting while the queue is full, and moves on to the outputs what the thread has taken from the plug-in.
/// The bytes and records are those that coding on the host's thread makes. A failure on the thread is
/// thrown on the host's by the next `Process` or `Finish`; `StopEncoding` and destruction stop the thread
/// and drop the pictures still queued.
///
/// A filter destroyed with streams still open (never finished, or failed before its end) closes them, which
/// frees the plug-in's unit for the next filter; what the plug-in still held is dropped.
class PluginEncoderMetaFilterSync : public PluginEncoderFilterSync {
public:
    static constexpr std::size_t kQueuedPictures = 4;

    PluginEncoderMetaFilterSync();
    /// Pictures that the plug-in still holds are not deleted: they are its until it lets them go.
    ~PluginEncoderMetaFilterSync() override;

    IMetaDataPin<Frames>& GetPictureInput() { return picture_input_; }

    void SetEncodingThread(bool on_own_thread) { on_own_thread_ = on_own_thread; }
    void Prepare() override;
    std::int64_t Process(OpenTickler tickler, std::int64_t count) override;
    void StopEncoding() { EndThread(true); }

protected:
    void OpenInput() override;
    void CloseInput() override;
    std::int64_t FeedInput(OpenTickler tickler, std::int64_t count) override;

    /// Waits until the thread has coded every picture queued, ends it, and answers its failure.
    std::exception_ptr FinishEncoding() { return EndThread(false); }
    /// Once the plug-in is drained: every record and byte left, as far as the outputs have room.
    void MoveLastOutputs();

private:
    void DeleteReleasedPictures();
    /// The thread's body: codes what is queued until a stop is asked and the queue is empty.
    void Encode(std::stop_token stop);
    /// Every record and coded byte that the plug-in holds, into `taken_`.
    void TakeOutputs();
    /// What the thread took from the plug-in, moved on to the outputs as far as they have room.
    void MoveTakenOutputs();
    std::exception_ptr EndThread(bool drop_queued);

    IMetaDataPin<Frames> picture_input_;
    Frames in_flight_;

    bool on_own_thread_ = false;
    bool encoded_on_thread_ = false;  ///< Since the last `Prepare`.
    std::jthread thread_;
    std::mutex mutex_;
    std::condition_variable_any queued_;  ///< A picture has come, or the thread is to end.
    std::condition_variable coded_;       ///< A picture has been taken, or the thread has failed or ended.
    Frames queue_;
    std::exception_ptr failure_;
    struct Taken {
        std::vector<std::uint8_t> bytes;
        Headers headers;
    } taken_;
};

/// Over the plug-in MPEG video encoder, whose parameters it holds; `Finish` drains it.
class PluginEncoderMPVFilterSync : public PluginEncoderMetaFilterSync {
public:
    /// The callback serves instance 1, and the parameters.
    void SetCallback(plugin_encoder::Callback callback) override;
    void Finish() override;

    PluginEncoderMPVParams& GetParams() { return params_; }

protected:
    PluginEncoderMPVParams params_;
};

}  // namespace DidedPipes

/// The plug-in MPEG video encoder filter that menus are encoded with.
class PluginMPVFilterSimple : public DidedPipes::PluginEncoderMPVFilterSync {
public:
    /// Throws when the unit is in use, when it takes no pictures or makes no plain stream, and when it
    /// holds a parameter to be of another kind.
    bool Initialize() override;
};
