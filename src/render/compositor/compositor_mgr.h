#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "decoders/retrieval/held_frames.h"
#include "decoders/retrieval/held_stills.h"
#include "render/items/held_shapes.h"
#include "render/renderers/held.h"

class PIPixmap;

namespace DidedCompositor {

class CompositorPixmapContext;
class MenuCompositor;
class RenderBot;

/// What `NewCompositor` makes: 0 and 3 plain, 1 for an editing view (its overlay on, items at least 6 x 6),
/// 2 for the menu compiler (no subpicture in a Video CD or Super Video CD project).
enum CompositorKind : std::uint32_t {
    kPlainCompositor = 0,
    kViewCompositor = 1,
    kCompilerKindCompositor = 2,
    kOtherCompositor = 3,
};

/// Makes the compositor that menu compiling draws with.
using CompositorFactoryProc = MenuCompositor* (*)();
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
    /// The frames that choosing thumbnails decoded, for the pages that show them.
    ZREditorMacros::HeldFrames& GetHeldFrames() { return held_frames_; }
    /// The decoders of the still pictures that the menus draw, open for as long as the manager.
    ZREditorMacros::HeldStills& GetHeldStills() { return held_stills_; }
    /// The buttons' subpicture shapes as the menus drew them, for the pages that show them again.
    HeldShapes& GetHeldShapes() { return held_shapes_; }
    /// The active bot; without one, throws -19001 "Not Initialized".
    static RenderBot& GetActiveBot();

    /// Throws QK_X code 1 for a kind outside 0 to 3.
    std::uint32_t NewCompositor(std::uint32_t kind);
    /// Throws QK_X code 1 for an id that is not filed.
    MenuCompositor& FindCompositor(std::uint32_t id);
    /// The editing view's compositor, made on first use over a 720 x 576 pixmap of its own; a compositor
    /// without a context draws into it.
    MenuCompositor& GetSharedCompositor();
    /// The compositor that menu compiling draws with, made on first use by the factory.
    MenuCompositor& GetCompilerCompositor();
    static MenuCompositor* DefaultCompositorFactory();
    /// Matters only until the compiler's compositor is made.
    static void SetCompositorFactoryProc(CompositorFactoryProc factory);
    void DeleteAllCompositors();

    /// A new empty context, by its id.
    std::uint32_t NewPixmapContext();
    /// A new context over `pixmap`, which it deletes with itself when it was handed over.
    CompositorPixmapContext& NewPixmapContext(Held<PIPixmap> pixmap);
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
    MenuCompositor* shared_compositor_ = nullptr;
    MenuCompositor* compiler_compositor_ = nullptr;
    std::uint32_t compositor_counter_ = 0;
    std::map<std::uint32_t, std::unique_ptr<MenuCompositor>> compositors_;
    std::uint32_t context_counter_ = 0;
    std::map<std::uint32_t, std::unique_ptr<CompositorPixmapContext>> contexts_;
    ZREditorMacros::HeldFrames held_frames_;
    ZREditorMacros::HeldStills held_stills_;
    HeldShapes held_shapes_;
};

}  // namespace DidedCompositor
