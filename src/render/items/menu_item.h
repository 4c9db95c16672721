#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/geometry.h"
#include "render/items/cache_item.h"
#include "render/items/held_shapes.h"
#include "render/renderers/pi_color.h"

class StreamRefEditor;

namespace DidedCompositor {

/// The state of a button that its highlight colours are chosen by.
enum HighlightState : std::uint32_t { kNormalState = 0, kSelectedState = 1, kActivatedState = 2 };

/// The part of a highlight that a colour or contrast paints.
enum HighlightPart : std::uint32_t { kPatternPart = 0, kEmphasis1Part = 1, kEmphasis2Part = 2 };

/// One menu item drawn in layers: its picture and the thumbnail of where it leads, as the viewer sees them;
/// its subpicture shape in the highlight colours of its state; and, for the authoring view, the frame and
/// number of a button and the handles of a selected item. Which of these it draws follows the compositor's
/// layer switches. Each picture layer keeps its pixels in a cache of its own.
class MenuItem : public CacheItem {
public:
    MenuItem(std::uint32_t id, MenuCompositor& compositor);
    ~MenuItem() override;

    /// A new time of the destination's entry point makes the thumbnail again.
    void NotifyModify(const EditorBase* editor, const FieldNames& fields) override;
    void Notify(ECR_Message message) override;

    void ResetSubpictureCache() override;
    void DropScaledCaches() override;
    bool HasThumbSource() const override;
    std::unique_ptr<PIPixmap> TakeThumbSource() override;
    void SetThumbSource(std::unique_ptr<PIPixmap> pixmap) override;
    bool HasImageSource() const override;
    std::unique_ptr<PIPixmap> TakeImageSource() override;
    void SetImageSource(std::unique_ptr<PIPixmap> pixmap) override;
    bool HasSubpictureSource() const override;
    std::unique_ptr<PIPixmap> TakeSubpictureSource() override;
    void SetSubpictureSource(std::unique_ptr<PIPixmap> pixmap) override;
    void SetHighlightState(std::uint32_t state) override;
    void UpdateLayerRects() override;
    void Draw() override;
    /// Its subpicture, and the frame and handles of the authoring view, when the video layers are drawn.
    void DrawOverPicture() override;
    void UnregisterEditors() override;
    void RegisterEditors() override;
    bool HoldsCaches() const override { return true; }
    /// One of the three layer caches is replaced by a fresh one before it goes.
    std::unique_ptr<CompositorCache> ReleaseCache(std::uint32_t id) override;

    /// The id of the thumbnail cache, 0 without one.
    std::uint32_t GetThumbCacheHandle() const;
    /// Takes `pixmap` as the decoded frame of the thumbnail.
    void SetThumbFrame(std::unique_ptr<PIPixmap> pixmap);
    /// The thumbnail made from a copy of `frame`, scaled to the thumbnail layer.
    void SetThumbCacheFromFrame(const PIPixmap& frame);

    virtual void DrawVideoLayers();
    virtual void DrawImageLayer();
    virtual void DrawThumbLayer();
    virtual void DrawSubpictureLayer();
    virtual void DrawButtonFrame();
    virtual void DrawSelection();
    /// Fills `cache` with the picture of where the button leads; false when it leads to no picture.
    virtual bool RenderThumbCache(CompositorCache& cache);
    virtual void DrawSubpictureStream();
    /// 0 to 15; 15 for every state and part in full contrast.
    virtual std::uint32_t GetHighlightContrast(std::uint32_t state, std::uint32_t part) const;
    virtual void GetHighlightColorRGB(std::uint32_t state, std::uint32_t part, unsigned char& red,
                                      unsigned char& green, unsigned char& blue) const;
    virtual void DrawHighlightFill();
    /// Paints the scaled picture of `cache` in the pattern colour of the current state, then draws it.
    virtual void FillCacheWithHighlight(CompositorCache& cache);
    virtual void DrawSubpictureFill() { DrawHighlightFill(); }
    /// Draws the items of the menu of `menu_session` but its background, scaled into `area` of the frame of
    /// `cache`.
    virtual void RenderMenuMiniature(const std::string& menu_session, CompositorCache& cache,
                                     const PiRect& area, int depth = 0);
    /// The background of that menu into `area` of the frame of `cache`, then its miniature.
    virtual void RenderMenuThumbnail(const std::string& menu_session, CompositorCache& cache,
                                     const PiRect& area, int depth = 0);

    /// The sub-destination that the thumbnail was made for.
    const std::string& GetLinkKey() const { return link_key_; }
    CompositorCache* GetImageCache() const { return image_cache_; }
    CompositorCache* GetThumbCache() const { return thumb_cache_; }
    CompositorCache* GetSubpictureCache() const { return subpicture_cache_; }

protected:
    /// Lays out `layer` in the compositor's destination.
    void Layout(int layer);
    /// The layer rectangle in whole pixels, moved by the origin.
    PiRect PlacedLayerRect() const;
    void FillPlaced(const PiRect& rect, const PiColor& color);
    /// Loads the image layer's picture into the image cache, with its shadowed scaled picture.
    void FillImageCache();

private:
    /// The cache that `take` and its kin act on, by layer.
    CompositorCache* CacheOfLayer(int layer) const;
    void SetLayerSource(CompositorCache* cache, int layer, std::unique_ptr<PIPixmap> pixmap);
    /// The highlight colour of `state` and `part` with its own alpha, as 0xAARRGGBB.
    std::uint32_t HighlightARGB(std::uint32_t state, std::uint32_t part, std::uint32_t alpha) const;
    /// What the subpicture layer's shape takes from the project: its place and the colours of its state.
    HeldShapes::Look SubpictureLook(const StreamRefEditor& stream) const;
    /// Decodes, places and recolours the shape into the subpicture cache's source; false when it is
    /// not to be drawn.
    bool MakeSubpictureShape(const StreamRefEditor& stream, const HeldShapes::Look& look);
    /// Listens to the entry point that the button's link names, and to nothing when it names none.
    void ListenToLinkedEntryPoint();
    bool IsLinkEditor(const EditorBase& editor) const;
    /// Takes over the thumbnail of another button made for `sub_destination`, or starts this one anew.
    void FollowLink(const std::string& sub_destination);
    /// The frame of the menu's background, as its background's own thumbnail position and link place it.
    void LoadMenuBackground(const MenuCore::MenuEditor& menu, CompositorCache& cache, const PiRect* area);
    void DrawMiniatureText(const MenuCore::MenuItemEditor& item, PIPixmap& target, const PiRect& to,
                           const PiRect& area);

    CompositorCache* image_cache_;
    CompositorCache* thumb_cache_;
    CompositorCache* subpicture_cache_;
    std::string link_key_;
    EditorBase entry_point_;  ///< The destination's entry point, whose time the thumbnail shows.
    std::unique_ptr<ItemDrawerNotifier> entry_notifier_;
    std::vector<EditorBase> link_editors_;  ///< The jumps of the button's commands, which a relink rewrites.
};

/// `pixmap` as a 32-bit picture of the drawing library, which a cache can take as its source; a pixmap of
/// another kind is converted and deleted.
std::unique_ptr<WinPIPixmap> AdoptAsSource(std::unique_ptr<PIPixmap> pixmap);

/// The key of a thumbnail: the program chain that a button leads to and the entry point inside it.
std::string MakeLinkKey(const std::string& pgc, const std::string& sub_destination);

}  // namespace DidedCompositor
