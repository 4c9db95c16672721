#include "authoring/import_file.h"

#include "decoders/win_decoders.h"
#include "macros/import/import_source_file.h"
#include "sessions/source_media_importer.h"

namespace authoring {

std::vector<SFEditor> ImportFile(const ZREditor& project, const FileSpec& file, const Tickler& tickler) {
    CWinDecoders decoders;
    const SourceMediaImporter importer(decoders);
    return ImportSourceFile(project, file, {}, importer, tickler, kNoCompanions);
}

}  // namespace authoring
