#pragma once

#include <cstdint>

class PGCEditor;
class SegmentEditor;
class TrackEditor;
class ZREditor;

// How many of the disc's rules the motion video breaks. Other streams, and those without media, count 0.

std::uint32_t CountSegmentParamViolations(const ZREditor& root, const SegmentEditor& segment);
std::uint32_t CountTrackParamViolations(const ZREditor& root, const TrackEditor& track);
std::uint32_t CountPGCParamViolations(const ZREditor& root, const PGCEditor& pgc);
