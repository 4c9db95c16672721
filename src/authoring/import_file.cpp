/*
 * Runs the engine's import of one file, with decoders made for that call alone. `ImportLayers`
 * puts a `LayeredPictures` before those decoders and, when the import throws, asks it whether it
 * refused the file, so that its reason replaces the import's.
 */
#include "authoring/import_file.h"

#include "authoring/failure.h"
#include "decoders/av_decoders.h"
#include "decoders/decoders_maker.h"
#include "decoders/front/layered_pictures.h"
#include "macros/import/import_source_file.h"
#include "sessions/source_media_importer.h"

namespace authoring {

std::vector<SFEditor> ImportFile(const ZREditor& project, const FileSpec& file, const Tickler& tickler) {
    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    const SourceMediaImporter importer(*decoders);
    return ImportSourceFile(project, file, {}, importer, tickler, kNoCompanions);
}

std::vector<SFEditor> ImportLayers(const ZREditor& project, const FileSpec& file, const Tickler& tickler) {
    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    // Lives outside the `try`, because the handler reads the refusal that the import left in it.
    LayeredPictures layers(*decoders);
    const SourceMediaImporter importer(layers);
    try {
        return ImportSourceFile(project, file, {}, importer, tickler, kNoCompanions);
    } catch (const std::exception& error) {
        // The import tells of the readers that it tried after; the layers' refusal says what is wrong.
        if (layers.Refusal().empty() || IsCancellation(error)) throw;
        throw Failure(file, layers.Refusal());
    }
}

}  // namespace authoring
