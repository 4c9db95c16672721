#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/util/tickler.h"
#include "macros/menus/motion/motion_menu_compositor.h"
#include "storage/files/file_spec.h"
#include "transcode/plugin_encoder/plugin_encoder_api.h"
#include "transcode/plugin_encoder/plugin_encoder_filter.h"

class MPEG_map_rt_stream;
class buffered_rt_stream;
class universal_file_rt_stream;

namespace DidedCompositor {
class RenderMgr;
}

namespace MotionMenu {

/// An encoder plug-in: the callback through which it is driven.
struct PluginEncoderDLL {
    plugin_encoder::Callback callback = nullptr;
};

/// The encoder plug-ins of the process. It holds the engine's own MPEG video encoder from the start.
class PluginEncoderRegistry {
public:
    /// Null when there is no registry, which makes every motion menu fail.
    static PluginEncoderRegistry* Get();
    /// Replaces the process-wide registry (null removes it) and answers the one it replaced.
    static PluginEncoderRegistry* Set(PluginEncoderRegistry* registry);

    PluginEncoderDLL* GetMPEGVideoEncoder() { return &mpeg_video_; }
    void SetMPEGVideoEncoder(PluginEncoderDLL plugin) { mpeg_video_ = plugin; }

private:
    PluginEncoderDLL mpeg_video_;
};

/// Matches a compositor by the name of the program chain it renders.
struct MotionMenuFind {
    std::string pgc_name;
    bool operator()(
        const std::pair<const std::uint32_t, std::unique_ptr<MotionMenuCompositor>>& entry) const {
        return entry.second->GetPGCName() == pgc_name;
    }
};

/// Builds motion menus, one at a time. It keeps the compositors by ID, one of them the current menu, and for
/// that one drives compositor → MPEG video encoder → file, one step a `Run`: prepare, one frame, finish or
/// abort. It has no thread: the host calls `Run` while `IsBuilding`, and may wait on `WaitForSources`
/// between the steps.
///
/// The file is written beside the menu's video, "Video_<program chain>_<entry>.mpg" in the menus folder, and
/// takes its place only when it is complete, so that a cancelled or failed build leaves the last one whole.
class MotionMenuMgr {
public:
    /// The process-wide manager, made at the first call.
    static MotionMenuMgr* GetMotionMenuMgr();
    static void SetMotionMenuMgr(MotionMenuMgr* manager);

    MotionMenuMgr();
    MotionMenuMgr(const MotionMenuMgr&) = delete;
    MotionMenuMgr& operator=(const MotionMenuMgr&) = delete;
    virtual ~MotionMenuMgr();

    virtual void Initialize();
    /// A new manager is suspended once. Suspensions nest: the first pauses the sources of the menu being
    /// built, and resuming the last runs them again. A suspended menu that is pumped still goes on.
    virtual bool IsSuspended() const { return suspend_count_ != 0; }
    virtual void Suspend();
    virtual void Resume();
    /// Hundredths of a second from now.
    virtual void SetDelayCounter(std::uint32_t hundredths);
    /// One step of the current menu; nothing without one.
    virtual void Run();
    virtual bool IsInitialized() const;
    virtual bool IsBuilding() const;
    virtual bool IsCancelled() const;
    virtual double GetCurrentProgress() const;
    virtual void ClearCurrentMotionMenu();
    virtual void SetCurrentMotionMenu(const PGCEditor& pgc, const MenuCore::MenuEditor& menu);
    virtual bool IsCurrentMenu(const std::string& pgc_name) const;
    virtual bool IsCurrentMenuFinished() const;
    /// Asks the menu of that program chain to start again; the host calls it when a menu being built changed.
    virtual void AbortMotionMenu(const std::string& pgc_name);
    virtual void DestroyMotionMenu(const std::string& pgc_name);
    /// Not owned; null allowed.
    virtual void SetTickler(const Tickler* tickler) { tickler_ = tickler; }
    const Tickler* GetTickler() const { return tickler_; }
    virtual std::uint32_t CreateCompositor();
    virtual void DeleteCompositor(const MotionMenuCompositor& compositor);
    virtual DidedCompositor::RenderMgr& GetRenderMgr() const;

    /// Blocks until every moving source of the current menu has a picture waiting or has ended.
    void WaitForSources() const;
    std::uint64_t GetRebuildDeadline() const { return rebuild_deadline_; }
    MotionMenuCompositor* GetCurrentCompositor() const { return current_; }
    std::uint32_t GetFramesInMenu() const { return frames_in_menu_; }
    std::uint32_t GetFramesEncoded() const { return frames_encoded_; }
    /// Where the current menu's video is written until it is complete.
    static FileSpec GetPartialPath(const FileSpec& final_path);

protected:
    virtual void DeleteCompositorByID(std::uint32_t id);
    virtual MotionMenuCompositor* GetCompositorPtr(std::uint32_t id) const;
    /// False when the plug-in cannot be attached or opened.
    virtual bool SetupEncoder(PluginEncoderDLL* plugin);
    virtual void Prepare();
    virtual long Process();
    virtual void Finish();
    virtual void Abort(bool delay_rebuild);
    virtual void UpdateMPEGMap(bool unused);
    virtual void DeleteAllCompositors();

private:
    void ReleasePipeline();
    /// Aborts and rethrows what the step threw.
    template <class Step>
    void AbortOnFailure(Step&& step);

    std::uint32_t last_id_ = 0;
    std::unique_ptr<std::map<std::uint32_t, std::unique_ptr<MotionMenuCompositor>>> registry_;
    MotionMenuCompositor* current_ = nullptr;
    std::unique_ptr<PluginMPVFilterSimple> encoder_;
    std::unique_ptr<universal_file_rt_stream> output_file_;
    std::unique_ptr<buffered_rt_stream> output_buffer_;
    std::unique_ptr<MPEG_map_rt_stream> map_stage_;
    std::unique_ptr<DidedPipes::Frames> pictures_;
    DidedPipes::PluginEncoderFilterSync::Headers headers_;
    FileSpec output_path_;
    std::uint32_t frames_in_menu_ = 0;
    std::uint32_t frames_encoded_ = 0;
    std::uint64_t rebuild_deadline_ = 0;
    const Tickler* tickler_ = nullptr;
    std::uint32_t suspend_count_ = 1;

    std::mutex clear_lock_;
    std::mutex set_lock_;
    std::mutex abort_lock_;
    std::mutex destroy_lock_;
    std::mutex create_lock_;
};

}  // namespace MotionMenu
