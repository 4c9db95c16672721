#pragma once

#include <cstdint>

class CTrackESAccessor;
class CVNode;
struct CStreamParamAudio;
struct CStreamParamVideo;
struct DomainInfo;

// A domain has one set of video attributes, and one of audio attributes for each stream number. A stream
// that does not fit is a `pgc_error` at the start of `vob`.

void RecordVideoAttributes(const CVNode& vob, const CStreamParamVideo& video, DomainInfo& info);
void CheckVideoAttributes(const CStreamParamVideo& video, const CVNode& vob, const DomainInfo& info);

/// Records the first stream of its number, and checks a later one: only its coding, unless that is LPCM.
/// When `tolerant`, a sampling rate that no disc has counts as 44.1 kHz.
void RecordAudioAttributes(std::uint32_t stream_number, const CStreamParamAudio& audio, DomainInfo& info,
                           const CVNode& vob, bool tolerant);
void RecordAudioAttributes(const CTrackESAccessor& track, DomainInfo& info, const CVNode& vob, bool tolerant);

/// Records the attributes of a VOB that the access-unit passes do not read in its domain. Those of the
/// video replace what was there.
void RecordStreamAttributes(CVNode& vob, bool tolerant);
