"""The pictures of a Video CD and a Super Video CD of ordinary films against ffmpeg's at the same rate and in the
same structure (`ffmpeg -target pal-vcd -bf 2`, or `pal-svcd` at the preset's mean and maximum, `ntsc-` for an
NTSC film): luma PSNR against the source, which is made at the disc's own size so that neither side scales it,
pictures paired by number, and the rate of each stream's coded pictures (the zero bytes that stuff a stream
carry none).

There are no photographs here, so the films are made from generated pictures: a fractal with a fine grain over
it, blurred as a lens would, stands for the photo that the camera pans over or shakes on; a cellular automaton's
lines, green and enlarged, for a circuit board; rings of sine waves that spread over a rippled texture for
water; a blurred, tinted noise with a little grain that changes every picture for a forest. Each source is made
once and kept in the media folder.
"""

import hashlib
import math
import shutil
import subprocess
from pathlib import Path
from typing import NamedTuple

from transcode_speed import coded_rate, psnr

SECONDS = 8
SOUND = "aevalsrc=0.4*sin(2*PI*1308*t):s=44100:c=stereo"

# The still pictures that the films move over, 1200x675.
PHOTO = ("mandelbrot=s=1200x675:start_scale=0.02:start_x=-0.7436:start_y=0.1318:inner=period,"
         "trim=end_frame=1,noise=alls=8:allf=u,gblur=sigma=1.1")
BOARD = ("life=s=300x169:ratio=0.12:rule=B3/S1234:seed=7:mold=0,trim=start_frame=40:end_frame=41,"
         "scale=1200:675:flags=neighbor,format=rgb24,colorchannelmixer=rr=0.8:rg=0.2:gg=0.7:bb=0.25,"
         "colorlevels=rimin=0.0:gimin=0.0,eq=brightness=0.05,gblur=sigma=0.7")
FOREST = ("color=c=0x2f5a22:s=1200x675,trim=end_frame=1,noise=alls=70:allf=u,gblur=sigma=1.6,"
          "eq=contrast=1.6:saturation=1.4")


class Film(NamedTuple):
    name: str
    disc: str  # vcd or svcd
    still: str  # a picture that `moves` crops, or none
    moves: str  # the filters that make the film's pictures at the disc's size
    rate: str = "25"  # pictures a second, or 30000/1001 for NTSC's
    size: str = ""  # the disc's size, if not PAL's

    def fps(self) -> float:
        numerator, _, denominator = self.rate.partition("/")
        return int(numerator) / int(denominator or 1)

    def disc_size(self) -> str:
        return self.size or (VCD_SIZE if self.disc == "vcd" else SVCD_SIZE)


VCD_SIZE, SVCD_SIZE = "352x288", "480x576"
FILMS = [
    Film("photo pan", "vcd", PHOTO, "crop=352:288:x='300+n*2':y=200"),
    Film("water ripples", "vcd", "",
         "geq=lum='120+30*sin(hypot(X-176,Y-144)/6-T*7)+20*sin(X/5+3*sin(Y/11+T*2))+15*sin(Y/4+2*sin(X/13-T*3))'"
         ":cb='140+10*sin(X/30+T)':cr=112"),
    Film("circuit-board pan", "vcd", BOARD, "crop=352:288:x='200+n*3':y='150+n'"),
    Film("forest", "vcd", FOREST, "crop=352:288:x='400+n':y=180,noise=alls=3:allf=t"),
    Film("photo shake", "svcd", PHOTO, "crop=480:576:x='300+floor(7*random(0))':y='40+floor(7*random(1))'"),
    Film("photo pan", "svcd", PHOTO, "crop=480:576:x='300+n*2':y=40"),
    # NTSC's pictures are fewer lines, so the buffer that starts a quarter full weighs on more of them.
    Film("NTSC photo pan", "svcd", PHOTO, "crop=480:480:x='300+n*2':y=40", "30000/1001", "480x480"),
]


def source_of(media: Path, film: Film) -> Path:
    """The film's lossless source at the disc's size, with a tone for its sound."""
    folder = media / "video_cd_pictures"
    folder.mkdir(parents=True, exist_ok=True)
    source = folder / f"{film.disc}-{film.name.replace(' ', '-')}.mkv"
    if source.exists():
        return source
    # Of 4:3 pictures, which each disc takes as they are.
    width, height = (int(side) for side in film.disc_size().split("x"))
    common = math.gcd(4 * height, 3 * width)
    aspect = f"{4 * height // common}/{3 * width // common}"
    pictures = ["-loop", "1", "-framerate", film.rate, "-i", make_still(folder, film.still)] if film.still else \
        ["-f", "lavfi", "-i", f"nullsrc=s={film.disc_size()}:r={film.rate}"]
    draft = source.with_name("draft-" + source.name)
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", *pictures, "-f", "lavfi", "-i", SOUND,
                    "-vf", f"{film.moves},setsar={aspect},format=yuv420p", "-t", str(SECONDS),
                    "-c:v", "ffv1", "-c:a", "pcm_s16le", draft], check=True)
    draft.rename(source)
    return source


def make_still(folder: Path, still: str) -> str:
    picture = folder / f"still-{hashlib.sha1(still.encode()).hexdigest()[:12]}.png"
    if not picture.exists():
        subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", still, "-frames:v", "1",
                        picture], check=True)
    return str(picture)


# ffmpeg's groups of pictures are open: the B pictures before each I picture are predicted from it too. Ours
# are closed, so that a player may start at any, and ffmpeg codes them so too when asked: 15 pictures a group,
# none started by a change of scene.
CLOSED_GROUPS = ["-flags", "+cgop", "-sc_threshold", "1000000000", "-mpv_flags", "+strict_gop", "-g", "16",
                 "-force_key_frames", "expr:eq(mod(n,15),0)"]


def ffmpeg_target(film: Film) -> list:
    system = "pal" if film.rate == "25" else "ntsc"
    if film.disc == "vcd":
        return ["-target", f"{system}-vcd", "-bf", "2"]
    # At the Super Video CD preset's own mean and maximum.
    return ["-target", f"{system}-svcd", "-bf", "2", "-b:v", "2000k", "-maxrate", "2400k"]


class Compared(NamedTuple):
    ours_psnr: float
    their_psnr: float
    closed_psnr: float  # of ffmpeg's in closed groups
    ours_rate: float
    their_rate: float


def compare(deduva: Path, source: Path, film: Film, folder: Path) -> Compared:
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    (folder / source.name).hardlink_to(source)
    quiet = {"cwd": folder, "check": True, "stdout": subprocess.DEVNULL}
    subprocess.run([deduva, "add", "--type", film.disc, "disc.zr", source.name], **quiet)
    subprocess.run([deduva, "build", "disc.zr", "-o", "disc"], **quiet)
    ours = "disc/MPEGAV/AVSEQ01.DAT" if film.disc == "vcd" else "disc/MPEG2/AVSEQ01.MPG"
    for name, structure in (("theirs.mpg", []), ("closed.mpg", CLOSED_GROUPS)):
        subprocess.run(["ffmpeg", "-nostdin", "-v", "quiet", "-y", "-i", source.name, "-an", *ffmpeg_target(film),
                        *structure, "-aspect", "4:3", name], **quiet)
    size = film.disc_size()
    compared = Compared(*(psnr(folder, name, source.name, size) for name in (ours, "theirs.mpg", "closed.mpg")),
                        coded_rate(folder, ours, film.fps()), coded_rate(folder, "theirs.mpg", film.fps()))
    shutil.rmtree(folder)
    return compared


# How far below ffmpeg's our pictures may lie.
LIMITS = {"vcd": 0.5, "svcd": 1.0}


def measure(deduva: Path, media: Path, load) -> tuple:
    """The table's lines, and whether every film is within its limit."""
    lines = [f"Pictures of {SECONDS} s films against ffmpeg's at the same rate, at {load()} before",
             f"  {'film':<24}{'luma PSNR dB ours / ffmpeg':>30}{'closed groups':>15}"
             f"{'coded kbit/s ours / ffmpeg':>30}"]
    holds = True
    for film in FILMS:
        got = compare(deduva, source_of(media, film), film, media / "video_cd_pictures" / "work")
        within = got.ours_psnr >= got.their_psnr - LIMITS[film.disc]
        holds = holds and within
        lines.append(f"  {film.disc + ' ' + film.name:<24}{got.ours_psnr:>14.2f} / {got.their_psnr:5.2f} "
                     f"({got.ours_psnr - got.their_psnr:+.2f}){got.closed_psnr:>15.2f}"
                     f"{got.ours_rate / 1000:>17.0f} / "
                     f"{got.their_rate / 1000:4.0f}  {'within' if within else 'BELOW'}")
    lines.append(f"  at most {LIMITS['vcd']} dB below ffmpeg on a Video CD, {LIMITS['svcd']} on a Super Video CD "
                 f"(closed groups: ffmpeg's in ours, for a look); at {load()} when done")
    return lines, holds
