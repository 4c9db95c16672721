/*
 * Draws a motion menu picture by picture on a private copy of the project and queues each picture
 * for the connected encoder. `Setup` copies the project, opens a reader for the moving items and
 * sets the edit range; `Prepare` readies the readers and counts the frames; `Process` takes
 * pictures from the readers, redraws the menu and queues the result. `CompleteMotionMenu` then
 * hands the finished session to the host's menu. Readers and their item records sit together in
 * `sources_`, which `Finish` and `Abort` empty. A restart is only noted in a flag, which `Abort`
 * clears.
 */
#include "macros/menus/motion/motion_menu_compositor.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/editors/tree_holder.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/os/time.h"
#include "feedback/debug_log_file.h"
#include "macros/menus/menu_streams.h"
#include "macros/menus/motion/picture_copy.h"
#include "model/project/cache/dided_cache_editor.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/tracks/segment_editor.h"
#include "model/project/tracks/track_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "pipes/plugin_encoder_pu_bitmap.h"
#include "pixmap/win_pixmap.h"
#include "platform/clock.h"
#include "platform/diagnostics.h"
#include "schema/deduva/stream_ref.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/session_file_mgr_cache.h"
#include "storage/rtstream/multi_rt_stream.h"

namespace MotionMenu {

namespace {

constexpr std::uint64_t kRetryMilliseconds = 1000;
// Restart intervals count within these bounds, in hundredths of a second.
constexpr std::uint64_t kShortestRestartInterval = 15'000;
// The bounds are 150 s and 1,800 s, so one restart adds at most half an hour to the total.
constexpr std::uint64_t kLongestRestartInterval = 180'000;

// One lock word for each operation that must not run twice at once.
std::mutex setup_lock;
// These locks belong to the file, not to an object, so they also keep two compositors from running
// the same operation side by side.
std::mutex abort_lock;
// Recursive, so that a notification raised while another is handled on the same thread can enter
// again; a plain mutex would block it.
std::recursive_mutex notify_lock;

/// Runs `attempt` up to `kAttempts` times, a second apart, logging each failure; the last one passes on.
template <class Attempt, class AfterFailure>
void WithRetries(const std::string& what, const MotionMenuInputReader& reader, Attempt attempt,
                 AfterFailure after_failure) {
    // `remaining` counts down to 1. With three attempts, failures at 3 and 2 sleep and go round
    // again, and a failure at 1 leaves with the original exception.
    for (int remaining = MotionMenuCompositor::kAttempts;; --remaining) {
        try {
            attempt();
            return;
        } catch (...) {
            CDebugLogFile::WriteLine("ERROR " + what + " graph: " + reader.GetReaderName() +
                                     ": Retry: " + std::to_string(remaining));
            // Runs after the last failure too, so the reader is reset before the exception leaves.
            // An exception thrown in here would take the place of the first one.
            after_failure();
            if (remaining == 1) throw;
            platform::SleepMilliseconds(kRetryMilliseconds);
        }
    }
}

}  // namespace

MotionMenuCompositor::MotionMenuCompositor(std::uint32_t id) : MenuCompositor(id), id_(id) {}

void MotionMenuCompositor::WaitForSources() {
    for (MotionSourceEntry& source : sources_) {
        // The same condition makes `Process` return early, so the wait is for just those readers
        // that hold it up. A finished reader is passed over, as it has no more pictures to wait
        // for.
        if (source.reader->GetFramesPending() == 0 && !source.reader->IsFinished())
            source.reader->WaitForFrame();
    }
}

MotionMenuCompositor::~MotionMenuCompositor() {
    // Destructors do not let exceptions out by default: one escaping from here would end the
    // program.
    try {
        Shutdown();
    } catch (...) {
        // Nothing is left to report a failed teardown to.
    }
}

// Rounds to whole seconds, with an exact half going down: 12.5 gives 12 and 12.6 gives 13.
double MotionMenuCompositor::RoundPlayTime(double seconds) {
    const double whole = std::floor(seconds);
    return seconds - whole > 0.5 ? whole + 1 : whole;
}

// Only the host's editors are kept here; the base class gets those of the private copy later, in
// `CopyProject`. The same pair given again returns early, which spares opening the session once
// more.
void MotionMenuCompositor::SetEditors(const MenuCore::MenuEditor& menu, const PGCEditor& pgc, bool, bool) {
    if (menu == host_menu_ && pgc == host_pgc_) return;
    host_menu_ = menu;
    host_pgc_ = pgc;
    // Opening the menu's session once brings it into the cache before the copy is made.
    if (menu.IsValid() && pgc.IsValid())
        BasicSessionFileMgr opened(pgc.GetZREditor(), menu.GetParent().Name(), 0);
}

void MotionMenuCompositor::SetPGCEditor(const PGCEditor& pgc, bool) {
    if (pgc != host_pgc_) host_pgc_ = pgc;
}

// The context is made on first use in the destination size, so `SetDestSize` has to come before
// this.
DidedCompositor::CompositorPixmapContext& MotionMenuCompositor::GetPixmapContext() {
    if (!HasOwnPixmapContext()) EnsurePixmapContext(GetDestWidth(), GetDestHeight());
    return MenuCompositor::GetPixmapContext();
}

// Unlike `GetPixmapContext`, this never creates the context; null means that there is no picture
// yet.
WinPIPixmap* MotionMenuCompositor::GetPixmapPtr() {
    return HasOwnPixmapContext() ? MenuCompositor::GetPixmapPtr() : nullptr;
}

void MotionMenuCompositor::ClearPixmap() {
    if (HasOwnPixmapContext()) MenuCompositor::ClearPixmap();
}

void MotionMenuCompositor::NotifyCompositor(DidedCompositor::ECR_Message message) {
    std::lock_guard lock(notify_lock);
    MenuCompositor::NotifyCompositor(message);
}

// Reads the mark on the private menu, which `CompleteMotionMenu` sets as its very last step, so
// true also means that the host has its result. A requested restart makes even a compiled menu
// count as unfinished.
bool MotionMenuCompositor::IsFinished() const {
    const MenuCore::MenuEditor& menu = GetMenuEditor();
    return prepared_ && !restart_requested_ && menu.IsValid() && menu.GetIsCompiled();
}

void MotionMenuCompositor::RequestRestart() {
    // Before `Setup`, or after `Abort`, there is nothing to restart. The time noted below is the
    // one from which `Abort` measures.
    if (!prepared_) return;
    restart_requested_ = true;
    restart_time_ = ULLMicroseconds();
}

void MotionMenuCompositor::CopyProject() {
    DropPrivateProject();
    const ZREditor host = host_pgc_.GetZREditor();
    private_tree_ = std::make_unique<AVTreeHolder>();
    private_root_ = ZREditor(private_tree_->get(), {});
    private_root_.CopyContents(host.Tree());
    private_root_.UseStaticStorage(AVTreeNode::kRecursiveStorage | AVTreeNode::kLenientStorage);
    // Only the copy's index goes: the cache's files are the host project's.
    private_root_.GetProjectCache().Clear();
    private_root_.SetAuthoringScriptSpec(host.GetAuthoringScriptSpec());
    private_root_.SetWorkingDirectory(host.GetWorkingDirectory());

    // The chain and menu are looked up by name, since the host's editors refer to the host's tree.
    // From here on `GetMenuEditor()` and `GetPGCEditor()` mean the copy, while `host_menu_` and
    // `host_pgc_` still mean the original.
    const PGCEditor pgc = private_root_.GetPGC(host_pgc_.Name());
    const MenuCore::MenuEditor menu = private_root_.GetSF(host_menu_.GetParent().Name()).GetMenuEditor();
    MenuCompositor::SetEditors(menu, pgc, true, true);
}

void MotionMenuCompositor::DropPrivateProject() {
    if (!private_root_.IsValid()) return;
    // The order runs from user to owner: the base class resets its data, the root gives up its
    // session manager and is emptied, and only then is the tree that they refer to destroyed.
    MenuCompositor::ResetData(true);
    private_root_.SetSessionFileManager(nullptr);
    private_root_ = ZREditor();
    private_tree_.reset();
}

void MotionMenuCompositor::Setup() {
    std::lock_guard lock(setup_lock);
    if (!host_menu_.IsValid() || !host_pgc_.IsValid()) QK_X::ThrowDVDErr(msg::kNotInitialized);
    // Set before the steps that can fail, so that a restart can still be requested after a `Setup`
    // that threw halfway.
    prepared_ = true;
    CopyProject();

    const PiSize size = GetMenuFrameSize(private_root_);
    SetDestSize(static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height));
    SetOutputSize(size.width, size.height);
    BuildItems();
    ClearPixmap();

    const MenuCore::MenuItemArray items = GetMenuEditor().GetMenuItemArray();
    for (std::uint32_t index = 0; index < items.Size(); ++index) AddItemSource(items.Get(index));

    for (MotionSourceEntry& entry : sources_) {
        MotionMenuInputReader& reader = *entry.reader;
        // A failed attempt is undone before the next. The finished flag is cleared as well,
        // because `Process` does not wait for a finished reader and would draw the item without
        // its picture.
        WithRetries(
            "building", reader, [&] { reader.Setup(); },
            [&] {
                reader.Shutdown();
                reader.SetFinished(false);
            });
        // The reader delivers pictures in the size of the item on the menu, with fractions cut
        // off: 150.7 by 100.2 becomes 150 by 100.
        reader.SetOutputSize(static_cast<std::int32_t>(entry.info.bounds.width),
                             static_cast<std::int32_t>(entry.info.bounds.height));
        // A picture of the other television shape keeps its own, banded as a title is.
        const double menu_aspect =
            GetMenuEditor().GetAspectRatio() == eAspectRatioType::Wide ? 16.0 / 9 : 4.0 / 3;
        // The width of one menu pixel relative to its height. A 4:3 menu of 720 by 480 gives 1.333
        // * 480 / 720 = 0.889, so an item of 180 by 120 pixels is shown at 1.5 * 0.889 = 1.333,
        // which is 4:3.
        const double pixel_aspect = menu_aspect * size.height / size.width;
        // An item without height has no shape to compare, and the division would fail on it.
        if (entry.info.bounds.height > 0)
            reader.KeepPictureShape(entry.info.picture_aspect,
                                    entry.info.bounds.width / entry.info.bounds.height * pixel_aspect);
    }

    const MenuCore::MenuEditor& menu = GetMenuEditor();
    // A menu without a duration of its own plays what the marker file would give it.
    const double duration =
        menu.GetMotionDuration() > 0.0 ? menu.GetMotionDuration() : DefaultMotionDuration(GetPGCEditor());
    source_start_ = 0.0;
    source_end_ = RoundPlayTime(duration);
    // Only the first `Setup` starts this clock; later `RequestRestart` and `Abort` move it on.
    if (restart_time_ == 0) restart_time_ = ULLMicroseconds();
    // The start goes before the end, because `SetEditEnd` subtracts it. Both come after the
    // readers are set up, since the end depends on how long their sources are.
    SetEditStart(0.0);
    SetEditEnd(source_end_);
    reader_name_ = "MotionMenuCompositor";
}

void MotionMenuCompositor::AddItemSource(const MenuCore::MenuItemEditor& item) {
    MotionSourceInfo info;
    if (!GetItemMotionSource(item, info)) return;
    const auto found = std::ranges::find_if(sources_, MotionMenuItemFind{info.item_name});
    if (found != sources_.end()) {
        found->info = std::move(info);
        return;
    }
    // A slideshow or timeline has no reader here: the item shows its still thumbnail.
    if (!info.multi_file_stream && (info.slideshow || info.timeline)) return;
    auto reader = std::make_unique<MotionMenuInputReader>();
    if (info.multi_file_stream) {
        // The reader gets a bare pointer while the record keeps ownership, so both must stay in
        // one entry. Moving the record into the list moves only the `unique_ptr`, not the stream,
        // and the pointer stays good.
        reader->SetSource(info.multi_file_stream.get());
    } else {
        reader->SetSource(info.file);
    }
    sources_.push_back({std::move(reader), std::move(info)});
}

void MotionMenuCompositor::SetEditStart(const DidedPipes::Seconds& start) {
    edit_start_ = start;
    // Each reader begins at its item's place in its own source; `start` counts in the menu's time
    // and is not passed on.
    for (MotionSourceEntry& entry : sources_) entry.reader->SetEditStart(entry.info.start);
}

void MotionMenuCompositor::SetEditEnd(const DidedPipes::Seconds& end) {
    FrameReaderFilterSyncBase::SetEditEnd(end);
    const double length = edit_end_ - edit_start_;
    for (MotionSourceEntry& entry : sources_) {
        MotionMenuInputReader& reader = *entry.reader;
        // The record's end may lie beyond what the reader finds in the source, so the smaller one
        // counts.
        const double usable_end = std::min(reader.GetSourceDuration(), entry.info.end);
        // In a 15 s menu, a source usable from 60 s to 120 s plays 60 to 75 without looping. One
        // usable from 60 s to 70 s ends at 70 and, if looping is on, starts again; an exact fit
        // takes this second way too.
        if (length < usable_end - entry.info.start) {
            reader.SetEditEnd(entry.info.start + length);
            reader.SetLoopingEnabled(false);
        } else {
            reader.SetEditEnd(usable_end);
            if (looping_) reader.SetLoopingEnabled(true);
        }
    }
}

void MotionMenuCompositor::SetCaptureFrameRate(double rate) {
    FrameReaderFilterSyncBase::SetCaptureFrameRate(rate);
    for (MotionSourceEntry& entry : sources_) entry.reader->SetCaptureFrameRate(rate);
}

void MotionMenuCompositor::Prepare() {
    for (MotionSourceEntry& entry : sources_) {
        MotionMenuInputReader& reader = *entry.reader;
        // Here a failure restarts the reader's graph and its counter instead of shutting the
        // reader down, so the next attempt needs no new `Setup`.
        WithRetries(
            "preparing", reader, [&] { reader.Prepare(); },
            [&] {
                reader.RestartGraph();
                reader.ResetCounter();
            });
    }
    picture_index_ = 0;
    // Exactly the frames of the edit: summing frame times would give one too many.
    frames_in_edit_ = GetFramesInEdit();
    // `Process` does nothing while this mark is set, so it has to be cleared before the first
    // picture.
    if (GetMenuEditor().IsValid()) GetMenuEditor().SetIsCompiled(false);
}

// Queues up to `count` pictures and returns how many. A result of 1 can also mean that the output
// or a source is not ready yet, and 0 that the menu is invalid, already compiled or at the end of
// its edit.
std::int64_t MotionMenuCompositor::Process(DidedPipes::OpenTickler tickler, std::int64_t count) {
    HandleEvents();
    const MenuCore::MenuEditor& menu = GetMenuEditor();
    if (!menu.IsValid() || menu.GetIsCompiled()) return 0;
    if (!output_.IsConnected()) {
        RequestRestart();
        return 1;
    }
    std::int64_t done = 0;
    std::vector<std::int32_t> pending(sources_.size());
    while (done < count && picture_index_ < frames_in_edit_) {
        // This pass only counts. Every source must be ready before any gives up a picture;
        // otherwise an early return would leave some items a picture ahead of the others.
        for (std::size_t index = 0; index < sources_.size(); ++index) {
            MotionMenuInputReader& reader = *sources_[index].reader;
            pending[index] = reader.GetFramesPending();
            if (pending[index] == 0 && !reader.IsFinished()) return 1;  // not ready: come back later
        }
        tickler.Tickle(done);
        if (tickler.IsCancelled()) return done;

        for (std::size_t index = 0; index < sources_.size(); ++index) {
            if (pending[index] == 0) continue;  // an ended source keeps its last picture
            std::unique_ptr<WinPIPixmap> taken = sources_[index].reader->GetCurrentFrame();
            if (!taken) continue;
            std::unique_ptr<WinPIPixmap> picture;
            // Only a 32-bit picture held as a bitmap is passed on as it is; any other, such as a
            // 24-bit one, is first copied into that form.
            if (taken->GetDepth() == 32 && taken->GetStorage() == PixmapStorage::Bitmap) {
                picture = std::move(taken);
            } else {
                picture = std::make_unique<WinPIPixmap>(kInBitmap, taken->GetWidth(), taken->GetHeight(), 32);
                CopyPicture(*taken, *picture);
            }
            const MenuCore::MenuItemEditor& item = sources_[index].info.item;
            // The picture has already left its reader, so an item that is no longer found loses it
            // without holding its source back.
            if (!FindItemByName(item.Name())) continue;
            if (item.IsImageLayerOn()) {
                SetItemImageCache(item, std::move(picture));
            } else {
                SetItemThumbCache(item, std::move(picture));
            }
        }
        // One redraw after all the items have their new pictures, so that each frame shows them at
        // the same moment.
        UpdateAll();

        WinPIPixmap* drawn = GetPixmapPtr();
        if (!drawn) QK_X::ThrowDVDErr(msg::kNotInitialized);
        // The encoder takes pictures of its own size, which the menu's frame need not have.
        auto copy = std::make_unique<WinPIPixmap>(output_width_, output_height_, 24);
        CopyPicture(*drawn, *copy);
        // The picture is queued under its number, counted from 0, so this comes before the index
        // goes up. The queue takes over the copy.
        output_.GetConnection()->push_back(
            std::make_unique<PluginEncoderPUBitmap>(std::move(copy), picture_index_));
        ++done;
        ++picture_index_;

        // The index has gone up by now, so the first frame is logged as 1; the pending counts are
        // those from before this round took its pictures.
        std::string line = "Motion Menu Frame: " + std::to_string(picture_index_) + " Pending: ";
        for (const std::int32_t waiting : pending) line += std::to_string(waiting) + " ";
        platform::WriteDiagnostic(line + "\n");
    }
    return done;
}

// Lets the readers go but keeps the private project, whose session `CompleteMotionMenu` still
// reads.
void MotionMenuCompositor::Finish() {
    for (MotionSourceEntry& entry : sources_) entry.reader->Finish();
    sources_.clear();
}

void MotionMenuCompositor::Abort() {
    std::lock_guard lock(abort_lock);
    for (MotionSourceEntry& entry : sources_) entry.reader->Abort();
    sources_.clear();
    MenuCompositor::ResetData(false);
    prepared_ = false;
    restart_requested_ = false;
    if (GetMenuEditor().IsValid()) GetMenuEditor().SetIsCompiled(false);

    const std::uint64_t now = ULLMicroseconds();
    // Microseconds divided by 10,000 give hundredths of a second: 200 s count as 20,000, while 10
    // s would be 1,000 and are raised to 15,000.
    const std::uint64_t interval =
        std::clamp((now - restart_time_) / 10'000, kShortestRestartInterval, kLongestRestartInterval);
    restart_total_ += static_cast<std::uint32_t>(interval);
    restart_time_ = now;
    ++restart_count_;
}

void MotionMenuCompositor::Shutdown() {
    // Comes first because it resets the private menu's compiled mark, which needs the copy still
    // in place.
    Abort();
    DropPrivateProject();
}

void MotionMenuCompositor::HandleEvents() {
    for (MotionSourceEntry& entry : sources_) entry.reader->HandleEvents();
}

void MotionMenuCompositor::PauseSource() {
    for (MotionSourceEntry& entry : sources_) entry.reader->PauseSource();
}

void MotionMenuCompositor::ResumeSource() {
    for (MotionSourceEntry& entry : sources_) entry.reader->ResumeSource();
}

// The caller owns the copy, so later drawing does not change it, and the queue of finished
// pictures is not touched.
std::unique_ptr<WinPIPixmap> MotionMenuCompositor::GetCurrentFrame() {
    WinPIPixmap* drawn = GetPixmapPtr();
    if (!drawn) return nullptr;
    auto copy = std::make_unique<WinPIPixmap>(drawn->GetWidth(), drawn->GetHeight(), drawn->GetDepth());
    const PiRect whole(0, 0, drawn->GetWidth(), drawn->GetHeight());
    copy->StretchBits(*drawn, whole, whole);
    return copy;
}

// Counts the pictures that wait in the output's queue, not those of the sources.
std::int32_t MotionMenuCompositor::GetFramesPending() {
    return output_.IsConnected() ? static_cast<std::int32_t>(output_.GetConnection()->size()) : 0;
}

void MotionMenuCompositor::CompleteMotionMenu() {
    const SFEditor host_entry = host_menu_.GetParent();
    const SFEditor private_entry = GetMenuEditor().GetParent();
    // The cached session goes before the entry gets its new one; otherwise opening the host's
    // entry by name could still give the old session.
    RemoveSessionFileFromCache(host_entry);
    host_entry.SetSessionFile(private_entry.GetSessionFile());
    // The copied session is saved anew, into a file of its own.
    const AVTreeHolder empty;
    host_entry.GetSessionFile().SetSessionFileRef(FileRef(empty.get()));

    BasicSessionFileMgr session(host_pgc_.GetZREditor(), host_entry.Name(), 0);
    // These calls are made for their effect: each adds its stream if the session lacks it, and the
    // returned streams are not needed.
    if (session.GetStreamCount() < 3) {
        Deduva::GetMenuSubpictureStream(session, Deduva::kMenuSubpictureStreamID, host_pgc_, host_menu_);
        Deduva::GetMenuHighlightStream(session, host_pgc_, host_menu_);
    }
    // The length of the encoded video replaces the planned one. It must be stored before
    // `UpdateMotionMenuPGC`, which takes the chain's play time from it.
    host_menu_.SetMotionDuration(session.GetStreamByIndex(0).Duration());
    // The menu plays its own video now, not the moving source it was made from.
    if (const SegmentEditor segment = host_pgc_.GetFirstVideoTrack().GetFirstSegment(); segment.IsValid()) {
        segment.GetSegmentStreamRef().SetSFRef(host_entry.Name());
        segment.GetSegmentStreamRef().SetStreamID(Deduva::kMenuStillStreamID);
    }
    UpdateMotionMenuPGC(host_pgc_, host_menu_, host_pgc_.IsMotionMenuPGC());
    // Both marks come last, so an exception in an earlier step leaves neither menu marked as
    // compiled by this call.
    host_menu_.SetIsCompiled(true);
    GetMenuEditor().SetIsCompiled(true);
}

}  // namespace MotionMenu
