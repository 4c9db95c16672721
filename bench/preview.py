#!/usr/bin/env python3
"""Times `deduva play`: a 10-minute PAL title against ffmpeg's decoding of the VOB of its disc to nothing
(`-f null`), the load of a project of 99 titles of 99 chapters, and 10 minutes of a held still menu.

The preview decodes the pictures through FFmpeg's libraries as ffmpeg does, and converts only the pictures that
it shows, so that playback which draws nothing should take no longer than ffmpeg. Both are pinned to the same
processors and run one after the other in each round. A load copies and plans the project and reads no media;
a still menu that waits for its viewer costs next to nothing.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
from pathlib import Path

from timing import megabytes, pinned, timed

LIMIT = 1.0
SECONDS = 600
MOST = 99  # Titles of a disc, and chapters of a title.
LOAD_SECONDS = 1.0
LOAD_MEGABYTES = 100
STILL_SECONDS = 2.0


def run(command, folder):
    """The seconds that the command takes, and its peak resident megabytes."""
    seconds, usage = timed(command, folder)
    return seconds, megabytes(usage)


def make_film(folder, seconds, name="film.mpg"):
    subprocess.run(
        ["ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", f"testsrc=size=720x576:rate=25:duration={seconds}",
         "-f", "lavfi", "-i", f"sine=frequency=440:sample_rate=48000:duration={seconds}",
         "-target", "pal-dvd", "-aspect", "4:3", name],
        cwd=folder, check=True)


def quiet(command, folder):
    subprocess.run(command, cwd=folder, stdout=subprocess.DEVNULL, check=True)


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


def time_playback(deduva, folder, processors, rounds, seconds, summary):
    make_film(folder, seconds)
    quiet([deduva, "add", "film.zr", "film.mpg"], folder)
    quiet([deduva, "build", "film.zr", "-o", "film.iso"], folder)
    quiet(["7z", "x", "-odisc", "film.iso", "VIDEO_TS/VTS_01_1.VOB"], folder)
    # Both run once in every round, so that whatever else the machine does falls on both alike.
    previews, decodes = [], []
    for _ in range(rounds):
        previews.append(run(pinned([deduva, "play", "film.zr", "--until", str(seconds)], processors), folder)[0])
        decodes.append(run(pinned(["ffmpeg", "-nostdin", "-v", "error", "-i", "disc/VIDEO_TS/VTS_01_1.VOB",
                                   "-f", "null", "-"], processors), folder)[0])
    preview, decode = statistics.median(previews), statistics.median(decodes)
    ratio = preview / decode
    line = (f"play of a {seconds / 60:g}-minute PAL title: {preview:.2f} s, ffmpeg -f null {decode:.2f} s, "
            f"{ratio:.2f} x (medians of {rounds}, pinned to processors {processors}, at a load of "
            f"{os.getloadavg()[0]:.1f}) {'within' if ratio <= LIMIT else 'OVER'} {LIMIT}")
    print(line)
    if summary:
        with open(summary, "a", encoding="utf-8") as lines:
            lines.write(line + "\n")
    return [] if ratio <= LIMIT else [f"The preview takes {ratio:.2f} times as long as ffmpeg"]


def time_load(deduva, folder):
    # One group of pictures to a chapter.
    make_film(folder, MOST * 0.6)
    chapters = ",".join(f"{0.6 * n:.1f}" for n in range(1, MOST))
    for _ in range(MOST):
        quiet([deduva, "add", "film.zr", "film.mpg", "--chapters", chapters], folder)
    seconds, megabytes = run([deduva, "play", "film.zr", "--until", "0"], folder)
    print(f"load of {MOST} titles of {MOST} chapters {seconds:.2f} s (at most {LOAD_SECONDS}), "
          f"{megabytes:.0f} MB (at most {LOAD_MEGABYTES})")
    failures = []
    if seconds > LOAD_SECONDS:
        failures.append(f"The load takes {seconds:.2f} s")
    if megabytes > LOAD_MEGABYTES:
        failures.append(f"The load takes {megabytes:.0f} MB")
    return failures


def time_still(deduva, folder):
    make_film(folder, 2)
    quiet([deduva, "add", "film.zr", "film.mpg"], folder)
    quiet([deduva, "menu", "film.zr"], folder)
    seconds, _ = run([deduva, "play", "film.zr", "--until", "10:00"], folder)
    print(f"10 minutes of a still menu {seconds:.2f} s (at most {STILL_SECONDS})")
    return [] if seconds <= STILL_SECONDS else [f"A held still menu takes {seconds:.2f} s"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("deduva")
    parser.add_argument("media", type=Path)
    parser.add_argument("--processors", default="0-2", help="the processors both sides are pinned to")
    parser.add_argument("--rounds", type=int, default=10, help="the pairs of runs that the playback is timed in")
    parser.add_argument("--playback-only", action="store_true", help="times the playback alone")
    parser.add_argument("--seconds", type=int, default=SECONDS, help="the length of the title that plays")
    parser.add_argument("--summary", help="a file that the playback's figure is added to")
    args = parser.parse_args()

    deduva = str(Path(args.deduva).resolve())  # The commands run in the folder of their media.
    failures = []
    checks = [lambda folder: time_playback(deduva, folder, args.processors, args.rounds, args.seconds,
                                                   args.summary)]
    if not args.playback_only:
        checks += [lambda folder: time_load(deduva, folder), lambda folder: time_still(deduva, folder)]
    for check in checks:
        folder = fresh(args.media / "preview")
        failures += check(folder)
        shutil.rmtree(folder)
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
