#pragma once

#include <cstdint>
#include <string>

#include "render/compositor/menu_picture.h"
#include "storage/files/file_spec.h"

namespace authoring {

class Project;

/// What a picture of a menu shows.
using MenuLayers = DidedCompositor::MenuLayers;

struct PictureSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

/// Draws the menu of `project` whose program chain, or session-file entry, is named `menu` into the BMP file
/// `output`, and answers the picture's size. A built menu is shown as a player shows it; the authoring view's
/// highlights, and a menu not built yet, are drawn from the menu's layers. An existing `output` is replaced
/// whole, and only with `replace`; one that the project is made from never is. Changes no project file.
PictureSize WriteMenuPicture(const Project& project, const std::string& menu, const MenuLayers& layers,
                             const FileSpec& output, bool replace);

}  // namespace authoring
