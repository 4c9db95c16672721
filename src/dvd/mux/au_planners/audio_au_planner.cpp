/*
 * Lists audio frames back to back: the first unit sets the frame size and the start, and each
 * further frame starts where the one before ended, whatever its own PTS says. A PTS that strays
 * from this is logged, while a change of size is an error. Times are kept in audio ticks and
 * turned into Ticks for reports.
 */
#include <ostream>

#include "core/errors/access_unit_messages.h"
#include "core/media/stream_kinds.h"
#include "core/util/truncate.h"
#include "dvd/mux/access_units/audio_au_list.h"
#include "dvd/mux/au_planners/au_list_planner.h"
#include "dvd/mux/au_planners/track_planners.h"
#include "dvd/plan/pgc_time.h"
#include "feedback/build_log.h"
#include "sessions/stream_params.h"

namespace {

constexpr std::uint32_t kFramesPerReport = 100;

PCMCodingMode CodingModeOf(const CStreamParamPCM& params) {
    PCMCodingMode mode;
    mode.InitFromChannels(params.channels);
    mode.SetBits(params.bits_per_sample, 1);
    mode.SetRate(TruncateTo<std::uint32_t>(params.sampling_rate), 1);
    mode.Validate();
    return mode;
}

// PCM is described by the stream's parameters, other sound by the class type of the current unit,
// so the accessor must already stand on a unit.
std::unique_ptr<AudioAUList48K> MakeList(CTrackESAccessor& accessor) {
    if (const auto* pcm = dynamic_cast<const CStreamParamPCM*>(&accessor.GetAudioFormat()))
        return std::make_unique<AudioAUList48K>(CodingModeOf(*pcm));

    const TrackType coding = AudioCodingOf(accessor.CurrentAU()->class_type);
    if (coding == TrackType::None) {
        QK_X::ThrowQKErr(QK_X::kAssertionCode,
                         "the sound of stream " + std::to_string(accessor.GetStreamNumber()) +
                             " is of the type " + std::to_string(accessor.CurrentAU()->class_type) +
                             ", of no coding that a DVD carries");
    }
    return std::make_unique<AudioAUList48K>(coding);
}

class AudioAUPlanner final : public AUListPlanner {
public:
    // The parameter has been moved into the base by the time the list is made, so the initialisers
    // use the member accessor_.
    AudioAUPlanner(CTrackESAccessor accessor, CVNode& vob)
        : AUListPlanner(std::move(accessor), vob, "audio"),
          list_(Register(MakeList(accessor_), accessor_.GetStreamNumber())) {
        const TrackAU& first = *accessor_.CurrentAU();
        next_ = {first.size, first.pts * kAudioTicksPerTick};
    }

private:
    void PlanUnit(const TrackAU& unit) override {
        if (unit.size != next_.size) QK_X::Throw(msg::kAudioBitRateChange);

        const AudioTicks frame = list_.GetFrameDuration();
        // Small jitter rounds to nothing. With a frame of 32, a PTS that is 10 late gives 0, and
        // one that is 20 late gives 32.
        const AudioTicks drift = RoundToNearestMultiple(unit.pts * kAudioTicksPerTick - next_.time, frame);
        // The drift is reported but not added to next_, so after one gap the later units drift
        // too. The flag keeps that to one line in the log.
        if (drift != 0 && !warned_) WarnOf(next_.time + drift);

        list_.AddAU(next_);
        next_.time += frame;
    }

    // Until PlanUnit has added the frame, this is the time of the frame in hand, so an error lands
    // on it.
    Ticks GetTime() const override { return next_.time / kAudioTicksPerTick; }

    void WarnOf(AudioTicks found) {
        BuildLog(BuildLog::kSummary).Stream()
            << "Audio PTS inconsistancy at " << MakePGCTime(vob_, GetTime())
            << ".  Found = " << found / kAudioTicksPerTick << " Expected = " << GetTime() << std::endl;
        warned_ = true;
    }

    AudioAUList48K& list_;
    AudioAURecord next_;
    bool warned_ = false;
};

}  // namespace

void RunAudioAUPlanner(CTrackESAccessor accessor, CVNode& vob, const Tickler& progress) {
    AudioAUPlanner(std::move(accessor), vob).Run(kFramesPerReport, progress);
}
