/*
 * Gives the stream tests a scratch session to import media into, and the means to read a stream
 * back and judge it. A test may write a file with Put, imports it by path, and gets a DVDStream
 * for ReadBytes or ReadThrough. Probe supplies ffprobe's view of the same file, and FailsNaming
 * checks errors for both their code and the file they name.
 */
#pragma once

#include <sstream>

#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "sessions/dvd_session.h"
#include "support/bytes.h"
#include "support/edited_tree.h"
#include "support/errors.h"
#include "support/media.h"
#include "support/shell.h"

namespace test {

/// A session in a folder of its own, to import into.
class StreamTest : public testing::Test {
protected:
    using FileType = Stream::eStreamFileType;

    std::string Put(const std::string& name, std::span<const std::uint8_t> contents) const {
        WriteFile(folder_ / name, contents);
        return folder_ / name;
    }

    // Returns the first stream of the import, which must therefore yield at least one.
    DVDStream ImportFile(const std::string& path, Stream::eStreamClassType type) const {
        return session_.Import(FileSpec(path), FileType::Elementary, type).front();
    }

    /// The stream of that class in a multiplex.
    DVDStream ImportMapped(const std::string& path, Stream::eStreamClassType type) const {
        for (const DVDStream& stream : session_.Import(FileSpec(path), FileType::MPEGMap, type)) {
            if (stream.ClassType() == type) return stream;
        }
        // Throwing ends the test here, before it can go on with a stream of the wrong class.
        throw std::runtime_error("no such stream in " + path);
    }

    Stream::StreamFileEditor FileOf(const DVDStream& stream) const {
        return session_.GetSessionFile().GetStreamByID(stream.ID());
    }

    // Members are built in this order and destroyed in reverse, so the session goes before the
    // tree and the folder it was built on. Keep it last.
    CapturedDiagnostics quiet_;
    TempDir folder_;
    EditedTree<Stream::SessionFileEditor> tree_;
    DVDSession session_{*tree_, FileSpec(folder_ / "project.zr")};
};

// `position` counts from the unit the stream stands on, so the result depends on an earlier
// LocateAU.
inline Bytes ReadBytes(const DVDStream& stream, std::uint64_t position, std::size_t count) {
    Bytes bytes(count);
    stream.Read(bytes, position);
    return bytes;
}

/// As a multiplexer does: from the first unit on, in pieces of about a pack.
inline Bytes ReadThrough(const DVDStream& stream, std::size_t piece = 2013) {
    // Makes position 0 the start of the first unit, wherever the stream stood before.
    stream.LocateAU(0);
    Bytes bytes(stream.Size(false));
    // The default piece does not line up with frames: with 768-byte frames the first one ends 477
    // bytes into the third. The last piece is cut to what remains.
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        stream.Read(std::span(bytes).subspan(at, std::min(piece, bytes.size() - at)), at);
    return bytes;
}

/// One row of fields for each packet or frame that ffprobe lists.
inline std::vector<std::vector<std::string>> Probe(const std::string& path, const std::string& entries) {
    std::istringstream lines(
        OutputOf("ffprobe -v error -of csv=p=0 -show_entries " + entries + " " + Quoted(path)));
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        rows.emplace_back();
        for (std::string field; std::getline(fields, field, ',');) rows.back().push_back(field);
    }
    return rows;
}

/// Whether `action` throws an error with `code` that mentions `name`.
template <class Action>
testing::AssertionResult FailsNaming(const std::string& name, std::int32_t code, Action action) {
    try {
        action();
    } catch (const QK_X& error) {
        // The name may stand in either text, so both are searched as one.
        const std::string text = error.what() + (" " + error.GetAdditionalEnglishText());
        // The right code without the name, or the name with another code, counts as a failure and
        // is reported. Exceptions of other types pass through.
        if (error.GetValue() == code && text.find(name) != std::string::npos)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << error.GetValue() << " " << text;
    }
    return testing::AssertionFailure() << "nothing was thrown";
}

}  // namespace test
