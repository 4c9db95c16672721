#pragma once

#include <string>
#include <utility>

#include "core/errors/qk_x.h"

/// A failure that the content of a project causes. It is the engine's own failure, with its family, code and
/// text; `UserText` says what is wrong in the project's words, naming its part and its field, as "the video
/// of program chain Apgc ("Movie 1") is a stream that its session lacks (field streamRef)".
class ProjectFault : public QK_X {
public:
    ProjectFault(QK_X error, std::string user_text)
        : QK_X(std::move(error)), user_text_(std::move(user_text)) {}

    const std::string& UserText() const { return user_text_; }

private:
    std::string user_text_;
};
