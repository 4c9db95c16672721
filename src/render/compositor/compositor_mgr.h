#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

class PIPixmap;

namespace DidedCompositor {

class CompositorPixmapContext;
class RenderBot;
class RenderMgr;

/// The process-wide owner of the render manager and of the pixmap contexts that compositors draw into,
/// filed by ids that start at 1. A host makes one manager before it draws or compiles a menu, and every
/// part of the engine reaches it through `GetCompositorMgr`.
class CompositorMgr {
public:
    CompositorMgr();
    CompositorMgr(const CompositorMgr&) = delete;
    CompositorMgr& operator=(const CompositorMgr&) = delete;
    virtual ~CompositorMgr();

    /// Null while there is no manager.
    static CompositorMgr* GetCompositorMgr();
    /// The manager; without one, throws -19001 "Not Initialized".
    static CompositorMgr& GetInitialized();

    /// Makes the drawing library's bot and makes it the active one.
    void Initialize();
    bool IsInitialized() const { return initialized_; }

    RenderMgr& GetRenderMgr() const { return *render_mgr_; }
    /// The active bot; without one, throws -19001 "Not Initialized".
    static RenderBot& GetActiveBot();

    /// A new empty context, by its id.
    std::uint32_t NewPixmapContext();
    /// A new context over `pixmap`, which it deletes with itself when `owns`.
    CompositorPixmapContext& NewPixmapContext(PIPixmap* pixmap, bool owns);
    /// The next free id, stepping over 0 and over ids in use.
    std::uint32_t NewPixmapContextId();
    /// Throws QK_X code 1 for an id that is not filed.
    CompositorPixmapContext& FindPixmapContext(std::uint32_t id);
    /// An id that is not filed changes nothing.
    void DeletePixmapContext(std::uint32_t id);
    void DeletePixmapContext(const CompositorPixmapContext& context);
    void DeleteAllPixmapContexts();

    virtual void ReceiveUpdate(std::uint32_t, std::uint32_t) {}

protected:
    /// Lets tests start the context ids elsewhere.
    void SetPixmapContextCounter(std::uint32_t counter) { context_counter_ = counter; }

private:
    std::uint32_t NewPixmapContextIdLocked();

    std::mutex lock_;  ///< Serialises the context registry and its ids.
    std::unique_ptr<RenderMgr> render_mgr_;
    bool initialized_ = false;
    std::uint32_t context_counter_ = 0;
    std::map<std::uint32_t, std::unique_ptr<CompositorPixmapContext>> contexts_;
};

}  // namespace DidedCompositor
