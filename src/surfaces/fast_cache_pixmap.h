#pragma once

#include <memory>

#include "core/util/geometry.h"

class Bitmap;
class CachedBitmap;
class PIPixmap;
class WinPIPixmap;

/// A picture kept ready to be drawn again and again into one kind of target.
class FastCachePixmap {
public:
    virtual ~FastCachePixmap() = default;
    /// Draws the picture with its top left corner at `at`.
    virtual void Draw(PIPixmap* target, const PiPoint& at) = 0;
    /// Whether every pixel of the picture is opaque, so that it hides what it is drawn over.
    virtual bool IsOpaque() const { return false; }
};

/// A picture, or a rectangle of one, converted once to the format of a target pixmap.
class WinFastCachePixmap : public FastCachePixmap {
public:
    WinFastCachePixmap(WinPIPixmap* source, const PiRect& area, WinPIPixmap* target);
    WinFastCachePixmap(Bitmap* bitmap, WinPIPixmap* target);
    ~WinFastCachePixmap() override;

    /// The target must be a `WinPIPixmap`. Throws the status of a conversion or a drawing that failed.
    void Draw(PIPixmap* target, const PiPoint& at) override;
    bool IsOpaque() const override { return opaque_; }

private:
    std::unique_ptr<CachedBitmap> cached_;
    bool opaque_ = false;  ///< Drawn by copying its rows, which blending would leave as they are.
};
