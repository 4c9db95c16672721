#pragma once

#include <memory>

// The host's own objects for the layered artwork of a menu. The engine only keeps them, and saves neither.

/// One layer of the artwork.
class ZizovavObject;

/// The opened artwork file.
class ZizovavImageContainer {
public:
    virtual ~ZizovavImageContainer() = default;

    /// For a menu whose node is assigned from that of this one.
    virtual std::unique_ptr<ZizovavImageContainer> Clone() const = 0;
};
