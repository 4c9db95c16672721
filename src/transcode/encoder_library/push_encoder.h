#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "transcode/encoder_library/input_props.h"
#include "transcode/encoder_library/metadata.h"
#include "transcode/encoder_library/services.h"
#include "transcode/encoder_library/time_codes.h"

namespace Vidurer {

class CReadStream;
class CWriteStream;
class IVCodecInfo;
class IVServiceManager;

/// The services that every encoder has: the host's.
class CEncoder {
public:
    CEncoder();
    virtual ~CEncoder();

    /// Asks the callback for "Zent Host Service" and "Zent Memory Service".
    std::uint32_t Init(ServiceCallback callback);
    /// The services of `Init`, with a reference for the caller.
    std::uint32_t GetServiceManager(IVServiceManager** manager) const;

protected:
    IVServiceManager* services_ = nullptr;  ///< One reference, once initialised.
};

/// An encoder that is given pictures and samples, which it codes as its preset says into one elementary
/// stream a medium. The calls follow one order:
///
///     Init, LoadPreset, [IsMediaPresent, GetInputCaps, GetInputProps, SetProperty, SetOutputDestination,
///     GetMetadata, AddTimelineObject, GetNumPasses...], then for each pass: BeginWriting, WriteSample...,
///     EndWriting; after the last pass each codec names its output, which the caller moves or deletes.
///
/// Outputs that a pass has not finished are deleted with the encoder.
class CPushEncoder : public CEncoder {
public:
    CPushEncoder();
    ~CPushEncoder() override;

    std::uint32_t LoadPreset(CReadStream& stream);
    /// Every value as it now stands, `SetProperty` included.
    std::uint32_t SavePreset(CWriteStream& stream) const;

    std::uint32_t IsMediaPresent(std::uint32_t media_type, bool& present) const;
    /// `size` comes in as the capacity of `buffer` and goes out as the block's size; with a null buffer only
    /// the size is answered.
    std::uint32_t GetInputCaps(std::uint32_t flag, void* buffer, std::uint32_t& size, void* reserved1,
                               void* reserved2) const;
    /// The caller owns the object; what it sets there is what the encoder codes from.
    std::uint32_t GetInputProps(std::uint32_t media_type, std::uint32_t stream_index,
                                std::unique_ptr<CInputProps>& props);

    std::uint32_t SetProperty(std::uint32_t component, std::uint32_t property, const void* value,
                              std::uint32_t size, std::uint32_t flags);
    std::uint32_t GetProperty(std::uint32_t component, std::uint32_t property, std::uint32_t& type,
                              void* value, std::uint32_t& size) const;

    /// The outputs are STEM_Video.m2v (.m1v) and STEM_Audio.ac3 (.mpa, .wav) beside `destination`. It may be
    /// set again until the first pass begins.
    std::uint32_t SetOutputDestination(const std::u16string& destination);
    std::uint32_t AcquireCodec(std::uint32_t media_type, IVCodecInfo** codec) const;

    std::uint32_t GetMetadata(std::unique_ptr<CMetadata>& metadata);
    std::uint32_t AddTimelineObject(const ZentTimelineObject& object, const ZentTimeCode& time);

    std::uint32_t GetNumPassesVideo(std::uint32_t& passes) const;
    std::uint32_t GetNumPassesAudio(std::uint32_t& passes) const;

    std::uint32_t BeginWriting(std::uint32_t pass);
    /// Video: one plane, its top row, size and signed row step, with the picture's number as its time code.
    /// Audio: two pointers, to the first left and the first right sample, one byte count and two equal
    /// strides between sample frames.
    std::uint32_t WriteSample(std::uint32_t media_type, std::uint32_t stream_index, const void* const* data,
                              const std::uint32_t* sizes, const std::int32_t* strides,
                              const ZentTimeCode& time, std::uint32_t flags);
    /// The status of flushing and closing the outputs of the pass.
    std::uint32_t EndWriting(std::uint32_t pass);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Vidurer
