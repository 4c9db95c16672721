#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "macros/import/session_entries.h"

class SourceMediaImporter;
class Tickler;

// Importing media into a project. A file that its session has already is not read again. A file that cannot
// be imported is a `FileError`, and neither that nor a cancel leaves an entry or a session file behind for
// it. `session_folder` may be empty; see `LocateSessionFile`.

/// The extensions of the files with the same base name that are imported along with a file. No value means
/// all such files.
using CompanionExtensions = std::optional<std::set<std::string>>;

inline const CompanionExtensions kNoCompanions = std::set<std::string>();

/// Imports a file and its companions, and lists their streams in the media palette. Answers the entries that
/// hold them.
std::vector<SFEditor> ImportSourceFile(const ZREditor& project, const FileSpec& file,
                                       const FileSpec& session_folder, const SourceMediaImporter& importer,
                                       const Tickler& tickler, const CompanionExtensions& extensions);

/// Where imported streams are, by their indexes in the entry's session.
struct ImportedStreams {
    SFEditor entry;
    std::uint32_t first_index = 0;
    std::optional<std::uint32_t>
        main_index{};  ///< The first of the file that was named; none for a session file.
};

/// Imports a file and those of its companions that can be imported. A session file is only added to the
/// project.
ImportedStreams ImportWithCompanions(const ZREditor& project, const FileSpec& file,
                                     const FileSpec& session_folder, const SourceMediaImporter& importer,
                                     const Tickler& tickler, const CompanionExtensions& extensions);

/// Imports the one file into the session of `session_file`, beside what that holds already.
ImportedStreams ImportMediaIntoSession(const ZREditor& project, const FileSpec& media,
                                       const FileSpec& session_file, const SourceMediaImporter& importer,
                                       const Tickler& tickler);

/// Imports the one file.
ImportedStreams ImportMediaIntoSF(const ZREditor& project, const FileSpec& media,
                                  const FileSpec& session_folder, const SourceMediaImporter& importer,
                                  const Tickler& tickler);
