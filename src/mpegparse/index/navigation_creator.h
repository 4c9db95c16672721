#pragma once

#include <cstdint>

class CMPEGFileParser;
class CNavigationProcessing;

/// Walks a video stream up to its first sequence end code, and hands the headers to a writer.
///
/// Both operations stop after `count` start codes, and answer 0 or the code of what went wrong; the writer
/// keeps what it got until then. An answer other than 0 from the reader's progress callback ends the walk
/// with it.
class CNavigationCreator {
public:
    static constexpr std::int32_t kToTheEnd = -1;

    CNavigationCreator(CMPEGFileParser& reader, CNavigationProcessing& writer)
        : reader_(reader), writer_(writer) {}

    /// From the first sequence header.
    std::int32_t Create(std::int32_t count = kToTheEnd);
    /// From where the reader stands.
    std::int32_t Scan(std::int32_t count);

private:
    /// False when the walk is over.
    bool TakeNextStartCode();

    CMPEGFileParser& reader_;
    CNavigationProcessing& writer_;
};
