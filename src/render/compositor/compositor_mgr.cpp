#include "render/compositor/compositor_mgr.h"

#include <atomic>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "render/renderers/compositor_pixmap_context.h"
#include "render/renderers/render_mgr.h"

namespace DidedCompositor {
namespace {

std::atomic<CompositorMgr*> instance{nullptr};

}  // namespace

CompositorMgr::CompositorMgr() : render_mgr_(std::make_unique<RenderMgr>()) { instance = this; }

CompositorMgr::~CompositorMgr() {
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
    static std::mutex lock;
    const std::lock_guard hold(lock);
    initialized_ = true;
    render_mgr_->Initialize(kGDIBotCode);
    render_mgr_->SetActiveBot(kGDIBotIndex);
    render_mgr_->GetActiveBot()->Setup();
}

std::uint32_t CompositorMgr::NewPixmapContext() {
    const std::lock_guard hold(lock_);
    const std::uint32_t id = NewPixmapContextIdLocked();
    contexts_.emplace(id, std::make_unique<CompositorPixmapContext>(id));
    return id;
}

CompositorPixmapContext& CompositorMgr::NewPixmapContext(PIPixmap* pixmap, bool owns) {
    const std::lock_guard hold(lock_);
    const std::uint32_t id = NewPixmapContextIdLocked();
    auto context = std::make_unique<CompositorPixmapContext>(id);
    context->SetPixmap(pixmap, owns);
    return *contexts_.emplace(id, std::move(context)).first->second;
}

std::uint32_t CompositorMgr::NewPixmapContextId() {
    const std::lock_guard hold(lock_);
    return NewPixmapContextIdLocked();
}

std::uint32_t CompositorMgr::NewPixmapContextIdLocked() {
    do {
        ++context_counter_;
    } while (context_counter_ == 0 || contexts_.contains(context_counter_));
    return context_counter_;
}

CompositorPixmapContext& CompositorMgr::FindPixmapContext(std::uint32_t id) {
    const std::lock_guard hold(lock_);
    const auto found = contexts_.find(id);
    if (found == contexts_.end()) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    return *found->second;
}

void CompositorMgr::DeletePixmapContext(std::uint32_t id) {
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
    std::map<std::uint32_t, std::unique_ptr<CompositorPixmapContext>> contexts;
    {
        const std::lock_guard hold(lock_);
        contexts.swap(contexts_);
    }
}

}  // namespace DidedCompositor
