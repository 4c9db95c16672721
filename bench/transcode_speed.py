#!/usr/bin/env python3
"""Times `deduva add` and `deduva build` of films that must be encoded again against ffmpeg's own DVD encode of
them (`ffmpeg -i FILM -target ntsc-dvd`, or `pal-dvd`), and compares the pictures at the same real bit rate.

Both sides are pinned to the same processors and run once in every round, one after the other, so that whatever
else the machine does falls on both alike; each figure is the median of the rounds, as a ratio of ours to ffmpeg's:
the time, the processor time (user and system), and the most memory that a process held. Then ffmpeg encodes each
film again at the video bit rate that our disc really holds, and both are measured in PSNR against the film scaled
by ffmpeg into the disc's frame. The noisy patterns of strong colours are what the encoders find hardest; the two
films (a gently moving picture with grain, one SD that the disc keeps at its own size and one HD) are nearer to
what cameras make.
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
from pathlib import Path
from typing import NamedTuple

from timing import megabytes, pinned, pinned_parser, timed

TIME_LIMIT = 1.1
CPU_LIMIT = 1.5
MEMORY_LIMIT = 1.5


class Source(NamedTuple):
    size: str
    rate: str
    seconds: int
    codec: str
    target: str
    aspect: str = "16:9"
    picture: str = "testsrc2=s={size}:r={rate}:d={seconds},noise=alls=12:allf=t"


# A noisy picture takes up its bit rate with coded data, as a film does, and not with stuffing. A film's grain
# does the same at a level that a camera's sensor leaves.
FILM = "gradients=s={size}:r={rate}:d={seconds}:speed=0.02:n=4:seed=1,format=yuv420p,noise=alls=8:allf=t"
SOURCES = {
    "hd.mp4": Source("1920x1080", "30000/1001", 30, "libx264", "ntsc-dvd"),
    "hd720.mp4": Source("1280x720", "50", 20, "libx264", "pal-dvd"),
    "uhd.mp4": Source("3840x2160", "25", 10, "libx265", "pal-dvd"),
    # Its pixel is the disc's own: the disc keeps every line and column.
    "sd-film.mkv": Source("720x576", "25", 20, "libx264", "pal-dvd", "4:3", FILM + ",setsar=16/15"),
    "hd-film.mp4": Source("1920x1080", "30000/1001", 20, "libx264", "ntsc-dvd", "16:9", FILM),
}


class Cost(NamedTuple):
    seconds: float
    cpu: float
    megabytes: float


def name_of(name: str, seconds: int) -> str:
    return f"{Path(name).stem}-{seconds}s{Path(name).suffix}"


def make(folder: Path, name: str, source: Source, seconds: int):
    """Makes the film unless the folder has it."""
    if (folder / name).exists():
        return
    print(f"Making {name}", flush=True)
    draft = folder / f"draft-{name}"
    subprocess.run(
        ["ffmpeg", "-nostdin", "-v", "error", "-y",
         "-f", "lavfi", "-i", source.picture.format(size=source.size, rate=source.rate, seconds=seconds),
         "-f", "lavfi", "-i", f"sine=f=440:r=48000:d={seconds}", "-ac", "2",
         "-c:v", source.codec, "-preset", "veryfast", "-pix_fmt", "yuv420p",
         *(["-x265-params", "log-level=error"] if source.codec == "libx265" else []),
         "-c:a", "aac", "-shortest", draft.name],
        cwd=folder, check=True)
    draft.rename(folder / name)


def cost(command, folder: Path, processors: str) -> Cost:
    seconds, usage = timed(pinned(command, processors), folder)
    return Cost(seconds, usage.ru_utime + usage.ru_stime, megabytes(usage))


def ours(deduva: Path, name: str, folder: Path, processors: str) -> Cost:
    add = cost([deduva, "add", "film.zr", name], folder, processors)
    build = cost([deduva, "build", "film.zr", "-o", "disc"], folder, processors)
    return Cost(add.seconds + build.seconds, add.cpu + build.cpu, max(add.megabytes, build.megabytes))


# The most that `-target` lets ffmpeg's video take, in kbit/s; a mean rate above it takes the most that a DVD's
# video may.
TARGET_MAX_RATE = 9000
DVD_MAX_VIDEO_RATE = 9800


def ffmpeg_encode(name: str, source: Source, rate: int = 0) -> list:
    """ffmpeg's encode of the film for the source's disc, at its own rate or at `rate` kbit/s."""
    ceiling = TARGET_MAX_RATE if rate <= TARGET_MAX_RATE else DVD_MAX_VIDEO_RATE
    at_rate = ["-b:v", f"{rate}k", "-maxrate:v", f"{ceiling}k"] if rate else []
    return ["ffmpeg", "-nostdin", "-v", "error", "-y", "-i", name, "-target", source.target,
            "-aspect", source.aspect, *at_rate, "out.mpg"]


# Pictures that the PSNR of a film is matched over, to find which of its first pictures shows the source's first:
# a container's sound that starts before its picture, for one, gives a film a picture more at the start.
MATCHED_PICTURES = 25
LARGEST_LEAD = 2


def luma_psnr(folder: Path, film: str, source: str, size: str, lead: int, pictures: int = 0) -> float:
    """The mean luma PSNR of the film, from its picture `lead`, against the source from its first, scaled by
    ffmpeg to the film's size; over `pictures` pictures, or all."""
    width, height = size.split("x")
    cut = f"trim=start_frame={lead}" + (f":end_frame={lead + pictures}" if pictures else "")
    # Over the pictures that both have: the filter would hold the last picture of the shorter against each of
    # the longer's after it.
    result = subprocess.run(
        ["ffmpeg", "-nostdin", "-i", film, "-i", source, "-lavfi",
         f"[0:v]{cut},setsar=1,setpts=PTS-STARTPTS[coded];"
         f"[1:v]scale={width}:{height}:flags=lanczos,setsar=1,setpts=PTS-STARTPTS[wanted];"
         "[coded][wanted]psnr=shortest=1",
         "-f", "null", "-"],
        cwd=folder, capture_output=True, text=True)
    found = re.search(r"PSNR y:([0-9.inf]+)", result.stderr)
    if result.returncode != 0 or not found:
        sys.exit(f"PSNR failed for {film}:\n{result.stderr[-2000:]}")
    return float(found.group(1))


def psnr(folder: Path, film: str, source: str, size: str) -> float:
    """The film's luma PSNR against the source scaled to its size, from the picture that shows the source's
    first."""
    lead = max(range(LARGEST_LEAD + 1),
               key=lambda lead: luma_psnr(folder, film, source, size, lead, MATCHED_PICTURES))
    return luma_psnr(folder, film, source, size, lead)


def stream_rate(folder: Path, film: str, fps: float) -> float:
    """The video stream's bits a second: its bytes over its pictures' length."""
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-i", film, "-map", "0:v", "-c", "copy",
                    "-f", "mpeg2video", "video.m2v"], cwd=folder, check=True)
    frames = int(subprocess.run(
        ["ffprobe", "-v", "error", "-count_packets", "-select_streams", "v", "-show_entries",
         "stream=nb_read_packets", "-of", "default=nw=1:nk=1", "video.m2v"],
        cwd=folder, check=True, capture_output=True, text=True).stdout.strip())
    size = (folder / "video.m2v").stat().st_size
    (folder / "video.m2v").unlink()
    return 8 * size * fps / frames


def main():
    parser = pinned_parser(__doc__)
    parser.add_argument("--seconds", type=int, help="in place of each film's own length, for a quicker look")
    parser.add_argument("--only", nargs="+", choices=sorted(SOURCES), help="some of the films")
    arguments = parser.parse_args()

    deduva = arguments.deduva.resolve()
    media = arguments.media.resolve() / "transcode"
    media.mkdir(parents=True, exist_ok=True)
    chosen = {key: SOURCES[key] for key in (arguments.only or SOURCES)}
    films = {}
    for key, source in chosen.items():
        seconds = arguments.seconds or source.seconds
        films[key] = name_of(key, seconds)
        make(media, films[key], source, seconds)

    costs = {key: ([], []) for key in chosen}
    bench = media / "workbench"
    for number in range(1, arguments.rounds + 1):
        print(f"Round {number} of {arguments.rounds}, at a load of {os.getloadavg()[0]:.1f}", flush=True)
        for key, source in chosen.items():
            shutil.rmtree(bench, ignore_errors=True)
            bench.mkdir()
            os.link(media / films[key], bench / films[key])
            costs[key][0].append(ours(deduva, films[key], bench, arguments.processors))
            costs[key][1].append(cost(ffmpeg_encode(films[key], source), bench, arguments.processors))
            shutil.rmtree(bench)

    print(f"\nPinned to processors {arguments.processors}; medians of {arguments.rounds} rounds, ours / ffmpeg")
    print(f"{'':22}{'time':>14}{'CPU':>16}{'memory MB':>20}{'luma PSNR dB':>16}{'at kbit/s':>11}")
    all_hold = True
    for key, source in chosen.items():
        mine, theirs = costs[key]
        time, cpu, memory = (statistics.median(getattr(c, field) for c in mine) /
                             statistics.median(getattr(c, field) for c in theirs)
                             for field in Cost._fields)
        ours_memory = statistics.median(c.megabytes for c in mine)
        theirs_memory = statistics.median(c.megabytes for c in theirs)
        # ffmpeg codes again at the rate that our disc's video really holds.
        fps = 25.0 if source.target == "pal-dvd" else 30000 / 1001
        shutil.rmtree(bench, ignore_errors=True)
        bench.mkdir()
        os.link(media / films[key], bench / films[key])
        subprocess.run([deduva, "add", "film.zr", films[key]], cwd=bench, check=True, stdout=subprocess.DEVNULL)
        subprocess.run([deduva, "build", "film.zr", "-o", "disc"], cwd=bench, check=True, stdout=subprocess.DEVNULL)
        vob = "disc/VIDEO_TS/VTS_01_1.VOB"
        rate = stream_rate(bench, vob, fps)
        subprocess.run(ffmpeg_encode(films[key], source, round(rate / 1000)), cwd=bench, check=True)
        their_rate = stream_rate(bench, "out.mpg", fps)
        size = "720x576" if source.target == "pal-dvd" else "720x480"
        mine_psnr, their_psnr = (psnr(bench, film, films[key], size) for film in (vob, "out.mpg"))
        shutil.rmtree(bench)
        holds = time <= TIME_LIMIT and cpu <= CPU_LIMIT and memory <= MEMORY_LIMIT and mine_psnr >= their_psnr
        all_hold &= holds
        label = f"{key} {arguments.seconds or source.seconds} s"
        print(f"{label:22}{time:8.2f}x     {cpu:8.2f}x     {ours_memory:6.0f} / {theirs_memory:4.0f}"
              f" {memory:4.2f}x {mine_psnr:6.2f} / {their_psnr:5.2f} {rate / 1000:5.0f}/{their_rate / 1000:4.0f}"
              f"  {'within' if holds else 'OVER'}")
    print(f"Limits: time {TIME_LIMIT}x, CPU {CPU_LIMIT}x, memory {MEMORY_LIMIT}x, PSNR at least ffmpeg's")
    return 0 if all_hold else 1


if __name__ == "__main__":
    sys.exit(main())
