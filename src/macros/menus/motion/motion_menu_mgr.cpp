/*
 * Holds the one manager of the process and moves the current menu's build forward a step per
 * `Run`. Pictures go from the compositor through a shared queue to the encoder, then through the
 * map stage and a write buffer into a partial file, which is renamed once everything is flushed.
 * `current_` points into the registry without owning its compositor, so code that erases an entry
 * has to clear it. Whether `encoder_` exists largely decides what `Run` does next, because
 * releasing the pipeline sends the build back to `Prepare`.
 */
#include "macros/menus/motion/motion_menu_mgr.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/os/time.h"
#include "core/util/path_strings.h"
#include "macros/project/project_folders.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "mpegparse/map/mpeg_map_rt_stream.h"
#include "platform/diagnostics.h"
#include "render/compositor/compositor_mgr.h"
#include "sessions/session_file_mgr_cache.h"
#include "storage/rtstream/buffered_rt_stream.h"
#include "storage/rtstream/universal_file_rt_stream.h"
#include "transcode/plugin_encoder/mpeg_video_plugin.h"
#include "transcode/plugin_encoder/plugin_encoder_mpv_params.h"

namespace MotionMenu {

namespace {

// Not owned: the constructor puts a new manager here, and the destructor clears it if it still
// points to that manager.
MotionMenuMgr* g_manager = nullptr;

// A function-local static is built on first use, so the initializer of `g_registry` can take its
// address during static initialization.
PluginEncoderRegistry& DefaultRegistry() {
    static PluginEncoderRegistry registry = [] {
        PluginEncoderRegistry made;
        made.SetMPEGVideoEncoder({&mpeg_video_plugin::Callback});
        return made;
    }();
    return registry;
}

PluginEncoderRegistry* g_registry = &DefaultRegistry();

constexpr std::size_t kOutputBufferSize = 65'536;
// The encoder's parameters for the size of the pictures it takes.
constexpr std::uint32_t kPictureWidthSelector = 4;
constexpr std::uint32_t kPictureHeightSelector = 5;
constexpr std::uint32_t kOutputFlags = universal_file_rt_stream::kWrite | universal_file_rt_stream::kTruncate;

// Turns a nonzero stream status into a storage error. `Prepare` calls it right after opening a
// stream, so that a failed open stops the build before the next stage is stacked on it.
void ThrowIfStreamFailed(rt_stream& stream) {
    if (const std::int32_t status = stream.get_status(); status != 0)
        throw QK_X(ErrorFamily::Storage, status);
}

}  // namespace

PluginEncoderRegistry* PluginEncoderRegistry::Get() { return g_registry; }

// The registry is not owned, so the caller keeps it alive while it is installed and can pass the
// returned pointer back to restore the former one.
PluginEncoderRegistry* PluginEncoderRegistry::Set(PluginEncoderRegistry* registry) {
    PluginEncoderRegistry* previous = g_registry;
    g_registry = registry;
    return previous;
}

MotionMenuMgr* MotionMenuMgr::GetMotionMenuMgr() {
    if (g_manager == nullptr) {
        auto* made = new MotionMenuMgr;  // stores itself as the process-wide manager
        // The constructor leaves `registry_` null; until this call, creating a compositor throws.
        made->Initialize();
    }
    return g_manager;
}

void MotionMenuMgr::SetMotionMenuMgr(MotionMenuMgr* manager) { g_manager = manager; }

MotionMenuMgr::MotionMenuMgr() { g_manager = this; }

MotionMenuMgr::~MotionMenuMgr() {
    // An exception that left a destructor would end the process, so a failed abort stops here.
    try {
        Abort(false);
    } catch (...) {
        // Nothing is left to report a failed teardown to; the pipeline is released below all the same.
    }
    // Must run while `current_` is still set, because it detaches the compositor's output from the
    // picture queue.
    ReleasePipeline();
    current_ = nullptr;
    DeleteAllCompositors();
    registry_.reset();
    if (g_manager == this) g_manager = nullptr;
}

void MotionMenuMgr::Initialize() {
    registry_ = std::make_unique<std::map<std::uint32_t, std::unique_ptr<MotionMenuCompositor>>>();
    current_ = nullptr;
}

// Only the step from 0 to 1 pauses the sources. The count starts at 1: one `Resume` brings it to
// 0, two calls of `Suspend` then pause once, and two more of `Resume` are needed to run the
// sources again.
void MotionMenuMgr::Suspend() {
    if (suspend_count_ == 0 && IsBuilding()) current_->PauseSource();
    ++suspend_count_;
}

void MotionMenuMgr::Resume() {
    // A surplus call is ignored; decrementing the unsigned count at 0 would wrap it and leave the
    // manager suspended.
    if (suspend_count_ == 0) return;
    if (--suspend_count_ == 0 && IsBuilding()) current_->ResumeSource();
}

void MotionMenuMgr::SetDelayCounter(std::uint32_t hundredths) {
    // One hundredth is 10,000 microseconds, so 250 gives a deadline 2.5 seconds ahead, and 0 gives
    // the present moment. The factor is widened to 64 bits first, as large delays would overflow
    // 32.
    rebuild_deadline_ = ULLMicroseconds() + std::uint64_t{hundredths} * 10'000;
}

// The rebuild deadline is not checked here, so a host that wants the delay has to compare it
// before calling. After `Finish` the encoder is gone and a further call would prepare the menu
// anew, which is why pumping depends on `IsBuilding`.
void MotionMenuMgr::Run() {
    if (current_ == nullptr) return;
    if (current_->IsRestartRequested()) {
        // This step only tears down. With the encoder released, `IsInitialized` is false, so the
        // build starts over in `Prepare` instead of going on from the old frame.
        Abort(true);
    } else if (!IsInitialized()) {
        AbortOnFailure([&] { Prepare(); });
    } else {
        AbortOnFailure([&] { Process(); });
    }
}

template <class Step>
void MotionMenuMgr::AbortOnFailure(Step&& step) {
    try {
        step();
    } catch (...) {
        // A failed step leaves no half-built pipeline behind, and the menu not compiled.
        try {
            Abort(false);
        } catch (...) {
            // The first failure is the one to report.
        }
        // The inner handler has ended by now, so this rethrows the step's own exception and not
        // one from the abort.
        throw;
    }
}

// The encoder is created midway through `Prepare`, before the compositor is prepared, so its
// existence alone does not mean that the pipeline is ready.
bool MotionMenuMgr::IsInitialized() const {
    return current_ != nullptr && current_->IsPrepared() && encoder_ != nullptr;
}

bool MotionMenuMgr::IsBuilding() const { return current_ != nullptr && !current_->IsFinished(); }

// A cancel is not reported while the current compositor is still unprepared; without a current
// menu the tickler alone decides.
bool MotionMenuMgr::IsCancelled() const {
    return tickler_ != nullptr && tickler_->IsCancelled() && (current_ == nullptr || current_->IsPrepared());
}

double MotionMenuMgr::GetCurrentProgress() const {
    // The zero count also covers the time before `Prepare` has set it, and avoids dividing by
    // zero.
    if (current_ == nullptr || !current_->HasMenu() || frames_in_menu_ == 0) return 0.0;
    return static_cast<double>(frames_encoded_) / static_cast<double>(frames_in_menu_);
}

void MotionMenuMgr::ClearCurrentMotionMenu() {
    // `SetCurrentMotionMenu` and `DestroyMotionMenu` call this while holding their own locks.
    // Since `std::mutex` is not recursive, sharing one mutex between them would deadlock.
    const std::lock_guard hold(clear_lock_);
    if (current_ == nullptr) return;
    // The abort needs `current_` to reach the compositor, so it comes before the pointer is
    // cleared.
    if (IsBuilding()) Abort(false);
    MotionMenuCompositor* const gone = current_;
    current_ = nullptr;
    DeleteCompositor(*gone);
}

void MotionMenuMgr::SetCurrentMotionMenu(const PGCEditor& pgc, const MenuCore::MenuEditor& menu) {
    const std::lock_guard hold(set_lock_);
    ClearCurrentMotionMenu();
    current_ = GetCompositorPtr(CreateCompositor());
    current_->SetEditors(menu, pgc, true, false);
    current_->SetPGCName(pgc.Name());
    frames_in_menu_ = 0;
    frames_encoded_ = 0;
    // Sets the deadline to now, so a delay left by the previous menu does not hold this one back.
    SetDelayCounter(0);
}

bool MotionMenuMgr::IsCurrentMenu(const std::string& pgc_name) const {
    return current_ != nullptr && current_->HasMenu() && current_->GetPGCName() == pgc_name;
}

bool MotionMenuMgr::IsCurrentMenuFinished() const {
    if (current_ == nullptr) QK_X::ThrowQKErr(QK_X::kAssertionCode, "there is no current motion menu");
    return current_->IsFinished();
}

void MotionMenuMgr::AbortMotionMenu(const std::string& pgc_name) {
    const std::lock_guard hold(abort_lock_);
    if (!registry_) return;
    const auto found = std::find_if(registry_->begin(), registry_->end(), MotionMenuFind{pgc_name});
    // Only leaves a request; the teardown happens in `Run`, and only once that compositor is the
    // current one.
    if (found != registry_->end()) found->second->RequestRestart();
}

void MotionMenuMgr::DestroyMotionMenu(const std::string& pgc_name) {
    const std::lock_guard hold(destroy_lock_);
    if (IsCurrentMenu(pgc_name)) {
        ClearCurrentMotionMenu();
        return;
    }
    if (!registry_) return;
    const auto found = std::find_if(registry_->begin(), registry_->end(), MotionMenuFind{pgc_name});
    if (found == registry_->end()) return;
    // `IsCurrentMenu` also requires a menu, so the current compositor can still be the one found
    // here by name. Its pointer must go before the erase destroys it.
    if (found->second.get() == current_) current_ = nullptr;
    registry_->erase(found);
}

std::uint32_t MotionMenuMgr::CreateCompositor() {
    const std::lock_guard hold(create_lock_);
    if (!registry_) QK_X::ThrowQKErr(QK_X::kAssertionCode, "the motion-menu manager has no registry");
    // Incremented before use, so the first ID is 1.
    const std::uint32_t id = ++last_id_;
    (*registry_)[id] = std::make_unique<MotionMenuCompositor>(id);
    return id;
}

void MotionMenuMgr::DeleteCompositor(const MotionMenuCompositor& compositor) {
    DeleteCompositorByID(compositor.GetID());
}

DidedCompositor::RenderMgr& MotionMenuMgr::GetRenderMgr() const {
    return DidedCompositor::CompositorMgr::GetCompositorMgr()->GetRenderMgr();
}

void MotionMenuMgr::WaitForSources() const {
    if (IsInitialized()) current_->WaitForSources();
}

FileSpec MotionMenuMgr::GetPartialPath(const FileSpec& final_path) {
    // Appending to the full path keeps the partial file in the folder of the final one:
    // "Video_A_B.mpg" is written as "Video_A_B.mpg.part".
    return FileSpec(final_path.FullPath() + ".part");
}

// An unknown ID is ignored here, whereas `GetCompositorPtr` throws for it.
void MotionMenuMgr::DeleteCompositorByID(std::uint32_t id) {
    if (!registry_ || registry_->empty()) return;
    const auto found = registry_->find(id);
    if (found == registry_->end()) return;
    if (found->second.get() == current_) current_ = nullptr;
    registry_->erase(found);
}

MotionMenuCompositor* MotionMenuMgr::GetCompositorPtr(std::uint32_t id) const {
    if (registry_) {
        if (const auto found = registry_->find(id); found != registry_->end()) return found->second.get();
    }
    QK_X::ThrowQKErr(QK_X::kAssertionCode, "no motion-menu compositor " + std::to_string(id));
}

// On false, `encoder_` stays set but unusable; `Prepare` turns that into an exception, and the
// abort that follows releases it.
bool MotionMenuMgr::SetupEncoder(PluginEncoderDLL* plugin) {
    encoder_ = std::make_unique<PluginMPVFilterSimple>();
    if (plugin == nullptr || plugin->callback == nullptr) return false;
    encoder_->SetCallback(plugin->callback);
    if (!encoder_->Initialize()) return false;
    // The next frame is composed while the last one is coded.
    encoder_->SetEncodingThread(true);
    PluginEncoderMPVParams& params = encoder_->GetParams();
    // The reset comes before the project's settings are loaded, because it would wipe them
    // afterwards.
    params.ResetAllToDefaults();
    LoadMenuConfiguration(params, current_->GetPGCEditor().GetZREditor());
    return true;
}

void MotionMenuMgr::Prepare() {
    MotionMenuCompositor& c = *current_;
    PluginEncoderRegistry* const plugins = PluginEncoderRegistry::Get();
    if (plugins == nullptr) QK_X::ThrowQKErr(QK_X::kAssertionCode, "there is no encoder plug-in registry");
    // Closes what an earlier build may have left open before its partial file is deleted and
    // opened again.
    ReleasePipeline();

    c.Setup();
    const PGCEditor pgc = c.GetPGCEditor();
    const MenuCore::MenuEditor& menu = c.GetMenuEditor();
    const ZREditor project = pgc.GetZREditor();
    c.SetCaptureFrameRate(project.GetZROverview().GetIsNTSC() ? 30000.0 / 1001.0 : 25.0);

    // The names come from the project file; made safe, they cannot lead the file out of the menus folder.
    const SFEditor entry = menu.GetParent();
    output_path_ = FileSpec(AddPathComponent(
        ZREditorMacros::GetMenusDirectory(project).FullPath(),
        "Video_" + MakeSafeFileName(pgc.Name()) + "_" + MakeSafeFileName(entry.Name()) + ".mpg"));
    // The menu's video of the last build stays until this one is complete.
    const FileSpec partial = GetPartialPath(output_path_);
    partial.Delete();
    output_file_ = std::make_unique<universal_file_rt_stream>(partial, kOutputFlags);
    ThrowIfStreamFailed(*output_file_);
    output_buffer_ = std::make_unique<buffered_rt_stream>(output_file_.get(), 0, kOutputBufferSize);
    ThrowIfStreamFailed(*output_buffer_);

    RemoveSessionFileFromCache(entry);
    const Stream::SessionFileEditor session = entry.GetSessionFile();
    session.Clear();
    // The map gets the final path although the bytes go to the partial file, so it names the right
    // file after the rename.
    map_stage_ = std::make_unique<MPEG_map_rt_stream>(output_buffer_.get(), session,
                                                      std::vector<std::string>{output_path_.FullPath()},
                                                      std::vector<std::uint64_t>{1});

    if (!SetupEncoder(plugins->GetMPEGVideoEncoder()))
        QK_X::Throw(msg::kNotInitialized, "the MPEG video encoder of the motion menu cannot be opened");
    // A menu composed in a frame of another size is stretched to the one the encoder's preset gives.
    const PluginEncoderMPVParams& params = encoder_->GetParams();
    // The size is read from the encoder's parameters, so this has to follow `SetupEncoder`.
    c.SetOutputSize(static_cast<std::int32_t>(params.Find(kPictureWidthSelector)->Get()),
                    static_cast<std::int32_t>(params.Find(kPictureHeightSelector)->Get()));

    pictures_ = std::make_unique<DidedPipes::Frames>();
    headers_.clear();
    // Both ends keep a plain pointer to the same queue: the compositor fills it and the encoder
    // empties it. The compositor outlives the pipeline, so `ReleasePipeline` has to detach it.
    c.GetOutput().SetConnection(pictures_.get());
    encoder_->GetPictureInput().SetConnection(pictures_.get());
    encoder_->GetHeaderOutput().SetConnection(&headers_);
    encoder_->GetOutput().SetConnection(map_stage_.get());
    c.Prepare();
    encoder_->Prepare();

    frames_in_menu_ = c.GetFramesInEdit();
    frames_encoded_ = 0;
    platform::WriteDiagnostic("Start Building Motion Menu\n");
}

long MotionMenuMgr::Process() {
    MotionMenuCompositor& c = *current_;
    const bool compositor_done = c.Process({}, 1) == 0;
    // Runs even when the compositor has nothing more, to draw out the pictures the encoder still
    // holds.
    const std::int64_t encoded = encoder_->Process({}, 1);
    // The encoder takes the records of its pictures only as far as it needs; the manager has no use for them.
    headers_.clear();
    frames_encoded_ += static_cast<std::uint32_t>(encoded);
    if (tickler_ != nullptr && !IsCancelled()) {
        try {
            tickler_->Tickle(std::min(GetCurrentProgress(), 1.0));
        } catch (const QK_X& failure) {
            // A user's cancel thrown by the tickler does not fail the step; other errors pass on
            // and abort the build.
            if (failure.GetValue() != msg::kUserCancel.code) throw;
        }
    }
    // Neither zero is enough alone. With three frames and an encoder one picture behind, the
    // compositor gives 1, 1, 1, 0, 0 and the encoder 0, 1, 1, 1, 0, so the fifth step finishes.
    if (compositor_done && encoded == 0) Finish();
    return 0;
}

// The encoder finishes before the flush, as it may still write its last pictures.
// `CompleteMotionMenu` comes last, so a failure in the steps before it leaves the menu not
// completed.
void MotionMenuMgr::Finish() {
    MotionMenuCompositor& c = *current_;
    c.Finish();
    encoder_->Finish();
    UpdateMPEGMap(false);
    map_stage_->finish();
    ReleasePipeline();
    c.CompleteMotionMenu();
    platform::WriteDiagnostic("Finished Building Motion Menu\n");
}

// Works on a pipeline in whatever state it was left, from none at all to a half-built one, hence
// the null checks.
void MotionMenuMgr::Abort(bool delay_rebuild) {
    if (current_ != nullptr) current_->Abort();
    if (encoder_) {
        try {
            encoder_->StopEncoding();
            encoder_->Finish();
        } catch (...) {
            // An abort drops what the encoder still held.
        }
    }
    ReleasePipeline();
    // Before the first `Prepare` there is no output path, and the suffix alone would name an
    // unrelated file. The pipeline is released first so that the partial file is closed.
    if (!output_path_.FullPath().empty()) GetPartialPath(output_path_).Delete();
    platform::WriteDiagnostic("Building Motion Menu Aborted!\n");
    SetDelayCounter(0);
    if (delay_rebuild && current_ != nullptr && current_->GetRestartCount() != 0) {
        const std::uint32_t delay = current_->GetRestartTotal() / current_->GetRestartCount();
        platform::WriteDiagnostic("Delay before rebuilding Motion Menu: " + std::to_string(delay / 1000) +
                                  "\n");
        SetDelayCounter(delay);
    }
}

void MotionMenuMgr::UpdateMPEGMap(bool) {
    // A flush that fails leaves the menu's last video in place, and the menu not compiled.
    if (const std::int32_t status = output_buffer_->flush(); status != 0)
        throw QK_X(ErrorFamily::Storage, status);
    // Read after the buffer's flush; the video is a single piece, so this position is also where
    // the piece ends.
    const std::int64_t written = output_buffer_->get_write_pos();
    if (const std::int32_t status = output_file_->flush(); status != 0)
        throw QK_X(ErrorFamily::Storage, status);
    map_stage_->set_piece_ends({static_cast<std::uint64_t>(written)});
    std::error_code failed;
    // Replaces the previous video if there is one. The overload with an error code lets the
    // failure be thrown as the engine's own error type.
    std::filesystem::rename(GetPartialPath(output_path_).FullPath(), output_path_.FullPath(), failed);
    if (failed) QK_X::ThrowOSErr(failed.value(), "cannot put the motion menu's video in place");
}

void MotionMenuMgr::DeleteAllCompositors() {
    current_ = nullptr;
    if (registry_) registry_->clear();
}

// Can be called repeatedly, since resetting an empty pointer does nothing. The map stage goes
// before the buffer and the buffer before the file, because each was built on a plain pointer to
// the next.
void MotionMenuMgr::ReleasePipeline() {
    if (current_ != nullptr) current_->GetOutput().SetConnection(nullptr);
    pictures_.reset();
    encoder_.reset();
    map_stage_.reset();
    output_buffer_.reset();
    output_file_.reset();
}

}  // namespace MotionMenu
