/*
 * Files compositors and pixmap contexts by id, and hands out two special compositors made on first
 * use, one shared for editing and one for compiling menus. The constructor publishes the manager
 * through an atomic pointer, by which the static calls find it. Initialize has to run before a
 * compositor is made, since a compositor looks up the drawing library's bot as it is constructed.
 * The lock covers the contexts and their ids, not the compositors.
 */
#include "render/compositor/compositor_mgr.h"

#include <atomic>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/frame_sizes.h"
#include "pixmap/pixmap.h"
#include "render/compositor/menu_compositor.h"
#include "render/renderers/compositor_pixmap_context.h"
#include "render/renderers/render_mgr.h"

namespace DidedCompositor {
namespace {

std::atomic<CompositorMgr*> instance{nullptr};
std::atomic<CompositorFactoryProc> factory{&CompositorMgr::DefaultCompositorFactory};

}  // namespace

// The newest manager is the one that is found, even while an older one still lives.
CompositorMgr::CompositorMgr() : render_mgr_(std::make_unique<RenderMgr>()) { instance = this; }

CompositorMgr::~CompositorMgr() {
    // Compositors first: each hands its context back to the manager as it goes.
    DeleteAllCompositors();
    DeleteAllPixmapContexts();
    render_mgr_.reset();
    initialized_ = false;
    // A manager made after this one stays the one that is found.
    CompositorMgr* self = this;
    instance.compare_exchange_strong(self, nullptr);
}

CompositorMgr* CompositorMgr::GetCompositorMgr() { return instance; }

CompositorMgr& CompositorMgr::GetInitialized() {
    CompositorMgr* manager = instance;
    if (manager == nullptr) QK_X::Throw(msg::kNotInitialized);
    return *manager;
}

RenderBot& CompositorMgr::GetActiveBot() {
    RenderBot* bot = GetInitialized().GetRenderMgr().GetActiveBot();
    if (bot == nullptr) QK_X::Throw(msg::kNotInitialized);
    return *bot;
}

void CompositorMgr::Initialize() {
    // Static, so one lock serves all managers and two of them cannot set up their bots at the same
    // time.
    static std::mutex lock;
    const std::lock_guard hold(lock);
    initialized_ = true;
    render_mgr_->Initialize(kGDIBotCode);
    // The bot has to exist before it can be made active, and Setup then runs on the active one.
    render_mgr_->SetActiveBot(kGDIBotIndex);
    render_mgr_->GetActiveBot()->Setup();
}

std::uint32_t CompositorMgr::NewCompositor(std::uint32_t kind) {
    if (kind > kOtherCompositor) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    // The counter moves on only after the compositor is filed, so a throw on the way leaves the id
    // free. The first id is 1.
    const std::uint32_t id = compositor_counter_ + 1;
    auto compositor = std::make_unique<MenuCompositor>(id);
    if (kind == kViewCompositor) {
        compositor->SetUIOverlayEnabled(true);
        compositor->SetMinItemSize(MenuCore::MenuItemEditor::kMenuItemMinSize);
    } else if (kind == kCompilerKindCompositor) {
        compositor->SetSuppressCDSubpictures(true);
    }
    compositors_.emplace(id, std::move(compositor));
    compositor_counter_ = id;
    return id;
}

MenuCompositor& CompositorMgr::FindCompositor(std::uint32_t id) {
    const auto found = compositors_.find(id);
    if (found == compositors_.end()) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    return *found->second;
}

MenuCompositor& CompositorMgr::GetSharedCompositor() {
    if (shared_compositor_ != nullptr) return *shared_compositor_;
    // The pixmap comes before the compositor, so that a failure here leaves no compositor filed.
    std::unique_ptr<PIPixmap> pixmap =
        MakeCompositorPixmap(frame_size::kFullWidth, frame_size::kPALHeight, 0);
    if (!pixmap) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    MenuCompositor& compositor = FindCompositor(NewCompositor(kViewCompositor));
    CompositorPixmapContext& context = NewPixmapContext(std::move(pixmap));
    compositor.SetPixmapContext(&context);
    GetActiveBot().ClearToDefault(context);
    // Set last: after a throw further up the pointer is still null, and the next call starts over.
    shared_compositor_ = &compositor;
    return compositor;
}

MenuCompositor& CompositorMgr::GetCompilerCompositor() {
    if (compiler_compositor_ == nullptr) {
        MenuCompositor* compositor = factory.load()();
        // A null result is refused before it is kept, so a later call asks the factory again.
        if (compositor == nullptr) QK_X::ThrowQKErr(QK_X::kAssertionCode);
        compositor->EnsurePixmapContext(10, 10);
        compiler_compositor_ = compositor;
    }
    return *compiler_compositor_;
}

MenuCompositor* CompositorMgr::DefaultCompositorFactory() {
    CompositorMgr& manager = GetInitialized();
    return &manager.FindCompositor(manager.NewCompositor(kCompilerKindCompositor));
}

void CompositorMgr::SetCompositorFactoryProc(CompositorFactoryProc procedure) { factory = procedure; }

void CompositorMgr::DeleteAllCompositors() {
    std::map<std::uint32_t, std::unique_ptr<MenuCompositor>> compositors;
    // The registry is already empty while the compositors' destructors run.
    compositors.swap(compositors_);
    // A compiler's compositor that a host's factory made is the host's, and stays.
    for (const auto& [id, compositor] : compositors) {
        if (compositor.get() == compiler_compositor_) compiler_compositor_ = nullptr;
    }
    shared_compositor_ = nullptr;
    compositors.clear();
}

std::uint32_t CompositorMgr::NewPixmapContext() {
    const std::lock_guard hold(lock_);
    // The id is chosen and filed under one hold of the lock, so two threads cannot file the same
    // one.
    const std::uint32_t id = NewPixmapContextIdLocked();
    contexts_.emplace(id, std::make_unique<CompositorPixmapContext>(id));
    return id;
}

CompositorPixmapContext& CompositorMgr::NewPixmapContext(Held<PIPixmap> pixmap) {
    const std::lock_guard hold(lock_);
    const std::uint32_t id = NewPixmapContextIdLocked();
    auto context = std::make_unique<CompositorPixmapContext>(id);
    context->SetPixmap(std::move(pixmap));
    return *contexts_.emplace(id, std::move(context)).first->second;
}

std::uint32_t CompositorMgr::NewPixmapContextId() {
    const std::lock_guard hold(lock_);
    // The id is not filed, but the counter has moved on, so the next call gives a different one.
    return NewPixmapContextIdLocked();
}

// The caller must hold `lock_`. The counter wraps from 4294967295 to 0, which is skipped, and goes
// on from 1 past the ids in use.
std::uint32_t CompositorMgr::NewPixmapContextIdLocked() {
    do {
        ++context_counter_;
    } while (context_counter_ == 0 || contexts_.contains(context_counter_));
    return context_counter_;
}

CompositorPixmapContext& CompositorMgr::FindPixmapContext(std::uint32_t id) {
    // Covers the search only; the returned reference is good until the context is deleted.
    const std::lock_guard hold(lock_);
    const auto found = contexts_.find(id);
    if (found == contexts_.end()) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    return *found->second;
}

void CompositorMgr::DeletePixmapContext(std::uint32_t id) {
    // Declared outside the locked block, so the context is destroyed after the lock is released.
    // The mutex is not recursive, and a destructor that came back to the registry under it would
    // block.
    std::unique_ptr<CompositorPixmapContext> context;
    {
        const std::lock_guard hold(lock_);
        const auto found = contexts_.find(id);
        if (found == contexts_.end()) return;
        context = std::move(found->second);
        contexts_.erase(found);
    }
}

void CompositorMgr::DeletePixmapContext(const CompositorPixmapContext& context) {
    DeletePixmapContext(context.GetId());
}

void CompositorMgr::DeleteAllPixmapContexts() {
    // Swapped out under the lock and destroyed after it, as for a single context.
    std::map<std::uint32_t, std::unique_ptr<CompositorPixmapContext>> contexts;
    {
        const std::lock_guard hold(lock_);
        contexts.swap(contexts_);
    }
}

}  // namespace DidedCompositor
