#pragma once

#include <cstdint>

#include "core/util/geometry.h"
#include "macros/menus/chapters/imported_streams.h"

class ZREditor;

namespace MenuCore {
class MenuEditor;
}

/// Where a template's layers lie on a menu: its canvas scaled to the frame, and the pictures of title and
/// chapter buttons placed where the template means them to lie, in the shape of the film that each shows.
namespace Deduva {

/// The lines that the template would have, were its canvas shown as tall as the menu: its text is drawn
/// that much smaller than on a canvas of the menu's own lines.
std::int32_t TemplateLines(const MenuCore::MenuEditor& menu, const ImportedStreams& layers);

/// Every layer of the template lies on the menu as its canvas does: scaled with it to the frame, and for a
/// canvas of another shape, between the bands of its background.
void ScaleToFrame(const MenuCore::MenuEditor& menu, const ImportedStreams& layers);

/// A page link that the template draws as a picture alone has a shape where a highlight shows only where
/// its overlay draws one. Without an overlay, a link's shape is its whole picture.
void ShapePageLinks(const MenuCore::MenuEditor& menu);

/// Each title and chapter button shows the picture that it leads to, where the template means it to lie, and
/// over the slot's own picture.
void ShowThumbnails(const MenuCore::MenuEditor& menu);

/// Each title and chapter button's picture keeps the shape of the film that it shows, which need not be the
/// menu's: the largest rectangle of that shape, centred where the template means the picture to lie. A 4:3
/// film on a 16:9 menu has room left at its sides, a 16:9 film on a 4:3 menu above and below.
void ShapeThumbnails(const ZREditor& project);

/// The whole of a menu, in fractions of it.
inline constexpr PiDRect kWholeFrame{0.0, 0.0, 1.0, 1.0};

/// The part of the frame, in fractions of the menu, that the menu's template draws its picture in: between
/// the bands for a canvas of another shape, else the whole frame.
PiDRect PictureArea(const MenuCore::MenuEditor& menu);

/// Whether the session's stream is shown at 16:9.
bool IsWideStream(const ZREditor& project, const std::string& session, std::uint32_t stream_id);

}  // namespace Deduva
