#!/usr/bin/env python3
"""Times `deduva build --archive` of the 1 GB program stream against ffmpeg's remux of it, beside the build
without the copy of the project and `add` of the same bytes.

The copy's map reads every VOB byte once more, so the archive costs a second pass over the title.
"""

import os
import statistics
import sys

import inputs
from speed import FILM, TITLES, YARDSTICKS, Workbench

# What each figure is, the numerator's run, and the range that it must fall in.
FIGURES = [
    ("build --archive / remux", "build --archive", (None, 1.3)),
    ("build / remux", "build", (0.69, 0.90)),
    ("add / remux", "add", (0.28, 0.33)),
]


def run_round(deduva, media, number):
    files = TITLES[FILM]
    with Workbench(media, files) as bench:
        yield "remux", bench.run(YARDSTICKS["remux"].split(), "output")
    with Workbench(media, files) as bench:
        yield "add", bench.run([deduva, "add", "film.zr", *files], "film.zr")
        # Each goes first in every other round, so that neither pays for what the other left to the disk.
        builds = [("build", []), ("build --archive", ["--archive"])]
        for name, options in builds if number % 2 else reversed(builds):
            yield name, bench.run([deduva, "build", "film.zr", "-o", "film.iso", *options], "film.iso")
            os.remove(bench.folder / "film.iso")


def main():
    arguments = inputs.parse_arguments(__doc__)

    inputs.make(arguments.media, {"clip.mpg", "film.mpg"})
    os.sync()
    deduva = arguments.deduva.resolve()
    seconds = {}
    for number in range(1, arguments.rounds + 1):
        print(f"Round {number} of {arguments.rounds}, at a load of {os.getloadavg()[0]:.1f}", flush=True)
        for name, cost in run_round(deduva, arguments.media, number):
            seconds.setdefault(name, []).append(cost.seconds)

    print(f"\n{'':24}{'median s':>10}{'least':>8}{'most':>8}")
    for name, runs in seconds.items():
        print(f"{name:24}{statistics.median(runs):10.2f}{min(runs):8.2f}{max(runs):8.2f}")
    print()
    all_hold = True
    remux = statistics.median(seconds["remux"])
    for name, run, (low, high) in FIGURES:
        value = statistics.median(seconds[run]) / remux
        # Only the upper bound is a limit: a faster run is no fault.
        holds = value <= high
        expected = f"{high}" if low is None else f"{low} to {high}"
        verdict = "OVER" if not holds else "below" if low is not None and value < low else "within"
        print(f"{name:30}{value:8.3f}  {verdict} {expected}")
        all_hold &= holds
    return 0 if all_hold else 1


if __name__ == "__main__":
    sys.exit(main())
