#pragma once

#include <list>

#include "sessions/estreams/dvd_stream.h"

class DVDSession;
class Tickler;

namespace ZREditorMacros {

/// Adds the streams of a file to a session, indexes them, and saves the session if it has a file. Answers the
/// new streams. To import into a project, see `ImportSourceFile`.
std::list<DVDStream> Import(const DVDSession& session, const FileSpec& file,
                            Stream::eStreamFileType file_type, Stream::eStreamClassType class_type,
                            const Tickler& tickler);

}  // namespace ZREditorMacros
