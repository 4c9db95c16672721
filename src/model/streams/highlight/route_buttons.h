#pragma once

#include <cstdint>

namespace Stream {

class HLIEditor;

/// Decides where the arrow keys lead. With `wrap`, a key leads from one edge of the layout to the other.
/// `width` and `height` are those of the frame, in pixels.
using ButtonRouter = void (*)(const HLIEditor& highlight, bool wrap, std::uint16_t width,
                              std::uint16_t height);

/// The default router. It sorts the buttons of the first group into rows and columns, and fills each link
/// that is still 0, in every group, with the nearest button of the next row or column.
void RouteButtons(const HLIEditor& highlight, bool wrap, std::uint16_t width, std::uint16_t height);

}  // namespace Stream

namespace Deduva {

/// The router that all menus are compiled with from now on. Null brings back the default.
void SetRouteButtonsFunctionPtr(Stream::ButtonRouter router);
Stream::ButtonRouter GetRouteButtonsFunctionPtr();

}  // namespace Deduva
