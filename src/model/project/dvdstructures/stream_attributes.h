#pragma once

#include <cstdint>

#include "schema/deduva/audio_spu_attribute.h"
#include "schema/deduva/stream_attribute.h"
#include "schema/deduva/stream_attributes.h"
#include "schema/deduva/video.h"

/// The language of an audio or subpicture stream, as its attributes on the disc give it.
struct StreamLanguage {
    std::uint32_t type = 0;
    std::uint32_t specific_code = 0;
    std::uint32_t specific_code_extension = 0;

    bool operator==(const StreamLanguage&) const = default;
};

/// The audio streams, or the subpicture streams, that a domain declares.
class AudioSPUAttributeEditor : public Deduva::AudioSPUAttributeEditorBase {
public:
    using AudioSPUAttributeEditorBase::AudioSPUAttributeEditorBase;

    /// Also adds or deletes attributes at the end, so that each stream has its own.
    void SetStreamCount(std::uint32_t count) const;
    /// `SetStreamCount`, unless that is the count already.
    void EnsureStreamCount(std::uint32_t count) const;

    StreamLanguage GetStreamAttributes(std::uint32_t index) const;
    void SetStreamAttributes(std::uint32_t index, const StreamLanguage& language) const;
};
