/*
 * Supplies libFuzzer's entry points for every target, silencing diagnostics once before the first
 * input, and turns a broken promise into an abort that the fuzzer reports.
 */
#include "fuzz/harness.h"

#include <cstdio>
#include <cstdlib>

#include "platform/diagnostics.h"

void fuzz::Require(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "Broken promise: %s\n", promise);
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::SetDiagnosticHandler([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Run({data, size});
    return 0;
}
