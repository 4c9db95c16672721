#pragma once

#include <memory>

/// Shared ownership, for the few objects that have no single owner.
template <typename T>
using ref_ptr = std::shared_ptr<T>;
