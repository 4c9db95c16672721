/*
 * Mirrors the entries of a menu's item array as drawable items, matched by name. SetEditors binds
 * the menu and its program chain, and registration then brings in the Notify calls: a begin clears
 * two flags, insert, move and delete set them, and the end passes the news to the clients in one
 * go. Items get the compositor's drawing settings through InitItem. Before a rebuild the items'
 * pictures can be set aside by label, to be given to the new items afterwards.
 */
#include "render/compositor/menu_compositor.h"

#include <algorithm>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/string_utils.h"
#include "model/menus/values/shadow_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/items/image_item.h"
#include "render/items/menu_item.h"
#include "render/items/overlay_item.h"
#include "render/items/text_item.h"
#include "render/renderers/render_bot.h"
#include "render/renderers/render_mgr.h"
#include "schema/menu_core/defaults_effects.h"

namespace DidedCompositor {
namespace {

RenderBot& DrawingLibraryBot() {
    // Asked for by its fixed index, so a new compositor gets the drawing library's bot whichever
    // bot is active.
    RenderBot* bot = CompositorMgr::GetInitialized().GetRenderMgr().FindBot(kGDIBotIndex);
    if (bot == nullptr) QK_X::Throw(msg::kNotInitialized);
    return *bot;
}

}  // namespace

// Both editors start out empty but not null, so the methods test IsValid and need no null check.
MenuCompositor::MenuCompositor(std::uint32_t id)
    : menu_(std::make_unique<MenuCore::MenuEditor>()),
      pgc_(std::make_unique<PGCEditor>()),
      bot_(&DrawingLibraryBot()),
      id_(id) {}

MenuCompositor::~MenuCompositor() {
    // Items go first, while the pixmap context and the editors are still there.
    DeleteAllItems();
    preserved_.clear();
    ReleasePixmapContext();
    UnRegister();
}

// Binding.

void MenuCompositor::Register() {
    // Set even when neither editor is valid. AddMenuItem passes the flag on to new items, which is
    // why registering comes before BuildItems.
    registered_ = true;
    if (menu_->IsValid()) {
        menu_->Register(this);
        menu_->GetMenuItemArray().Register(this);
    }
    if (pgc_->IsValid()) pgc_->Register(this);
}

// Works on the editors held at the moment, so it has to run before they are replaced. A second
// call does nothing.
void MenuCompositor::UnRegister() {
    if (!registered_) return;
    if (menu_->IsValid()) {
        menu_->UnRegister(this);
        menu_->GetMenuItemArray().UnRegister(this);
    }
    if (pgc_->IsValid()) pgc_->UnRegister(this);
    registered_ = false;
}

// With `detach` the compositor ends up unregistered and with empty editors; without it only the
// items go.
void MenuCompositor::ResetData(bool detach) {
    if (detach) {
        UnRegister();
        menu_ = std::make_unique<MenuCore::MenuEditor>();
        pgc_ = std::make_unique<PGCEditor>();
    }
    DeleteAllItems();
}

// Editors equal to the present ones are skipped unless `force` is set. With `reregister` the old
// editors are left and the items dropped before the new ones go in, so no registration stays
// behind. Without it, items whose names are already known are kept.
void MenuCompositor::SetEditors(const MenuCore::MenuEditor& menu, const PGCEditor& pgc, bool reregister,
                                bool force) {
    if (!force && menu == *menu_ && pgc == *pgc_) return;
    if (reregister) {
        UnRegister();
        ResetData(false);
    }
    *menu_ = menu;
    *pgc_ = pgc;
    if (reregister) Register();
    BuildItems();
    ClearPixmap();
}

void MenuCompositor::SetPGCEditor(const PGCEditor& pgc, bool reregister) {
    if (pgc == *pgc_) return;
    // Only the held editor changes on this path: no items are rebuilt and the pixmap is not
    // cleared.
    if (!reregister) {
        *pgc_ = pgc;
        return;
    }
    UnRegister();
    ResetData(false);
    *pgc_ = pgc;
    Register();
    BuildItems();
    ClearPixmap();
}

bool MenuCompositor::IsMenuOrPGC(const EditorBase* editor) const {
    // Validity is tested before equality, so an empty editor here matches nothing.
    return editor != nullptr &&
           ((menu_->IsValid() && *editor == *menu_) || (pgc_->IsValid() && *editor == *pgc_));
}

bool MenuCompositor::IsItemArray(const EditorBase* editor) const {
    return editor != nullptr && menu_->IsValid() && *editor == menu_->GetMenuItemArray();
}

// Notifications.

void MenuCompositor::NotifyBegin(const EditorBase* editor, bool /*changed*/) {
    if (!IsMenuOrPGC(editor)) return;
    dirty_ = false;
    structure_changed_ = false;
}

void MenuCompositor::NotifyInsert(const EditorBase* editor, const std::string& child) {
    if (!IsItemArray(editor)) return;
    AddMenuItem(menu_->GetMenuItemArray(), child);
    // Every item after the new one moved up a place.
    Reindex();
    if (CompositorItem* item = FindItemByName(child)) {
        // Laid out first, so that the region to draw holds where it appears.
        item->UpdateLayerRects();
        InvalidateItem(*item);
    }
    dirty_ = true;
    structure_changed_ = true;
}

// A move keeps the same set of items, so `structure_changed_` stays as it was and a batch of moves
// alone sends no kItemsChanged.
void MenuCompositor::NotifyMove(const EditorBase* editor, const std::string& child) {
    if (!IsItemArray(editor)) return;
    Reindex();
    if (CompositorItem* item = FindItemByName(child)) InvalidateItem(*item);
    dirty_ = true;
}

void MenuCompositor::NotifyDelete(const EditorBase* editor, const std::string& child) {
    // Only a menu item takes its item along: a track or entry point of the program chain may share a name.
    if (!IsItemArray(editor)) return;
    // Searches afresh after each deletion, so every item of that name goes and a deleted one is
    // not touched again. The flags are set only if something was found.
    while (CompositorItem* item = FindItemByName(child)) {
        DeleteItem(item->GetId());
        dirty_ = true;
        structure_changed_ = true;
    }
    // Items behind the gap have moved down a place.
    Reindex();
}

void MenuCompositor::NotifyEnd(const EditorBase* editor) {
    if (!IsMenuOrPGC(editor)) return;
    // After a move alone the clients are just updated. After an insert or a delete, UpdateDirty
    // runs as well, and the message follows it.
    if (dirty_) NotifyCompositorClients();
    if (structure_changed_ && dirty_) {
        UpdateDirty();
        NotifyCompositor(kItemsChanged);
    }
    dirty_ = false;
    structure_changed_ = false;
}

void MenuCompositor::NotifyCompositorClients() {
    // The loop runs over a copy, so a client may add or remove itself during its Update.
    const std::list<CompositorRegistrant*> clients = clients_;
    for (CompositorRegistrant* client : clients) client->Update();
}

void MenuCompositor::NotifyCompositor(ECR_Message message) {
    // This message is for the items alone and does not reach the clients.
    if (message == kRebuildScaledCaches) {
        for (const auto& [id, item] : items_) item->Notify(message);
        return;
    }
    const std::list<CompositorRegistrant*> clients = clients_;
    for (CompositorRegistrant* client : clients) client->Notify(message);
}

void MenuCompositor::AddClient(CompositorRegistrant& client) {
    // A client added twice is filed once, and so is called once a round.
    if (std::find(clients_.begin(), clients_.end(), &client) == clients_.end()) clients_.push_back(&client);
}

void MenuCompositor::RemoveClient(CompositorRegistrant& client) { clients_.remove(&client); }

// Items.

void MenuCompositor::BuildItems() {
    if (!menu_->IsValid()) return;
    const MenuCore::MenuItemArray array = menu_->GetMenuItemArray();
    const std::uint32_t count = array.Size();
    for (std::uint32_t index = 0; index < count; ++index) AddMenuItem(array.Get(index), index);
}

void MenuCompositor::AddMenuItem(const MenuCore::MenuItemArray& items, const std::string& name) {
    const std::uint32_t index = items.IndexOf(name);
    AddMenuItem(items.Get(index), index);
}

// Keeps one item to a name. A known item stays with its editors and pictures and gets only the new
// index and the current settings.
void MenuCompositor::AddMenuItem(const MenuCore::MenuItemEditor& menu_item, std::uint32_t index) {
    const std::string name = menu_item.Name();
    CompositorItem* item = FindItemByName(name);
    if (item == nullptr) {
        item = FindItemById(CreateItem(menu_item.IsTextLayerOn() ? kTextItemKind : kMenuItemKind));
        item->SetName(name);
        // CreateItem knows neither name nor editors, so they are set here, before InitItem runs
        // again below.
        item->SetEditors(menu_item, *pgc_, registered_);
    }
    item->SetIndex(index);
    InitItem(*item);
}

void MenuCompositor::Reindex() {
    if (!menu_->IsValid()) return;
    const MenuCore::MenuItemArray array = menu_->GetMenuItemArray();
    // Collects the places once, so that each item needs one lookup. Items that are not in the
    // array, such as overlays, keep their index, and of two equal names the first place counts.
    std::map<std::string, std::uint32_t> indexes;
    const std::uint32_t count = array.Size();
    for (std::uint32_t index = 0; index < count; ++index) indexes.emplace(array.Get(index).Name(), index);
    for (const auto& [id, item] : items_) {
        const auto found = indexes.find(item->GetName());
        if (found != indexes.end()) item->SetIndex(found->second);
    }
}

std::uint32_t MenuCompositor::CreateItem(std::uint32_t kind) {
    // ConstructItem turns a kind it does not list into an overlay, so unknown kinds have to be
    // stopped here.
    if (kind < kTextItemKind || kind > kOverlayItemKind) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    const std::uint32_t id = NextItemId();
    std::unique_ptr<CompositorItem> item = ConstructItem(kind, id);
    item->SetCacheMergeMode(kind == kTextItemKind || kind == kMenuItemKind);
    InitItem(*item);
    items_.emplace(id, std::move(item));
    return id;
}

std::unique_ptr<CompositorItem> MenuCompositor::ConstructItem(std::uint32_t kind, std::uint32_t id) {
    switch (kind) {
        case kTextItemKind: return std::make_unique<GDITextItem>(id, *this);
        case kImageItemKind: return std::make_unique<ImageItem>(id, *this);
        case kMenuItemKind: return std::make_unique<MenuItem>(id, *this);
        default: return std::make_unique<OverlayItem>(id, *this);
    }
}

// Copies the compositor's present settings into one item. It runs for new and known items alike,
// so both end up with the same switches.
void MenuCompositor::InitItem(CompositorItem& item) {
    item.SetCompositor(*this);
    item.SetOrigin({static_cast<float>(origin_x_), static_cast<float>(origin_y_)});
    item.SetHighlightEnabled(highlight_enabled_);
    item.SetSubpictureEnabled(subpicture_enabled_);
    item.SetUIOverlayEnabled(ui_overlay_enabled_);
    item.SetVideoEnabled(video_enabled_);
    item.SetShadowOn(shadows_enabled_);
    item.SetMinimumSize(min_item_size_);
    item.SetFullContrast(full_contrast_);
    InvalidateItem(item);
}

std::uint32_t MenuCompositor::NextItemId() {
    // Ids of deleted items are not taken up at once: after 1, 2 and 3, with 2 deleted, the next is
    // 4. Only when the counter wraps can 2 come back.
    do {
        ++item_counter_;
    } while (item_counter_ == 0 || items_.contains(item_counter_));
    return item_counter_;
}

CompositorItem* MenuCompositor::FindItemById(std::uint32_t id) const {
    const auto found = items_.find(id);
    return found == items_.end() ? nullptr : found->second.get();
}

CompositorItem* MenuCompositor::FindItemByName(const std::string& name) const {
    // The map runs in id order, so of several items with one name the lowest id wins.
    for (const auto& [id, item] : items_) {
        if (item->GetName() == name) return item.get();
    }
    return nullptr;
}

CompositorItem* MenuCompositor::FindMenuItemByLink(const std::string& link) const {
    for (const auto& [id, item] : items_) {
        // Items that are not a MenuItem are passed over.
        const auto* menu_item = dynamic_cast<const MenuItem*>(item.get());
        if (menu_item != nullptr && menu_item->GetLinkKey() == link) return item.get();
    }
    return nullptr;
}

void MenuCompositor::DeleteItem(std::uint32_t id) {
    const auto found = items_.find(id);
    if (found == items_.end()) return;
    // Has to come before the erase, which destroys the item.
    InvalidateItem(*found->second);
    items_.erase(found);
}

// Marks nothing for redrawing, unlike DeleteItem; SetEditors and SetPGCEditor clear the whole
// pixmap afterwards.
void MenuCompositor::DeleteAllItems() { items_.clear(); }

void MenuCompositor::ResyncItem(const MenuCore::MenuItemEditor& menu_item) {
    if (CompositorItem* item = FindItemByName(menu_item.Name()); item != nullptr && item->HoldsCaches()) {
        item->SyncNotifyID();
    }
}

void MenuCompositor::SetItemImageCache(const MenuCore::MenuItemEditor& menu_item,
                                       std::unique_ptr<PIPixmap> pixmap) {
    // The pixmap was handed over, so when no item takes it, it is destroyed on return.
    if (CompositorItem* item = FindItemByName(menu_item.Name()); item != nullptr && item->HoldsCaches()) {
        item->SetImageSource(std::move(pixmap));
    }
}

bool MenuCompositor::SetItemThumbCache(const MenuCore::MenuItemEditor& menu_item,
                                       std::unique_ptr<PIPixmap> pixmap) {
    CompositorItem* item = FindItemByName(menu_item.Name());
    // False also means that the pixmap is gone, since the caller gave it up with the call.
    if (item == nullptr || !item->HoldsCaches()) return false;
    item->SetThumbSource(std::move(pixmap));
    InvalidateItem(*item);
    return true;
}

bool MenuCompositor::SetItemThumbCacheFromFrame(const MenuCore::MenuItemEditor& menu_item,
                                                const PIPixmap& frame) {
    // Needs a MenuItem, not just any item that holds caches. The frame stays the caller's.
    auto* item = dynamic_cast<MenuItem*>(FindItemByName(menu_item.Name()));
    if (item == nullptr) return false;
    item->SetThumbCacheFromFrame(frame);
    InvalidateItem(*item);
    return true;
}

MenuCore::ShadowEditor MenuCompositor::GetDefaultShadow() const {
    return pgc_->GetZREditor().GetZROverview().GetDefaults().template GetShadow<MenuCore::ShadowEditor>();
}

bool MenuCompositor::IsVideoCDProject() const {
    // Without a program chain there is no project to ask, and the answer is false.
    if (!pgc_->IsValid()) return false;
    const eProjectType type = pgc_->GetZREditor().GetProjectType();
    return type == eProjectType::SVCD || type == eProjectType::VCD;
}

// Preserved caches.

std::string MenuCompositor::CacheKey(const CompositorItem& item) {
    // Labels that differ only in case share a key: "Play" and "PLAY" both give "PLAY". Keys do not
    // use ids, because a rebuilt item gets a new one.
    return StringUtils::ToUpper(item.GetLabel());
}

// Takes the pictures out of the items, so it has to run before the items are deleted. With
// `thumbs_only` the image and subpicture stay where they are.
void MenuCompositor::PreserveCaches(bool thumbs_only) {
    for (const auto& [id, item] : items_) {
        auto record = std::make_unique<PreservedCaches>();
        if (!thumbs_only && item->HasImageSource()) record->image = item->TakeImageSource();
        if (item->HasThumbSource()) record->thumb = item->TakeThumbSource();
        if (!thumbs_only && item->HasSubpictureSource()) record->subpicture = item->TakeSubpictureSource();
        // An item without pictures must not claim the label with an empty record.
        if (!record->image && !record->thumb && !record->subpicture) continue;
        // A label kept already keeps the first item's pictures.
        preserved_.try_emplace(CacheKey(*item), std::move(record));
    }
}

void MenuCompositor::PreserveAllCaches() { PreserveCaches(false); }

void MenuCompositor::PreserveThumbCaches() { PreserveCaches(true); }

void MenuCompositor::CopyPreservedCaches(MenuCompositor& other) {
    // A key that is already here wins, and the other compositor's record for it is dropped by the
    // clear below.
    for (auto& [key, record] : other.preserved_) preserved_.try_emplace(key, std::move(record));
    other.preserved_.clear();
}

// Meant for items that were built after the caches were set aside. Pictures are moved out of the
// record, so of two items with the same label the one with the lower id gets them and the other
// finds an empty record.
void MenuCompositor::RestorePreservedCaches() {
    for (const auto& [id, item] : items_) {
        const auto found = preserved_.find(CacheKey(*item));
        if (found == preserved_.end()) continue;
        PreservedCaches& record = *found->second;
        if (record.image) {
            item->SetImageSource(std::move(record.image));
            item->SyncNotifyID();
        }
        if (record.thumb) {
            item->SetThumbSource(std::move(record.thumb));
            item->SyncNotifyID();
        }
        if (record.subpicture) {
            item->SetSubpictureSource(std::move(record.subpicture));
            item->SyncNotifyID();
        }
    }
    // Pictures that no item claimed are dropped here, so what was set aside serves a single
    // restore.
    preserved_.clear();
}

}  // namespace DidedCompositor
