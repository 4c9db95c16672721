#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "core/errors/qk_x.h"
#include "platform/diagnostics.h"

/// Expects `statement` to throw a `QK_X` whose code is `expected`: a `DidedMessage`, a number or an
/// enumerator.
///
///     EXPECT_QK_X(stream.Open(), msg::kUnimplemented);
#define EXPECT_QK_X(statement, expected) \
    EXPECT_TRUE(::test::ThrowsCode([&] { statement; }, ::test::CodeOf(expected))) << #statement "\n"

namespace test {

/// Collects the engine's diagnostic output, which also keeps it off the console, while it lives.
class CapturedDiagnostics {
public:
    CapturedDiagnostics();
    ~CapturedDiagnostics();

    std::string Text() const;

private:
    mutable std::mutex mutex_;
    std::string text_;
    platform::DiagnosticHandler previous_;
};

constexpr std::int32_t CodeOf(const DidedMessage& message) { return message.code; }
constexpr std::int32_t CodeOf(auto code) { return static_cast<std::int32_t>(code); }

testing::AssertionResult ThrowsCode(const std::function<void()>& action, std::int32_t code);

}  // namespace test
