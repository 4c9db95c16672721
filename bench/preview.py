#!/usr/bin/env python3
"""Times `deduva play` of a 10-minute PAL title against ffmpeg's decoding of the VOB of its disc.

The preview decodes the pictures through FFmpeg's libraries as ffmpeg does, so the two should cost about the
same: the preview may take at most half as long again.
"""

import argparse
import shutil
import subprocess
import sys
import time
from pathlib import Path

LIMIT = 1.5
SECONDS = 600


def run(command, folder):
    start = time.perf_counter()
    subprocess.run(command, cwd=folder, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("deduva")
    parser.add_argument("media", type=Path)
    args = parser.parse_args()

    folder = args.media / "preview"
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    subprocess.run(
        ["ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", f"testsrc=size=720x576:rate=25:duration={SECONDS}",
         "-f", "lavfi", "-i", f"sine=frequency=440:sample_rate=48000:duration={SECONDS}",
         "-target", "pal-dvd", "-aspect", "4:3", "film.mpg"],
        cwd=folder, check=True)
    subprocess.run([args.deduva, "add", "film.zr", "film.mpg"], cwd=folder, stdout=subprocess.DEVNULL, check=True)
    subprocess.run([args.deduva, "build", "film.zr", "-o", "film.iso"], cwd=folder, stdout=subprocess.DEVNULL,
                   check=True)
    subprocess.run(["7z", "x", "-odisc", "film.iso", "VIDEO_TS/VTS_01_1.VOB"], cwd=folder,
                   stdout=subprocess.DEVNULL, check=True)

    preview = run([args.deduva, "play", "film.zr", "--until", "10:00"], folder)
    decode = run(["ffmpeg", "-nostdin", "-v", "error", "-i", "disc/VIDEO_TS/VTS_01_1.VOB", "-pix_fmt", "bgra",
                  "-f", "null", "-"], folder)
    ratio = preview / decode
    print(f"play {preview:.2f} s, ffmpeg {decode:.2f} s: {ratio:.2f} x (at most {LIMIT})")
    shutil.rmtree(folder)
    if ratio > LIMIT:
        sys.exit(f"The preview takes {ratio:.2f} times as long as ffmpeg")


if __name__ == "__main__":
    main()
