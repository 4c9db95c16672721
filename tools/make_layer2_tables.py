#!/usr/bin/env python3
"""Writes the table files that the Layer II encoder reads at run time. See docs/layer2-tables.md."""

import argparse
import math
from pathlib import Path

# The quantisers of ISO/IEC 11172-3, by their steps. A quantiser's class is its place in this list.
CLASSES = [3, 5, 7, 9] + [2**bits - 1 for bits in range(4, 17)]
GROUPED = {3, 5, 9}


def up_to(most, without=()):
    return [steps for steps in CLASSES if steps <= most and steps not in without]


def high_rate_table(limit):
    return (
        3 * [up_to(65535, without=(5, 9))]
        + 8 * [up_to(8191) + [65535]]
        + 12 * [up_to(31) + [65535]]
        + (limit - 23) * [up_to(5) + [65535]]
    )


def low_rate_table(limit):
    return 2 * [up_to(32767, without=(7,))] + (limit - 2) * [up_to(127, without=(7,))]


# Tables B.2a to B.2d: for each subband, the steps that the allocation codes from 1 upward stand for.
ALLOCATION_TABLES = [high_rate_table(27), high_rate_table(30), low_rate_table(8), low_rate_table(12)]

SAMPLE_RATES = [32000, 44100, 48000]
FFT_SIZE = 1024
# The energy of a sine of half the least significant bit under the model's window, which counts as 0 dB.
QUIETEST_ENERGY = 16384
LOUDEST_ENERGY = 60802371420160


def allocation_lines(table):
    yield f"{len(table)}"
    for subband, choices in enumerate(table):
        yield f"{subband} 0 0 {len(choices).bit_length()} 0 0"
        for code, steps in enumerate(choices, start=1):
            values, words = (steps**3, 1) if steps in GROUPED else (steps, 3)
            yield f"{subband} {code} {steps} {values.bit_length()} {words} {CLASSES.index(steps)}"


def threshold_in_quiet(khz):
    """Terhardt's approximation, in dB."""
    return 3.64 * khz**-0.8 - 6.5 * math.exp(-0.6 * (khz - 3.3) ** 2) + 0.001 * khz**4


def threshold_lines(number, sample_rate):
    yield f"table {number}"
    for line in range(FFT_SIZE // 2 + 1):
        # The curve has no value at 0 Hz.
        decibels = threshold_in_quiet(max(line, 1) * sample_rate / FFT_SIZE / 1000)
        yield f"{min(QUIETEST_ENERGY * 10 ** (decibels / 10), LOUDEST_ENERGY):.2f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder", type=Path)
    folder = parser.parse_args().folder

    files = {f"alloc_{n}": allocation_lines(table) for n, table in enumerate(ALLOCATION_TABLES)}
    files |= {f"absthr_{n}": threshold_lines(n, rate) for n, rate in enumerate(SAMPLE_RATES)}
    folder.mkdir(parents=True, exist_ok=True)
    for name, lines in files.items():
        (folder / name).write_text("".join(line + "\n" for line in lines))


if __name__ == "__main__":
    main()
