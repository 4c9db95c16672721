#pragma once

#include <cstdint>
#include <list>
#include <span>

#include "transcode/pipes/data_pin.h"
#include "transcode/pipes/filter.h"
#include "transcode/pipes/metadata_pin.h"
#include "transcode/plugin_encoder/plugin_encoder_api.h"
#include "transcode/plugin_encoder/plugin_encoder_mpv_params.h"
#include "transcode/plugin_encoder/plugin_encoder_pu_bitmap.h"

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
    void CloseStreams();

private:
    /// Moves up to `length` coded bytes into the output's memory, or through a buffer when it lends none.
    void MoveOutputBytes(std::size_t length);

    IMetaDataPin<DynamicParams> dynamic_input_;
    ODataPin output_;
    OMetaDataPin<Headers> header_output_;
};

/// Takes its inputs, pictures, from a metadata pin, and deletes each once the plug-in lets it go.
class PluginEncoderMetaFilterSync : public PluginEncoderFilterSync {
public:
    using Pictures = std::list<PluginEncoderPUBitmap*>;

    PluginEncoderMetaFilterSync();
    /// Pictures that the plug-in still holds are not deleted: they are its until it lets them go.
    ~PluginEncoderMetaFilterSync() override = default;

    IMetaDataPin<Pictures>& GetPictureInput() { return picture_input_; }

protected:
    void OpenInput() override;
    void CloseInput() override;
    std::int64_t FeedInput(OpenTickler tickler, std::int64_t count) override;

private:
    void DeleteReleasedPictures();

    IMetaDataPin<Pictures> picture_input_;
    Pictures in_flight_;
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
