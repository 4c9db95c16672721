#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class TextLayout;
}

namespace DidedCompositor {

struct GdiPlusFont;

/// The layouts of the texts drawn last, so that text is laid out when it changes rather than at each
/// drawing.
class TextLayoutCache {
public:
    TextLayoutCache();
    ~TextLayoutCache();

    /// Null when the font cannot be laid out.
    const platform::TextLayout* Find(std::string_view text, const GdiPlusFont& font, double width,
                                     std::int32_t alignment);

private:
    struct Entry;
    std::list<Entry> entries_;  ///< The most recently used first.
};

}  // namespace DidedCompositor
