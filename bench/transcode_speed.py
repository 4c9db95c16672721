#!/usr/bin/env python3
"""Times `deduva add` and `deduva build` of films that must be encoded again against ffmpeg's own DVD encode of
them (`ffmpeg -i FILM -target ntsc-dvd`, or `pal-dvd`; the SD films in the structure of the disc's preset, as
`-target` alone codes them otherwise), and compares the pictures at the same real bit rate.

Both sides are pinned to the same processors and run once in every round, one after the other, so that whatever
else the machine does falls on both alike; each figure is the median of the rounds, as a ratio of ours to ffmpeg's:
the time, the processor time (user and system), and the most memory that a process held. The noisy patterns of
strong colours are what the encoders find hardest; the two films (a gently moving picture with grain, one SD that
the disc keeps at its own size and one HD) are nearer to what cameras make.

The pictures are compared in luma PSNR against the film scaled by ffmpeg into the disc's frame, at equal rates of
coded picture data: the zero bytes that stuff a stream up to its minimum rate carry no picture and are counted on
neither side. A rate control lands near the mean it is asked for, not on it (ffmpeg's up to a percent and a half
above), and on these films a percent of rate is worth 0.01 to 0.03 dB, as much as some of the gaps measured. So
ffmpeg encodes the film again, each time asked for the last rate scaled by how far it missed ours, until its rate
is within RATE_TOLERANCE of ours (a thousandth: 0.003 dB at most). That compares two real encodes; measuring
ffmpeg at two rates around ours and interpolating would take as many encodes and compare with a model of its
curve. Should no try come within the tolerance, its PSNR is read between the nearest tries either side of our
rate, linearly in the logarithm of the rate; should all lie on one side of it (a film so easy to code that both
encoders come to their finest quantiser below the rate asked), of the nearest try.
"""

import math
import os
import re
import shutil
import statistics
import subprocess
import sys
from pathlib import Path
from typing import NamedTuple

from timing import megabytes, pinned, pinned_parser, timed

TIME_LIMIT = 1.0
CPU_LIMIT = 1.3
MEMORY_LIMIT = 1.5
# How near ffmpeg's rate of coded picture data comes to ours before their pictures are compared, and the most
# encodes that it takes to come there.
RATE_TOLERANCE = 0.001
RATE_TRIES = 6


class Source(NamedTuple):
    size: str
    rate: str
    seconds: int
    codec: str
    target: str
    aspect: str = "16:9"
    picture: str = "testsrc2=s={size}:r={rate}:d={seconds},noise=alls=12:allf=t"
    # ffmpeg's arguments for the film's own coding, and for its encode of it beside `-target`.
    coding: tuple = ()
    structure: tuple = ()
    sound: str = "aac"
    sound_rate: str = ""
    # Filters of the film's own coding, after its source.
    filters: str = ""
    # Whether the pictures are compared with ffmpeg's: not where the disc's frames do not show the source's
    # pictures one for one in the same place.
    compared: bool = True


# A noisy picture takes up its bit rate with coded data, as a film does, and not with stuffing. A film's grain
# does the same at a level that a camera's sensor leaves.
FILM = "gradients=s={size}:r={rate}:d={seconds}:speed=0.02:n=4:seed=1,format=yuv420p,noise=alls=8:allf=t"
# A camcorder's capture: the same grain, each field a moment of its own, bottom field first, kept nearly as it
# was shot, with AC-3 sound.
FIELDS = FILM.replace(":r={rate}:", ":r=50:") + ",interlace=scan=bff,setsar=16/15"
CAPTURE = ("-crf", "14", "-x264-params", "interlaced=1:bff=1", "-field_order", "bb")
# What a PAL DVD's preset codes: two B pictures in closed groups of 12, fields coded apart where that pays,
# and no group started by a change of scene. `-target` alone codes groups of 15, and starts a group at each
# picture of grain that moves.
PAL_DVD_STRUCTURE = ("-bf", "2", "-g", "12", "-flags", "+ildct+ilme+cgop", "-sc_threshold", "1000000000")
SOURCES = {
    "hd.mp4": Source("1920x1080", "30000/1001", 30, "libx264", "ntsc-dvd"),
    "hd720.mp4": Source("1280x720", "50", 20, "libx264", "pal-dvd"),
    "uhd.mp4": Source("3840x2160", "25", 10, "libx265", "pal-dvd"),
    # Its pixel is the disc's own: the disc keeps every line and column.
    "sd-film.mkv": Source("720x576", "25", 20, "libx264", "pal-dvd", "4:3", FILM + ",setsar=16/15",
                          structure=PAL_DVD_STRUCTURE),
    "sd-interlaced.mkv": Source("720x576", "25", 20, "libx264", "pal-dvd", "4:3", FIELDS, CAPTURE,
                                (*PAL_DVD_STRUCTURE, "-top", "0"), "ac3"),
    "hd-film.mp4": Source("1920x1080", "30000/1001", 20, "libx264", "ntsc-dvd", "16:9", FILM),
    # A test pattern's pictures woven two at a time into frames of two fields, bottom first, each field a
    # moment of its own, coded finely with its fields apart, with AC-3 sound: half as many frames a second as
    # the disc's, so that each makes two of its frames. Its pixels are square: the disc bands the picture,
    # which ffmpeg's stretches, and shows each of its fields in a frame of its own, so only the costs are
    # compared.
    "sd-woven.mkv": Source("720x576", "25", 20, "libx264", "pal-dvd", "4:3",
                           "testsrc=s={size}:r={rate}:d={seconds},noise=alls=8:allf=t",
                           ("-crf", "12", "-flags", "+ildct+ilme", "-x264opts", "bff=1"),
                           (*PAL_DVD_STRUCTURE, "-top", "0"), "ac3", "256k",
                           "tinterlace=mode=interleave_bottom,setfield=bff", False),
    # Grain that changes with every picture, over a test pattern, kept nearly whole.
    "sd-grain.mkv": Source("720x576", "25", 8, "libx264", "pal-dvd", "4:3",
                           "testsrc2=s={size}:r={rate}:d={seconds},noise=alls=10:allf=u,setsar=16/15", ("-crf", "8"),
                           PAL_DVD_STRUCTURE),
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
         *(["-vf", source.filters] if source.filters else []),
         "-c:v", source.codec, "-preset", "veryfast", "-pix_fmt", "yuv420p", *source.coding,
         *(["-x265-params", "log-level=error"] if source.codec == "libx265" else []),
         "-c:a", source.sound, *(["-b:a", source.sound_rate] if source.sound_rate else []), "-shortest",
         draft.name],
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


def ffmpeg_encode(name: str, source: Source, rate: int = 0, output: str = "out.mpg") -> list:
    """ffmpeg's encode of the film for the source's disc, in the source's structure, at its own rate or at
    `rate` bits a second."""
    ceiling = TARGET_MAX_RATE if rate <= TARGET_MAX_RATE * 1000 else DVD_MAX_VIDEO_RATE
    at_rate = ["-b:v", str(rate), "-maxrate:v", f"{ceiling}k"] if rate else []
    return ["ffmpeg", "-nostdin", "-v", "error", "-y", "-i", name, "-target", source.target, *source.structure,
            "-aspect", source.aspect, *at_rate, output]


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
    # the longer's after it. The filter pairs each coded picture with the source's last one at or before it,
    # and a container that keeps times to the millisecond puts some source pictures of 29.97 a second just
    # after the coded ones that show them: the source's times are set half a picture early, so that each
    # coded picture is paired with the source's nearest, as a picture of film shown by pulldown is too.
    result = subprocess.run(
        ["ffmpeg", "-nostdin", "-i", film, "-i", source, "-lavfi",
         f"[0:v]{cut},setsar=1,settb=1/120000,setpts=PTS-STARTPTS[coded];"
         f"[1:v]scale={width}:{height}:flags=lanczos,setsar=1,settb=1/120000,"
         "setpts=PTS-STARTPTS-0.5/(FR*TB)[wanted];"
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


def coded_rate(folder: Path, film: str, fps: float) -> float:
    """The video stream's bits a second of coded data: its bytes, less the zero bytes that stuff it before a
    start code (a start code's own prefix is two), over its pictures' length."""
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-i", film, "-map", "0:v", "-c", "copy",
                    "-f", "mpeg2video", "video.m2v"], cwd=folder, check=True)
    stream = (folder / "video.m2v").read_bytes()
    (folder / "video.m2v").unlink()
    stuffing = sum(len(run.group(1)) - 2 for run in re.finditer(rb"(\x00{3,})\x01", stream))
    pictures = stream.count(b"\x00\x00\x01\x00")
    return 8 * (len(stream) - stuffing) * fps / pictures


class Try(NamedTuple):
    """One of ffmpeg's encodes, and its rate of coded pictures."""
    film: str
    rate: float


def within_tolerance(attempt: Try, wanted: float) -> bool:
    return abs(attempt.rate / wanted - 1) <= RATE_TOLERANCE


def at_rate(folder: Path, name: str, source: Source, fps: float, wanted: float) -> list:
    """ffmpeg's encodes of the film, each asked for a rate nearer to give `wanted`, up to the first that comes
    within the tolerance."""
    tries = []
    asked = round(wanted)
    for number in range(RATE_TRIES):
        film = f"out-{number}.mpg"
        subprocess.run(ffmpeg_encode(name, source, asked, film), cwd=folder, check=True)
        tries.append(Try(film, coded_rate(folder, film, fps)))
        if within_tolerance(tries[-1], wanted):
            break
        # No DVD's video may be asked for more than its peak.
        following = min(round(asked * wanted / tries[-1].rate), DVD_MAX_VIDEO_RATE * 1000)
        if following == asked:
            break
        asked = following
    return tries


def psnr_at(folder: Path, tries: list, source: str, size: str, wanted: float) -> float:
    """The PSNR of ffmpeg's pictures at the rate `wanted`: of the try that came within the tolerance, else
    read between the nearest tries below and above it, else of the nearest try."""
    if within_tolerance(tries[-1], wanted):
        return psnr(folder, tries[-1].film, source, size)
    below = max((t for t in tries if t.rate < wanted), key=lambda t: t.rate, default=None)
    above = min((t for t in tries if t.rate > wanted), key=lambda t: t.rate, default=None)
    if below is None or above is None:
        nearest = min(tries, key=lambda t: abs(math.log(t.rate / wanted)))
        print(f"ffmpeg came no nearer than {nearest.rate / 1000:.0f} kbit/s to {wanted / 1000:.0f}", flush=True)
        return psnr(folder, nearest.film, source, size)
    low, high = (psnr(folder, t.film, source, size) for t in (below, above))
    share = math.log(wanted / below.rate) / math.log(above.rate / below.rate)
    return low + share * (high - low)


class Pictures(NamedTuple):
    ours_psnr: float
    their_psnr: float
    ours_rate: float
    their_rate: float


def pictures(deduva: Path, film: Path, source: Source, bench: Path) -> Pictures:
    """Our disc's pictures of the film against ffmpeg's at the rate of coded pictures that our disc really
    holds: their PSNR, and the rates that ffmpeg and we came to."""
    fps = 25.0 if source.target == "pal-dvd" else 30000 / 1001
    shutil.rmtree(bench, ignore_errors=True)
    bench.mkdir()
    os.link(film, bench / film.name)
    subprocess.run([deduva, "add", "film.zr", film.name], cwd=bench, check=True, stdout=subprocess.DEVNULL)
    subprocess.run([deduva, "build", "film.zr", "-o", "disc"], cwd=bench, check=True, stdout=subprocess.DEVNULL)
    vob = "disc/VIDEO_TS/VTS_01_1.VOB"
    rate = coded_rate(bench, vob, fps)
    tries = at_rate(bench, film.name, source, fps, rate)
    size = "720x576" if source.target == "pal-dvd" else "720x480"
    compared = Pictures(psnr(bench, vob, film.name, size), psnr_at(bench, tries, film.name, size, rate), rate,
                        min(tries, key=lambda t: abs(t.rate - rate)).rate)
    shutil.rmtree(bench)
    return compared


def main():
    parser = pinned_parser(__doc__)
    parser.add_argument("--seconds", type=int, help="in place of each film's own length, for a quicker look")
    parser.add_argument("--only", nargs="+", choices=sorted(SOURCES), help="some of the films")
    parser.add_argument("--summary", help="a file that the figures are added to")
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

    lines = [f"Transcoding, pinned to processors {arguments.processors}; medians of {arguments.rounds} rounds, "
             "ours / ffmpeg",
             f"{'':22}{'time':>14}{'CPU':>16}{'memory MB':>20}{'luma PSNR dB':>16}{'at kbit/s':>11}"]
    print("\n" + "\n".join(lines), flush=True)
    all_hold = True
    for key, source in chosen.items():
        mine, theirs = costs[key]
        time, cpu, memory = (statistics.median(getattr(c, field) for c in mine) /
                             statistics.median(getattr(c, field) for c in theirs)
                             for field in Cost._fields)
        ours_memory = statistics.median(c.megabytes for c in mine)
        theirs_memory = statistics.median(c.megabytes for c in theirs)
        holds = time <= TIME_LIMIT and cpu <= CPU_LIMIT and memory <= MEMORY_LIMIT
        if source.compared:
            mine_psnr, their_psnr, rate, their_rate = pictures(deduva, media / films[key], source, bench)
            holds &= mine_psnr >= their_psnr
            compared = f" {mine_psnr:6.2f} / {their_psnr:5.2f} {rate / 1000:5.0f}/{their_rate / 1000:4.0f}"
        else:
            compared = f" {'not compared':>15} {'':10}"
        all_hold &= holds
        label = f"{key} {arguments.seconds or source.seconds} s"
        lines.append(f"{label:22}{time:8.2f}x     {cpu:8.2f}x     {ours_memory:6.0f} / {theirs_memory:4.0f}"
                     f" {memory:4.2f}x{compared}  {'within' if holds else 'OVER'}")
        print(lines[-1], flush=True)
    lines.append(f"Limits: time {TIME_LIMIT}x, CPU {CPU_LIMIT}x, memory {MEMORY_LIMIT}x, PSNR at least ffmpeg's; "
                 f"kbit/s of coded pictures, ffmpeg's nearest encode to ours; ffmpeg in the preset's structure "
                 f"for {', '.join(key for key, source in chosen.items() if source.structure) or 'none'}")
    print(lines[-1])
    if arguments.summary:
        with open(arguments.summary, "a", encoding="utf-8") as summary:
            summary.write("\n".join(lines) + "\n")
    return 0 if all_hold else 1


if __name__ == "__main__":
    sys.exit(main())
