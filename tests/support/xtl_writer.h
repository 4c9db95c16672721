#pragma once

#include <string>
#include <vector>

// Timeline files ("xtl") for tests: groups of one track of cuts.
namespace test {

struct XtlClip {
    std::string source;
    double start = 0.0;
    double stop = 0.0;
    double mediaStart = 0.0;
};

struct XtlGroup {
    bool video = true;
    int width = 320;
    int height = 240;
    double frameRate = 25.0;
    int sampleRate = 48000;
    std::vector<XtlClip> clips;
};

/// The document of a timeline of these groups, each with its one track.
std::string XtlDocument(const std::vector<XtlGroup>& groups);

}  // namespace test
