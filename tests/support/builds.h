#pragma once

#include <cstdint>
#include <string>

#include "feedback/dided_status.h"
#include "model/image/image_script.h"

namespace test {

enum class Output { ImageFile, Folder };

void SetSink(const Image::ImageScript& script, const std::string& path, Output output);

/// Plans and builds as a host does, without a status.
void Build(const Image::ImageScript& script, const std::string& path, Output output = Output::ImageFile);

/// A user who cancels once the position has passed `bytes`.
class CancellingStatus : public DidedStatus {
public:
    explicit CancellingStatus(std::int64_t bytes) : bytes_(bytes) {}

    void ThrowIfCancelling() override;

private:
    std::int64_t bytes_;
};

/// The threads that this process has.
std::size_t CountThreads();

}  // namespace test
