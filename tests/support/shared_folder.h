#pragma once

#include <functional>
#include <string>

#include "support/files.h"

namespace test {

/// Fills `folder` as `make` does, once for every test process of this build: the first test that asks for
/// `name` runs `make` in its folder and keeps a copy in the build tree; the others, which wait for it, copy
/// that, times and all, so that the engine finds nothing changed. A copy is kept only of a `make` that failed
/// no assertion, and serves only the programs, libraries and resources that made it.
void FillOnce(const std::string& name, const TempDir& folder, const std::function<void()>& make);

}  // namespace test
