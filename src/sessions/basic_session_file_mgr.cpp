/*
 * Moves through one stream of a shared session and keeps the time and byte position reached. The
 * methods that move ask HowToNavigate anew: with Direct they hand the work to the stream, with
 * ByFrames they compute times on a grid of whole frames. Choosing a stream comes first, as it also
 * settles the frame rate and drops the parameters made for the stream before.
 */
#include "sessions/basic_session_file_mgr.h"

#include <algorithm>
#include <cmath>

#include "core/errors/session_messages.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/transcode_params_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "sessions/dvd_session.h"
#include "sessions/stream_params.h"

namespace {

// The stream's own system decides; the project's setting counts only when the stream names
// neither.
bool IsNTSC(const DVDStream& video, const ZREditor& root) {
    switch (video.GetStreamInfo().GetTVSystem()) {
        case eVideoFormatType::PAL: return false;
        case eVideoFormatType::NTSC: return true;
        default: return root.GetZROverview().GetIsNTSC();
    }
}

std::unique_ptr<CStreamParamInfoBase> MakeParams(const DVDStream& stream, const ZREditor& root, Ticks time) {
    if (stream.IsVideo()) return std::make_unique<CStreamParamVideo>(root.GetTranscodeParams(), stream);
    // Asked before general audio, so that a stream to which both apply gets the PCM parameters.
    if (CStreamParamPCM::Describes(stream.ClassType())) {
        return std::make_unique<CStreamParamPCM>(root.GetTranscodeParams(), stream);
    }
    if (stream.IsAudio()) return std::make_unique<CStreamParamAudio>(root.GetTranscodeParams(), stream);
    if (stream.IsSPU()) return std::make_unique<CStreamParamSPU>(stream);
    if (stream.IsHLI()) return std::make_unique<CStreamParamHLI>(stream, TicksToSeconds(time));
    return nullptr;
}

}  // namespace

BasicSessionFileMgr::BasicSessionFileMgr() = default;

BasicSessionFileMgr::BasicSessionFileMgr(const ZREditor& root, const std::string& session_name,
                                         std::uint32_t stream_id)
    : entry_(SessionFileMgrCache::Of(root).FindOrOpen(root, session_name)) {
    if (stream_id != 0) SetStream(stream_id);
}

BasicSessionFileMgr::BasicSessionFileMgr(const SFEditor& entry, std::uint32_t stream_id)
    : BasicSessionFileMgr(entry.GetParentZR(), entry.Name(), stream_id) {}

BasicSessionFileMgr::BasicSessionFileMgr(const BasicSessionFileMgr& other) { *this = other; }

BasicSessionFileMgr& BasicSessionFileMgr::operator=(const BasicSessionFileMgr& other) {
    if (this == &other) return *this;
    stream_ = other.stream_;
    entry_ = other.entry_;
    pe_time_ = other.pe_time_;
    read_position_ = other.read_position_;
    is_ntsc_ = other.is_ntsc_;
    // Not copied: GetStreamParamInfo makes them again for this manager's own stream.
    params_.reset();
    return *this;
}

BasicSessionFileMgr::~BasicSessionFileMgr() = default;

DVDSession& BasicSessionFileMgr::GetSession() const {
    DVDSession* const session = entry_->GetSession();
    if (!session) QK_X::Throw(msg::kSessionNotInitialized);
    return *session;
}

bool BasicSessionFileMgr::IsMissing() const { return GetSession().IsMissing(); }

bool BasicSessionFileMgr::Reload(std::uint32_t stream_id) {
    params_.reset();
    // The old stream is let go before the session it came from is opened anew.
    stream_ = DVDStream();
    if (!entry_->Reload(1)) return false;
    if (stream_id != 0) SetStream(stream_id);
    return true;
}

// The id is taken by value before the other overload empties the stream, so the same stream is
// chosen again.
bool BasicSessionFileMgr::Reload() { return Reload(stream_.ID()); }

std::uint32_t BasicSessionFileMgr::GetStreamCount() const { return GetSession().size(); }

void BasicSessionFileMgr::SetStream(std::uint32_t stream_id, bool line21_first_field,
                                    bool line21_second_field) {
    if (stream_id == 0) QK_X::Throw(msg::kNoSuchStream, "it names stream 0, which no session holds");
    stream_ = GetSession().GetStream(stream_id);
    params_.reset();
    is_ntsc_ = stream_.IsVideo() && IsNTSC(stream_, entry_->GetRoot());
    if ((line21_first_field || line21_second_field) && stream_.IsVideo() &&
        HowToNavigate() == Navigation::Direct) {
        stream_.OpenLine21(line21_first_field, line21_second_field);
    }
}

const DVDStream& BasicSessionFileMgr::GetStreamByIndex(std::uint32_t index) {
    if (index >= GetStreamCount()) QK_X::Throw(msg::kNoSuchStream);
    DVDStreamIterator position = GetSession().begin();
    // An index is a place in the session's order, not an id; the iterator gives the id that
    // SetStream takes.
    for (std::uint32_t i = 0; i < index; ++i) ++position;
    SetStream(*position);
    return stream_;
}

const CStreamParamInfoBase* BasicSessionFileMgr::GetStreamParamInfo(Ticks time) {
    // SPU and HLI parameters are made anew at each call, which ends the life of the ones answered
    // before; others stay until the stream changes.
    if (!params_ || stream_.IsSPU() || stream_.IsHLI())
        params_ = MakeParams(stream_, entry_->GetRoot(), time);
    return params_.get();
}

BasicSessionFileMgr::Navigation BasicSessionFileMgr::HowToNavigate() const {
    if (!stream_.IsMissing() && stream_.IsNavigable()) return Navigation::Direct;
    return stream_.IsVideo() ? Navigation::ByFrames : Navigation::None;
}

double BasicSessionFileMgr::FrameDuration() const {
    return TicksToSeconds(2 * (is_ntsc_ ? kNTSCFieldTicks : kPALFieldTicks));
}

// Rounds to the nearest frame, halves upwards: at 25 frames a second, 1.03 gives floor(25.75 +
// 0.5) = 26 frames, which is 1.04.
double BasicSessionFileMgr::NearestFrame(double time) const {
    const double rate = FrameRate(is_ntsc_ ? TC_2997_NDF : TC_PAL);
    return std::floor(rate * time + 0.5) / rate;
}

void BasicSessionFileMgr::PrepareNavigation() const {
    if (HowToNavigate() == Navigation::Direct) stream_.PrepareNavigation(0.0);
}

bool BasicSessionFileMgr::LocateAU(double time, std::uint64_t read_position) {
    switch (HowToNavigate()) {
        case Navigation::Direct:
            // On failure nothing has been written yet, so the time and position of before still
            // stand.
            if (!stream_.LocateAU(time)) return false;
            pe_time_ = stream_.GetAU()->startTime;
            break;
        case Navigation::ByFrames: pe_time_ = NearestFrame(time); break;
        case Navigation::None: pe_time_ = time; break;
    }
    read_position_ = read_position;
    return true;
}

bool BasicSessionFileMgr::IncrementAU() {
    if (HowToNavigate() != Navigation::ByFrames) return stream_.IncrementAU();
    // Rounding after each step keeps small errors from adding up over many frames.
    return LandAt(NearestFrame(pe_time_ + FrameDuration()));
}

bool BasicSessionFileMgr::LocatePE(double time, double* pe_time) {
    if (HowToNavigate() != Navigation::Direct) {
        // The answer can be ignored, as LocateAU fails only with Direct.
        LocateAU(time, 0);
        if (pe_time) *pe_time = pe_time_;
        return true;
    }
    PrepareNavigation();
    if (!stream_.LocatePE(time, pe_time)) return false;
    pe_time_ = stream_.GetPE()->startTime;
    return true;
}

bool BasicSessionFileMgr::IncrementPE() {
    if (HowToNavigate() != Navigation::ByFrames) return StepPE(&DVDStream::IncrementPE);
    // The step is held at the stream's duration and still answers true, so the time, not the
    // result, shows the end.
    return LandAt(std::min(NearestFrame(pe_time_ + FrameDuration()), stream_.Duration()));
}

bool BasicSessionFileMgr::DecrementPE() {
    if (HowToNavigate() != Navigation::ByFrames) return StepPE(&DVDStream::DecrementPE);
    return LandAt(std::max(NearestFrame(pe_time_ - FrameDuration()), 0.0));
}

bool BasicSessionFileMgr::StepPE(bool (DVDStream::*step)() const) {
    read_position_ = 0;
    if (HowToNavigate() == Navigation::None) return false;
    PrepareNavigation();
    const bool moved = (stream_.*step)();
    // Read even when the step failed, so the time matches the entry the stream is on.
    pe_time_ = stream_.GetPE()->startTime;
    return moved;
}

// A new time starts at byte 0; the true is what the frame steps answer in turn.
bool BasicSessionFileMgr::LandAt(double time) {
    pe_time_ = time;
    read_position_ = 0;
    return true;
}

const AUInfo* BasicSessionFileMgr::GetPE() const {
    PrepareNavigation();
    return stream_.GetPE();
}

double BasicSessionFileMgr::GetPEDuration() const {
    // Stepping by frames has no entry to ask, so a frame's length stands in.
    return HowToNavigate() == Navigation::ByFrames ? FrameDuration() : stream_.GetPE()->duration;
}

void BasicSessionFileMgr::Read(std::span<std::uint8_t> buffer) {
    stream_.Read(buffer, read_position_);
    // Moves on by the whole buffer, so two reads of 2048 bytes leave the position 4096 further.
    read_position_ += buffer.size();
}
