#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "render/renderers/render_bot.h"

class PIPixmap;

namespace DidedCompositor {

/// The owner of the render bots, one of each kind, and of the choice of the one active bot through which
/// the compositor, its items and the motion-menu compositor draw. The compositor manager owns the one
/// render manager.
class RenderMgr {
public:
    RenderMgr();
    RenderMgr(const RenderMgr&) = delete;
    RenderMgr& operator=(const RenderMgr&) = delete;
    ~RenderMgr();

    /// Makes a bot for each kind code set in `flags`. A bit without a bot throws, keeping the bots made
    /// before it; 0x1000 is tried first.
    bool Initialize(std::uint32_t flags);
    std::uint32_t GetFlags() const { return flags_; }

    /// The kind index of a new bot of `code`, or of the one already filed there, which stays.
    std::int32_t CreateBot(std::int32_t code);
    /// Null when there is none of that kind.
    RenderBot* FindBot(std::int32_t kind_index) const;

    /// Answers the index that was active. The active bot is null when there is no bot of the new kind.
    std::int32_t SetActiveBot(std::int32_t kind_index);
    RenderBot* GetActiveBot() const { return active_bot_; }
    std::int32_t GetActiveKind() const { return active_kind_; }

private:
    std::uint32_t flags_ = 0;
    std::int32_t active_kind_ = 0;
    RenderBot* active_bot_ = nullptr;
    std::map<std::int32_t, std::unique_ptr<RenderBot>> bots_;
};

/// A pixmap of the compositor's: of `depth` bits, or with 0 as the screen draws, 32 bits with straight
/// alpha. Null for a size that no pixmap can have, or when there is no memory for it.
std::unique_ptr<PIPixmap> MakeCompositorPixmap(std::int32_t width, std::int32_t height, std::int16_t depth);

}  // namespace DidedCompositor
