#pragma once

#include <cstdint>
#include <string>

#include "core/errors/dided_message.h"

class DidedStatus;

/// Passes the progress of laying out or writing an image on to a status, if there is one.
class ImageProgress {
public:
    explicit ImageProgress(DidedStatus* status) : status_(status) {}
    virtual ~ImageProgress() = default;

    virtual void SetCurrentPosition(std::int64_t bytes);
    virtual void SetStatusMessage(const DidedMessage& message);
    virtual void SetStatusMessage(const std::string& text);
    virtual void ThrowIfCancelling();

    void AllowCancelling(bool allow);

    // These two also move the bar of the operation that the image is a part of.
    void BeginFiles();
    void EndFiles();

private:
    DidedStatus* status_;
};
