#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

/// An interned name, the size of one pointer. Equal texts share one counted copy, so names are cheap to copy
/// and to compare. Letter case matters here. Names may be made, copied and dropped on any thread.
class StringRef {
public:
    StringRef() = default;
    StringRef(std::string_view text);
    StringRef(const std::string& text) : StringRef(std::string_view(text)) {}
    StringRef(const char* text) : StringRef(std::string_view(text)) {}

    StringRef(const StringRef& other) noexcept : holder_(other.holder_) {
        if (holder_) holder_->count.fetch_add(1, std::memory_order_relaxed);
    }
    StringRef(StringRef&& other) noexcept : holder_(std::exchange(other.holder_, nullptr)) {}
    StringRef& operator=(StringRef other) noexcept {
        std::swap(holder_, other.holder_);
        return *this;
    }
    ~StringRef() {
        if (holder_) DecRefCount(holder_);
    }

    /// Equal names answer the same object, which lives as long as one of them does.
    const std::string& str() const { return holder_ ? holder_->text : EmptyText(); }
    bool empty() const { return holder_ == nullptr; }

    friend bool operator==(const StringRef&, const StringRef&) = default;

private:
    struct StringHolder {
        const std::string text;
        std::atomic<std::uint32_t> count = 0;
    };
    struct Table;

    static void DecRefCount(StringHolder* holder) noexcept;
    static const std::string& EmptyText();

    StringHolder* holder_ = nullptr;
};
