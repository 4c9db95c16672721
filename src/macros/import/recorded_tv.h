#pragma once

#include <vector>

#include "macros/import/import_source_file.h"

/// Imports a recording of television, which cannot go onto a disc as it is: its picture and its sound
/// tracks are taken out once, as they are, into an MPEG video file and a sound file for each track beside the
/// project's other made video (or in `output_folder`, when that exists), and those are imported into one
/// session. From a transport stream's first sound track that a disc does not take as it is, the decoders read
/// its sound into an entry of its own, to be encoded again beside the pictures and the tracks kept. Answers
/// the pictures' streams first. A recording imported before is only found again, where its entries are those
/// that this import makes. A failure or a cancel leaves none of the files it made.
std::vector<ImportedStreams> ImportRecordedTV(const ZREditor& project, const FileSpec& source,
                                              const FileSpec& output_folder,
                                              const SourceMediaImporter& importer, const Tickler& tickler);

/// A recording that is taken apart on import: a recorded-TV file whose pictures are MPEG, or an MPEG
/// transport stream of one MPEG video, with sound. Import reads the others through the decoders, as they
/// stand.
bool IsRecordedTV(const FileSpec& file);

/// The files and folders that importing the recording into the project makes, when their plain names are
/// free, from the outermost folder in. Making none of them, it tells a host what to clear away when its own
/// work fails after the import.
std::vector<FileSpec> RecordedTVFiles(const ZREditor& project, const FileSpec& source);
