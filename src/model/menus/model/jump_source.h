#pragma once

#include <cstdint>
#include <string>

#include "model/project/navigation/command_editor.h"

class ZREditor;

/// The picture that a button's first jump leads to: the stream of the destination's first video track that
/// plays at the entry point's time plus `start` seconds, and the time in that stream. Leaves `sf_name` empty
/// when the jump leads nowhere that plays video.
void ResolveJumpSource(const ZREditor& root, const CommandArray& commands, double start, std::string& sf_name,
                       std::uint32_t& stream_id, double& stream_time);

/// Where that segment ends in its stream; 0 when there is none.
double ResolveJumpSourceEnd(const ZREditor& root, const CommandArray& commands);
