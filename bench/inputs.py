"""The media that the benchmark reads. A short clip is encoded once and looped, which takes seconds."""

import argparse
import subprocess
from pathlib import Path

# Both a whole number of NTSC pictures and of AC-3 frames, so that the loop has no seams.
CLIP_SECONDS = 32.032
DVD_MULTIPLEX = "-f dvd -muxrate 10080000 -packetsize 2048"

GIGABYTE_LOOPS = 40
# Past 4 GiB, and within a single layer.
FULL_DISC_LOOPS = 173
# A track of linear PCM, or eight of AC-3, add a quarter to the video.
ELEMENTARY_LOOPS = 33


def _looped(clip, loops):
    return f"-stream_loop {loops - 1} -i {clip}"


def _noise(seconds):
    return f"-f lavfi -i anoisesrc=r=48000:seed=1:d={seconds} -ac 2"


# ffmpeg's arguments for each file, in the order of their making. The picture is noisy so that it takes up its
# bit rate with coded data, as a film does, and not with stuffing.
RECIPES = {
    "clip.mpg": f"-f lavfi -i testsrc2=s=720x480:r=30000/1001:d={CLIP_SECONDS},noise=alls=20:allf=t "
    f"{_noise(CLIP_SECONDS)} -target ntsc-dvd -aspect 4:3 -b:v 6000k -g 15 -bf 2 -b:a 192k",
    "film.mpg": f"{_looped('clip.mpg', GIGABYTE_LOOPS)} -map 0:v -map 0:a -c copy {DVD_MULTIPLEX}",
    "full.mpg": f"{_looped('clip.mpg', FULL_DISC_LOOPS)} -map 0:v -map 0:a -c copy {DVD_MULTIPLEX}",
    "video.m2v": f"{_looped('clip.mpg', ELEMENTARY_LOOPS)} -map 0:v -c copy",
    "sound.wav": _noise(CLIP_SECONDS * ELEMENTARY_LOOPS),
    "clip.ac3": "-i clip.mpg -map 0:a -c copy",
    **{f"track{n}.ac3": f"{_looped('clip.ac3', ELEMENTARY_LOOPS)} -c copy" for n in range(1, 9)},
}


def make(folder: Path, names=None):
    """Makes the files that `folder` lacks, of `names` or else of all."""
    folder.mkdir(parents=True, exist_ok=True)
    for name, arguments in RECIPES.items():
        if (folder / name).exists() or (names is not None and name not in names):
            continue
        print(f"Making {name}", flush=True)
        draft = folder / f"draft-{name}"
        command = ["ffmpeg", "-nostdin", "-v", "error", "-y", *arguments.split(), draft.name]
        subprocess.run(command, cwd=folder, check=True)
        draft.rename(folder / name)


def parse_arguments(description):
    """The command and the folder of the media, which every timing takes, and the number of rounds."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("deduva", type=Path, help="the command, from a release build")
    parser.add_argument("media", type=Path, help="the folder for the inputs, which are made once and kept")
    parser.add_argument("--rounds", type=int, default=5)
    return parser.parse_args()
