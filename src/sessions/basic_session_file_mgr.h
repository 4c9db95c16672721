#pragma once

#include "core/util/clock_ticks.h"
#include "sessions/estreams/dvd_stream.h"
#include "sessions/session_file_mgr_cache.h"

class CStreamParamInfoBase;
class DVDSession;

/// Reads the media of a project: one of its sessions, a current stream in that, and a time and a byte
/// position in the stream. Video that cannot be navigated, as it is missing or yet to be transcoded, is
/// stepped through in whole frames instead. Times are seconds.
///
/// All the managers of a project share its open sessions. A copy has a stream object of its own.
class BasicSessionFileMgr {
public:
    BasicSessionFileMgr();
    // A `stream_id` of 0 selects no stream.
    BasicSessionFileMgr(const ZREditor& root, const std::string& session_name, std::uint32_t stream_id);
    BasicSessionFileMgr(const SFEditor& entry, std::uint32_t stream_id);
    BasicSessionFileMgr(const BasicSessionFileMgr& other);
    BasicSessionFileMgr& operator=(const BasicSessionFileMgr& other);
    virtual ~BasicSessionFileMgr();

    /// Throws `msg::kSessionNotInitialized` while the session is closed.
    DVDSession& GetSession() const;
    /// Whether the session file is.
    bool IsMissing() const;
    /// Opens the session anew. False when other managers use it, or when its file is gone, which leaves it
    /// closed. No stream is selected then.
    bool Reload(std::uint32_t stream_id);
    bool Reload();

    std::uint32_t GetStreamCount() const;
    void SetStream(std::uint32_t stream_id, bool line21_first_field = false,
                   bool line21_second_field = false);
    /// Makes that stream the current one.
    const DVDStream& GetStreamByIndex(std::uint32_t index);
    /// Empty until a stream is selected.
    const DVDStream& GetStream() const { return stream_; }
    Stream::eStreamClassType GetStreamType() const { return stream_.Type(); }
    /// The format in which the stream will go onto the disc; a highlight's depends on `time`. The manager
    /// owns it, until the next call or change of stream. Null for an unknown type.
    const CStreamParamInfoBase* GetStreamParamInfo(Ticks time = 0);

    void PrepareNavigation() const;
    bool LocateAU(double time, std::uint64_t read_position = 0);
    bool IncrementAU();
    const AUInfo* GetAU() const { return stream_.GetAU(); }
    bool LocatePE(double time, double* pe_time = nullptr);
    bool IncrementPE();
    bool DecrementPE();
    const AUInfo* GetPE() const;
    double GetPETime() const { return pe_time_; }
    double GetPEDuration() const;

    /// In bytes from the start of the current unit or entry.
    void SetPosition(std::uint64_t position) { read_position_ = position; }
    /// Reads at the position, and advances it.
    void Read(std::span<std::uint8_t> buffer);

private:
    enum class Navigation { Direct, ByFrames, None };

    Navigation HowToNavigate() const;
    double FrameDuration() const;
    double NearestFrame(double time) const;
    bool StepPE(bool (DVDStream::*step)() const);
    bool LandAt(double time);

    SessionFileMgrCache::Use entry_;
    DVDStream stream_;
    double pe_time_ = 0.0;
    std::uint64_t read_position_ = 0;
    bool is_ntsc_ = false;
    std::unique_ptr<CStreamParamInfoBase> params_;
};
