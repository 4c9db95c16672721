#pragma once

#include "model/project/pgc/pgc_editor.h"

class PIPixmap;
#include "core/util/tickler.h"

/// What chapter menus ask of the project beside their pages: the thumbnails of chapter buttons, the kind of
/// project, and the menu that the remote control's Title key leads to.
namespace Deduva {

/// Gives the chapter buttons from `first_button` on, which lead to `movie`, a bright picture near their
/// chapter's start, unless the user chose its position. `already_first` is as for `LocateButton`. A cancel
/// of `tickler` throws `CancelException` before the next picture is looked for; those found stay.
void UpdateChapterThumbnails(const PGCEditor& menu, const PGCEditor& movie, std::uint32_t first_button,
                             bool already_first, const Tickler& tickler = {});
/// Hands the menu compositor a copy of the picture as the button's thumbnail. Nothing without such a button.
void SetMenuItemThumbnail(const PGCEditor& menu, std::uint32_t button, const PIPixmap& picture);

bool IsVCDProject(const ZREditor& project);
bool IsSVCDProject(const ZREditor& project);
bool IsVCDOrSVCDProject(const ZREditor& project);

/// The program chain of the Title key's first jump; invalid when it has none.
PGCEditor GetTitleKeyDestination(const ZREditor& project);

}  // namespace Deduva
