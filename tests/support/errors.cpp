/*
 * Captures diagnostics through a handler that the destructor swaps back for the previous one, so
 * nested captures must end in reverse order.
 */
#include "support/errors.h"

namespace test {

CapturedDiagnostics::CapturedDiagnostics()
    : previous_(platform::SetDiagnosticHandler([this](std::string_view text) {
          // Usable as soon as it is installed, since `mutex_` and `text_` are declared before
          // `previous_`.
          const std::scoped_lock lock(mutex_);
          text_ += text;
      })) {}

CapturedDiagnostics::~CapturedDiagnostics() { platform::SetDiagnosticHandler(previous_); }

std::string CapturedDiagnostics::Text() const {
    const std::scoped_lock lock(mutex_);
    return text_;
}

testing::AssertionResult ThrowsCode(const std::function<void()>& action, std::int32_t code) {
    const CapturedDiagnostics quiet;
    try {
        action();
    } catch (const QK_X& error) {
        if (error.GetValue() == code) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "threw " << error.GetValue() << " (" << error.what() << "), not " << code;
    }
    return testing::AssertionFailure() << "threw nothing, not " << code;
}

}  // namespace test
