#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace platform {

/// An OpenGL 1.1 context, compatibility profile with 32 depth bits asked, that draws into memory of its
/// own: 32-bit rows of blue, green, red and alpha, the bottom row first. The library behind it is loaded
/// when the first context is asked for, so that programs that draw no OpenGL never load it.
///
/// A context is current on one thread at a time, as OpenGL's contexts are.
class GlOffscreen {
public:
    /// Whether contexts can be made: the library is there and has what they need.
    static bool IsAvailable();

    /// Null when the library is missing or refuses the context.
    static std::unique_ptr<GlOffscreen> Create(std::int32_t width, std::int32_t height);

    GlOffscreen(const GlOffscreen&) = delete;
    GlOffscreen& operator=(const GlOffscreen&) = delete;
    ~GlOffscreen();

    /// Draws into this context's rows from now on, on the calling thread.
    bool MakeCurrent();
    bool IsCurrent() const;
    /// Leaves the calling thread with no current context.
    static void ReleaseCurrent();

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::span<std::uint8_t> Pixels() { return pixels_; }
    std::span<const std::uint8_t> Pixels() const { return pixels_; }

    /// Waits until what was drawn is in the rows.
    void Finish();

    /// An OpenGL function by its name; null when there is none or no library.
    static void* Procedure(const char* name);

private:
    GlOffscreen(void* context, std::int32_t width, std::int32_t height);

    void* context_;
    std::int32_t width_;
    std::int32_t height_;
    std::unique_ptr<std::uint8_t[]> memory_;
    std::span<std::uint8_t> pixels_;
};

}  // namespace platform
