#pragma once

#include <cstdint>
#include <string>

/// What a copy needs in order to show its progress, in bytes, and to be cancelled. `DidedStatus` is one.
class TransferStatus {
public:
    virtual ~TransferStatus() = default;

    virtual std::int64_t GetTotalSize() const = 0;
    virtual void SetTotalSize(std::int64_t size) = 0;
    virtual std::int64_t GetCurrentPosition() const = 0;
    virtual void SetCurrentPosition(std::int64_t position) = 0;
    virtual std::u16string GetStatusMessage() const = 0;
    virtual void SetStatusMessage(const std::u16string& text) = 0;
    virtual void ThrowIfCancelling() = 0;
};
