#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "macros/menus/motion/motion_menu.h"
#include "macros/menus/motion/motion_menu_input_reader.h"
#include "model/project/root/zr_editor.h"
#include "render/compositor/menu_compositor.h"
#include "transcode/readers/frame_reader_base.h"

class AVTreeHolder;

namespace MotionMenu {

/// One moving picture of the menu and the reader that plays it.
struct MotionSourceEntry {
    std::unique_ptr<MotionMenuInputReader> reader;
    MotionSourceInfo info;
};

/// Finds the source entry of an item by the item's name.
struct MotionMenuItemFind {
    std::string name;
    bool operator()(const MotionSourceEntry& entry) const { return entry.info.item_name == name; }
};

/// Renders the frames of one motion menu. It draws the menu as a menu compositor does, from a private copy of
/// the project so that the host may go on editing, and hands one 24-bit picture per output frame to its
/// output pin. Every item whose picture moves has a reader that brings its pictures already scaled; each
/// frame takes the next picture of every source, redraws the menu and queues a copy.
///
/// Only `CompleteMotionMenu` writes into the host's project. Edits of the host's project are not followed.
class MotionMenuCompositor : public DidedPipes::FrameReaderFilterSyncBase,
                             public DidedCompositor::MenuCompositor {
public:
    /// Each reader gets this many attempts at building and at preparing its graph, a second apart.
    static constexpr int kAttempts = 3;

    explicit MotionMenuCompositor(std::uint32_t id);
    ~MotionMenuCompositor() override;

    // The host's menu and program chain; the base's own binding goes to the private copy in `Setup`.
    void SetEditors(const MenuCore::MenuEditor& menu, const PGCEditor& pgc, bool reregister,
                    bool force) override;
    void SetPGCEditor(const PGCEditor& pgc, bool reregister) override;
    void SetPGCName(std::string name) { pgc_name_ = std::move(name); }
    std::string GetPGCName() const { return pgc_name_; }

    DidedCompositor::CompositorPixmapContext& GetPixmapContext() override;
    WinPIPixmap* GetPixmapPtr() override;
    void ClearPixmap() override;
    void NotifyCompositor(DidedCompositor::ECR_Message message) override;
    // The host's edits do not reach a menu that is being built.
    void NotifyInsert(const EditorBase*, const std::string&) override {}
    void NotifyMove(const EditorBase*, const std::string&) override {}
    void NotifyDelete(const EditorBase*, const std::string&) override {}
    void NotifyBegin(const EditorBase*, bool) override {}
    void NotifyEnd(const EditorBase*) override {}

    bool HasMenu() const { return host_menu_.IsValid(); }
    /// Set up, not asked to restart, and its menu compiled.
    bool IsFinished() const override;
    /// Only once set up.
    void RequestRestart();
    bool IsRestartRequested() const { return restart_requested_; }
    bool IsPrepared() const { return prepared_; }
    std::uint32_t GetID() const { return id_; }
    /// Blocks until every moving source has a picture waiting or has ended.
    void WaitForSources();

    std::int64_t Process(DidedPipes::OpenTickler tickler, std::int64_t count) override;
    void SetSource(const FileSpec&) override {}
    using FrameReaderFilterSyncBase::SetSource;
    void SetEditStart(const DidedPipes::Seconds& start) override;
    void SetEditEnd(const DidedPipes::Seconds& end) override;
    void SetLoopingEnabled(bool enabled) override { looping_ = enabled; }
    void SetCaptureFrameRate(double rate) override;

    /// Copies the project, binds the drawing to the copy, and builds the graph of every moving source. The
    /// pictures handed on are then of the menu's frame size, until `SetOutputSize` asks for another, to
    /// which each drawn frame is stretched.
    void Setup() override;
    /// Rewinds every source and the output.
    void Prepare() override;
    void Finish() override;
    /// Drops the sources and the items, back to not set up; counts the restart.
    void Abort() override;
    /// Aborts and drops the private copy.
    void Shutdown() override;
    void WaitForSourceEnd() override {}
    void HandleEvents() override;
    void PauseSource() override;
    void ResumeSource() override;
    /// The menu's picture; null before there is one.
    std::unique_ptr<WinPIPixmap> GetCurrentFrame() override;
    std::int32_t GetFramesPending() override;

    /// Writes the built menu into the host's project: its session, its subpicture and highlight streams, its
    /// motion duration and program chain, and marks it compiled.
    void CompleteMotionMenu();

    const std::vector<MotionSourceEntry>& GetSources() const { return sources_; }
    const ZREditor& GetPrivateProject() const { return private_root_; }
    MenuCore::MenuEditor GetPrivateMenu() const { return GetMenuEditor(); }
    /// Hundredths of a second between restarts, each counted within 150 s … 1,800 s.
    std::uint32_t GetRestartTotal() const { return restart_total_; }
    std::uint32_t GetRestartCount() const { return restart_count_; }
    /// A menu's play time in whole seconds: 29.5 gives 29, 29.6 gives 30.
    static double RoundPlayTime(double seconds);

private:
    void CopyProject();
    void AddItemSource(const MenuCore::MenuItemEditor& item);
    void DropPrivateProject();

    std::vector<MotionSourceEntry> sources_;
    std::uint32_t id_;
    std::string pgc_name_;
    std::unique_ptr<AVTreeHolder> private_tree_;
    ZREditor private_root_;
    MenuCore::MenuEditor host_menu_;
    PGCEditor host_pgc_;
    std::uint32_t picture_index_ = 0;
    std::uint32_t frames_in_edit_ = 0;
    bool prepared_ = false;
    bool restart_requested_ = false;
    bool looping_ = true;
    std::uint32_t restart_total_ = 0;
    std::uint64_t restart_time_ = 0;
    std::uint32_t restart_count_ = 0;
};

}  // namespace MotionMenu
