// An AVI or WAV file, of which the facts that editing applications leave in its chunks are read.

#include "decoders/riff/rts_impl.h"
#include "fuzz/harness.h"
#include "storage/rtstream/span_rt_stream.h"

void fuzz::Run(Input input) {
    RTSImpl scanner(std::make_shared<span_rt_stream>(input));
    std::string text;
    double offset = 0.0;
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 0;
    Attempt([&] {
        scanner.GetFirstTimecode(text, offset);
        scanner.GetCreatorAtom(text);
        Require(!scanner.GetPixelAspectRatio(numerator, denominator) || denominator != 0,
                "an aspect ratio has a denominator");
    });
}
