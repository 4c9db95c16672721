#include "authoring/import_file.h"

#include "decoders/av_decoders.h"
#include "decoders/decoders_maker.h"
#include "macros/import/import_source_file.h"
#include "sessions/source_media_importer.h"

namespace authoring {

std::vector<SFEditor> ImportFile(const ZREditor& project, const FileSpec& file, const Tickler& tickler) {
    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    const SourceMediaImporter importer(*decoders);
    return ImportSourceFile(project, file, {}, importer, tickler, kNoCompanions);
}

}  // namespace authoring
