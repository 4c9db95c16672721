/*
 * Runs the import on a file and gathers, for each source file entry it answers, the palette
 * entries found under that entry's name, in that order. A still is first written to disk, then
 * imported by the same path.
 */
#include "support/menu_assets.h"

#include "decoders/win_decoders.h"
#include "macros/import/import_source_file.h"
#include "macros/import/media_palette.h"
#include "model/project/root/zr_editor.h"
#include "pixmap/win_pixmap.h"
#include "sessions/source_media_importer.h"

namespace test {

std::vector<PaletteEntryEditor> ImportMenuAssets(const ZREditor& project, const std::string& path) {
    CWinDecoders decoders;
    std::vector<PaletteEntryEditor> assets;
    for (const SFEditor& entry :
         ImportSourceFile(project, FileSpec(path), {}, SourceMediaImporter(decoders), {}, kNoCompanions)) {
        for (const PaletteEntryEditor& stream : FindPaletteEntries(project, entry.Name()))
            assets.push_back(stream);
    }
    return assets;
}

std::vector<PaletteEntryEditor> ImportBlackStill(const ZREditor& project, const std::string& path) {
    // Nothing is painted before the write: the picture is the pixmap as constructed.
    WinPIPixmap(720, 480, 24).WritePIPixmap(FileSpec(path));
    return ImportMenuAssets(project, path);
}

}  // namespace test
