#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace DidedCompositor {

/// A pointer to something that is either handed over or lent: made from a `std::unique_ptr`, it owns what
/// it points to and deletes it with itself; made from a raw pointer, it borrows, and the lender keeps it
/// alive for as long as it is held.
template <class T>
class Held {
public:
    Held() = default;
    Held(std::nullptr_t) {}
    Held(T* borrowed) : pointer_(borrowed) {}
    template <class U>
    Held(std::unique_ptr<U> owned) : owned_(std::move(owned)), pointer_(owned_.get()) {}
    Held(Held&& other) noexcept
        : owned_(std::move(other.owned_)), pointer_(std::exchange(other.pointer_, nullptr)) {}
    Held& operator=(Held&& other) noexcept {
        owned_ = std::move(other.owned_);
        pointer_ = std::exchange(other.pointer_, nullptr);
        return *this;
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    T* get() const { return pointer_; }
    T& operator*() const { return *pointer_; }
    T* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    bool Owns() const { return owned_ != nullptr; }

private:
    std::unique_ptr<T> owned_;
    T* pointer_ = nullptr;
};

}  // namespace DidedCompositor
