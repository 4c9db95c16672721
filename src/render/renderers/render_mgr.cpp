/*
 * Makes render bots from a table of kind codes and files them under their kind index, so one bot
 * of a kind is kept however often it is asked for. Initialize goes through CreateBot for the flags
 * that are set, and SetActiveBot looks the new bot up with FindBot. The active bot is a plain
 * pointer to one that the map owns. The compositor's pixmaps are made here too, independently of
 * the bots.
 */
#include "render/renderers/render_mgr.h"

#include <array>
#include <mutex>
#include <new>

#include "core/errors/qk_x.h"
#include "pixmap/win_pixmap.h"
#include "render/renderers/render_bot_gdi.h"
#include "render/renderers/render_bot_gl.h"

namespace DidedCompositor {
namespace {

struct BotKind {
    std::int32_t code;
    std::unique_ptr<RenderBot> (*make)();
};

constexpr std::array<BotKind, 3> kBotKinds{{
    {kGDIBotCode, [] { return std::unique_ptr<RenderBot>(new RenderBotGDI); }},
    {kGLBotCode, [] { return std::unique_ptr<RenderBot>(new RenderBotGL); }},
    {kD3DBotCode, [] { return std::unique_ptr<RenderBot>(new RenderBotD3D); }},
}};

/// Bits without a bot go first, so that a request for one makes no bot at all.
constexpr std::array<std::uint32_t, 4> kInitializeOrder{0x1000, kGDIBotCode, kGLBotCode, kD3DBotCode};

// A picture dimension is a signed 16-bit count.
constexpr std::int32_t kLargestExtent = 32767;

}  // namespace

RenderMgr::RenderMgr() = default;

RenderMgr::~RenderMgr() {
    static std::mutex lock;
    const std::lock_guard hold(lock);
    active_bot_ = nullptr;
    bots_.clear();
}

bool RenderMgr::Initialize(std::uint32_t flags) {
    static std::mutex lock;
    const std::lock_guard hold(lock);
    flags_ = flags;
    for (const std::uint32_t bit : kInitializeOrder) {
        if ((flags & bit) != 0) CreateBot(static_cast<std::int32_t>(bit));
    }
    return true;
}

std::int32_t RenderMgr::CreateBot(std::int32_t code) {
    // The mutex belongs to this function alone: Initialize holds its own while it calls here, and
    // a shared one that is not recursive would lock up.
    static std::mutex lock;
    const std::lock_guard hold(lock);
    const BotKind* kind = nullptr;
    for (const BotKind& candidate : kBotKinds) {
        if (candidate.code == code) kind = &candidate;
    }
    if (kind == nullptr) QK_X::ThrowQKErr(QK_X::kAssertionCode);

    std::unique_ptr<RenderBot> bot;
    try {
        bot = kind->make();
    } catch (const std::bad_alloc&) {
        QK_X::ThrowQKErr(QK_X::kAssertionCode);
    }
    const std::int32_t index = bot->GetKindIndex();
    // Adds nothing when the index is taken, so pointers to the bot filed there, the active one
    // included, stay good.
    bots_.try_emplace(index, std::move(bot));
    return index;
}

RenderBot* RenderMgr::FindBot(std::int32_t kind_index) const {
    static std::mutex lock;
    const std::lock_guard hold(lock);
    const auto found = bots_.find(kind_index);
    return found != bots_.end() ? found->second.get() : nullptr;
}

std::int32_t RenderMgr::SetActiveBot(std::int32_t kind_index) {
    static std::mutex lock;
    const std::lock_guard hold(lock);
    const std::int32_t previous = active_kind_;
    active_kind_ = kind_index;
    // The kind is recorded even when this finds nothing; a bot of that kind made later becomes
    // active only through another call.
    active_bot_ = FindBot(kind_index);
    return previous;
}

std::unique_ptr<PIPixmap> MakeCompositorPixmap(std::int32_t width, std::int32_t height, std::int16_t depth) {
    if (width <= 0 || height <= 0 || width > kLargestExtent || height > kLargestExtent) return nullptr;
    try {
        if (depth == 0) return std::make_unique<WinPIPixmap>(kInBitmap, width, height, nullptr);
        return std::make_unique<WinPIPixmap>(kInBitmap, width, height, depth);
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const QK_X&) {
        return nullptr;
    }
}

}  // namespace DidedCompositor
