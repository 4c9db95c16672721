#!/usr/bin/env python3
"""Prints src/codecs/layer2/prototype_filter.h.

No formula gives the low-pass filter behind MPEG audio's filter bank, but every decoder plays it: a single
sample in subband k decodes to 32 p[n] cos((2k + 1)(n + 16) pi / 64). This solves that for p with ffmpeg.
"""

import array
import math
import subprocess
import sys
import textwrap

TAPS = 512
UNIT = 2**-21
PROBED_SUBBANDS = range(11)

HEADER = 0xFFFDA4C0  # Layer II without CRC, 192 kbit/s, 48 kHz, one channel.
FRAME_BITS = 576 * 8
FRAME_SAMPLES = 1152
ALLOCATION_WIDTHS = 11 * [4] + 12 * [3] + 4 * [2]
FINEST_ALLOCATION, STEPS = 15, 65535
ONE_SCALE_FACTOR, SCALE_OF_ONE = 2, 3
SILENT, LOUDEST = STEPS // 2, STEPS - 1
AMPLITUDE = 2 * (LOUDEST - SILENT) / STEPS

TEMPLATE = """\
#pragma once

#include <cstdint>

// Printed by tools/measure_layer2_window.py.
namespace layer2 {{

inline constexpr double kPrototypeUnit = 0x1p-21;

/// Taps 0 to 256 of the low-pass filter behind the analysis window (ISO/IEC 11172-3, table C.1), which is
/// symmetric about the last of them.
// clang-format off
inline constexpr std::int32_t kPrototypeFilter[] = {{
{taps}
}};
// clang-format on

}}  // namespace layer2"""


def impulse_frame(subband):
    fields = [(HEADER, 32)]
    fields += [(FINEST_ALLOCATION * (k == subband), width) for k, width in enumerate(ALLOCATION_WIDTHS)]
    fields += [(ONE_SCALE_FACTOR, 2), (SCALE_OF_ONE, 6), (LOUDEST, 16)] + 35 * [(SILENT, 16)]
    bits = "".join(f"{value:0{width}b}" for value, width in fields)
    return int(bits.ljust(FRAME_BITS, "0"), 2).to_bytes(FRAME_BITS // 8, "big")


def decode(stream):
    command = "ffmpeg -v error -f mp3 -c:a mp2float -i - -f f32le -".split()
    return array.array("f", subprocess.run(command, input=stream, stdout=subprocess.PIPE, check=True).stdout)


def solve_tap(samples, n):
    """The least-squares fit over the probed subbands, in units."""
    if n % 64 == 16:  # Every cosine is 0 here.
        n = TAPS - n
    gains = [AMPLITUDE * 32 * math.cos((2 * k + 1) * (n + 16) * math.pi / 64) for k in PROBED_SUBBANDS]
    heard = [samples[k * FRAME_SAMPLES + n] for k in PROBED_SUBBANDS]
    return sum(g * h for g, h in zip(gains, heard)) / sum(g * g for g in gains) / UNIT


def main():
    samples = decode(b"".join(impulse_frame(k) for k in PROBED_SUBBANDS))
    taps = [solve_tap(samples, n) for n in range(TAPS // 2 + 1)]
    if any(abs(tap - round(tap)) > 0.1 for tap in taps):
        sys.exit("The measured taps are not whole numbers of units.")
    text = " ".join(f"{round(tap)}," for tap in taps)
    print(TEMPLATE.format(taps=textwrap.fill(text, 110, initial_indent="    ", subsequent_indent="    ")))


if __name__ == "__main__":
    main()
