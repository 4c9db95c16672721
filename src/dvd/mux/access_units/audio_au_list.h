#pragma once

#include <cstdint>
#include <vector>

#include "core/media/audio_clock.h"
#include "dvd/mux/access_units/au_list.h"
#include "dvd/mux/time/time_grid.h"

/// One audio frame. Frames must be added exactly one frame duration apart.
struct AudioAURecord {
    std::uint32_t size = 0;
    AudioTicks time = 0;
};

using MP2AURecord = AudioAURecord;

/// The frames of a DVD audio track, which all have one size.
class AudioAUList48K final : public AUList {
public:
    /// For AC-3, MPEG audio or DTS.
    explicit AudioAUList48K(TrackType type);
    explicit AudioAUList48K(const PCMCodingMode& mode);

    std::unique_ptr<AUList> Clone() const override { return std::make_unique<AudioAUList48K>(*this); }
    State StateAt(std::uint32_t index) const override;

    void AddAU(const AudioAURecord& record);

    AudioTicks GetFrameDuration() const { return grid_.GetStep(); }

private:
    TimeGrid grid_;
};

/// The frames of MPEG-1 Layer II audio at 44.1 kHz, whose size varies with their padding.
class MP2AUList44K final : public AUList {
public:
    static constexpr AudioTicks kFrameDuration = 34'560'000;

    MP2AUList44K() : AUList(TrackType::MPA) {}

    std::unique_ptr<AUList> Clone() const override { return std::make_unique<MP2AUList44K>(*this); }
    State StateAt(std::uint32_t index) const override;

    void AddAU(const MP2AURecord& record);

private:
    TimeGrid grid_{kFrameDuration};
    std::vector<std::uint16_t> sizes_;
};
