#pragma once

#include <list>
#include <optional>

#include "core/errors/qk_x.h"
#include "core/util/tickler.h"
#include "sessions/estreams/dvd_stream.h"
#include "sessions/media_prober.h"
#include "sessions/param_violations.h"

class DVDSession;
class SFEditor;

/// Imports any file by trying the engine's own readers and the platform decoders, in an order that depends on
/// its extension, until one accepts it.
class SourceMediaImporter {
public:
    struct Result {
        std::int32_t status = 0;         ///< `msg::kUnsupportedMediaCode` when no reader accepted the file.
        std::uint32_t first_stream = 0;  ///< The index in the session of the first new stream.
        std::list<DVDStream> streams;
        /// Why a reader that knows the format refused this file, when it did: a frame or sampling rate, a
        /// sample size or the like that the engine does not take.
        std::optional<QK_X> refusal;
    };

    enum class Verdict : std::int32_t { HasUnflaggedViolation = 1, Acceptable = 3 };

    explicit SourceMediaImporter(MediaProber& decoders) : decoders_(decoders) {}
    virtual ~SourceMediaImporter() = default;

    /// Whether the platform decoders take the file for a picture.
    static bool IsStillImageExtension(const FileSpec& file);
    /// Whether the file is an MPEG transport stream, by its content: of 188-byte packets, or of 192.
    static bool IsTransportStream(const FileSpec& file);

    /// Unless `session_file` is empty, a session with streams that the engine has read itself is saved there.
    /// Throws when cancelled, for a WAV file that is cut short, and when the session cannot be loaded or
    /// saved.
    Result Import(const FileSpec& file, const FileSpec& session_file, const DVDSession& session,
                  const Tickler& tickler = {}) const;
    /// Into the session of a project's entry. That is closed again, so the result has no streams.
    Result Import(const FileSpec& file, const FileSpec& session_file, const SFEditor& entry,
                  const Tickler& tickler = {}) const;

    /// Sums up the violations of several streams.
    virtual Verdict Judge(const std::list<SourceMedia::ParamViolationSet>& streams) const;

protected:
    virtual void OnNotAccepted(const FileSpec& /*file*/) const {}

private:
    MediaProber& decoders_;
};
