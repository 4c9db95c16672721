#pragma once

#include <cstdint>
#include <string>

class DidedStatus;

/// A display of two bars with a text each: one for the whole build and one for its current step.
class CFeedBackThreadBase {
public:
    virtual ~CFeedBackThreadBase() = default;

    virtual void SetOverallRange(std::int32_t start, std::int32_t end) = 0;
    virtual void SetOverallPosition(std::int32_t position) = 0;
    virtual void SetOverallMessage(const std::string& text) = 0;

    virtual void SetStepRange(std::int32_t start, std::int32_t end) = 0;
    /// Starts the step's bar afresh, with the range that it has.
    virtual void RefreshStepRange() = 0;
    virtual void SetStepPosition(std::int32_t position) = 0;
    virtual void SetStepMessage(const std::string& text) = 0;
    virtual std::string GetStepMessage() const = 0;

    // For a display that has a window of its own.
    virtual void BeginJob() {}
    virtual void EndJob() {}
    virtual void ShowFeedback() {}
    virtual void ClearFeedback() {}
    virtual void SetIdle() {}
    virtual void Update() {}
};

/// Shows the step in a status, and the whole build in that status's parent, if it has one. Every new position
/// and text is also a moment at which the build can be cancelled.
class imageFeedBack final : public CFeedBackThreadBase {
public:
    explicit imageFeedBack(DidedStatus& status) : status_(status) {}

    void SetOverallRange(std::int32_t start, std::int32_t end) override;
    void SetOverallPosition(std::int32_t position) override;
    void SetOverallMessage(const std::string& text) override;

    void SetStepRange(std::int32_t start, std::int32_t end) override;
    void RefreshStepRange() override;
    void SetStepPosition(std::int32_t position) override;
    void SetStepMessage(const std::string& text) override;
    std::string GetStepMessage() const override;

private:
    DidedStatus& status_;
    std::int64_t overall_start_ = 0;
    std::int64_t step_start_ = 0;
    std::int64_t step_length_ = 0;
};
