#!/usr/bin/env python3
"""Times `deduva menu` of one title of 99 chapters and of 20 titles of 10 chapters against ffmpeg's taking of
the same thumbnails: one picture at each chapter's start, all of them by one ffmpeg process that opens the
film once for each thumbnail, seeking to its chapter (`ffmpeg -ss T1 -i FILM -ss T2 -i FILM ... -map 0:v
-frames:v 1 ...`), so that neither side pays for a process a picture.

The menu compiles each page and encodes its still beside the thumbnails, and yet it should take at most 0.8 of
the time of ffmpeg's thumbnails. Both sides are pinned to the same processors and run one after the other in
each round; the figures are medians.
"""

import os
import shutil
import statistics
import subprocess
import sys
from pathlib import Path

from timing import pinned, pinned_parser, timed

RATIO_LIMIT = 0.8
SPACING = 2.0  # Seconds between chapters.

# Titles, and chapters of each.
PROJECTS = {"1 title of 99 chapters": (1, 99), "20 titles of 10 chapters": (20, 10)}


def make_film(folder: Path, seconds: float, name: str):
    if (folder / name).exists():
        return
    print(f"Making {name}", flush=True)
    subprocess.run(
        ["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
         f"testsrc2=size=720x576:rate=25:duration={seconds}", "-f", "lavfi", "-i",
         f"sine=frequency=440:sample_rate=48000:duration={seconds}", "-target", "pal-dvd", "-aspect", "4:3",
         "draft.mpg"],
        cwd=folder, check=True)
    (folder / "draft.mpg").rename(folder / name)


def starts(chapters: int):
    return [SPACING * n for n in range(chapters)]


def linked_if_film(source, destination):
    """The film is linked, which saves copying it; the project's own files are copied, since the menu changes
    them."""
    if source.endswith(".mpg"):
        os.link(source, destination)
    else:
        shutil.copy2(source, destination)


def ffmpeg_thumbnails(folder: Path, film: str, titles: int, chapters: int, processors: str) -> float:
    """Seconds that one ffmpeg process takes for every thumbnail of the project, as big as a button's."""
    pictures = [(title, number, start) for title in range(titles)
                for number, start in enumerate(starts(chapters))]
    command = ["ffmpeg", "-nostdin", "-v", "error", "-y"]
    for _, _, start in pictures:
        command += ["-ss", f"{start:.2f}", "-i", film]
    for index, (title, number, _) in enumerate(pictures):
        command += ["-map", f"{index}:v", "-frames:v", "1", "-s", "160x128", f"thumb-{title}-{number}.png"]
    return timed(pinned(command, processors), folder)[0]


def main():
    parser = pinned_parser(__doc__)
    parser.add_argument("--summary", help="a file that the figures are added to")
    arguments = parser.parse_args()

    deduva = arguments.deduva.resolve()
    media = arguments.media.resolve() / "menu_thumbnails"
    media.mkdir(parents=True, exist_ok=True)
    failures = []
    for label, (titles, chapters) in PROJECTS.items():
        film = f"film-{chapters}.mpg"
        make_film(media, SPACING * chapters + 1, film)
        work = media / "work"
        shutil.rmtree(work, ignore_errors=True)
        work.mkdir()
        (work / film).hardlink_to(media / film)
        marks = ",".join(f"{start:.1f}" for start in starts(chapters)[1:])
        for _ in range(titles):
            subprocess.run([deduva, "add", "film.zr", film, "--chapters", marks], cwd=work, check=True,
                           stdout=subprocess.DEVNULL)
        project = work / "project"
        menus, thumbnails = [], []
        for _ in range(arguments.rounds):
            # Each round makes the menus of the project as `add` left it.
            shutil.rmtree(project, ignore_errors=True)
            project.mkdir()
            shutil.copytree(work, project, dirs_exist_ok=True, ignore=shutil.ignore_patterns("project"),
                            copy_function=linked_if_film)
            menus.append(timed(pinned([deduva, "menu", "film.zr"], arguments.processors), project)[0])
            thumbnails.append(ffmpeg_thumbnails(project, film, titles, chapters, arguments.processors))
        shutil.rmtree(work)
        menu, thumbnail = statistics.median(menus), statistics.median(thumbnails)
        ratio = menu / thumbnail
        holds = ratio <= RATIO_LIMIT
        line = (f"menu of {label}: ours {menu:.2f} s, one ffmpeg process {thumbnail:.2f} s, {ratio:.2f} x "
                f"(at most {RATIO_LIMIT}; medians of {arguments.rounds}, pinned to processors "
                f"{arguments.processors}, at a load of {os.getloadavg()[0]:.1f}) "
                f"{'within' if holds else 'OVER'}")
        print(line)
        if arguments.summary:
            with open(arguments.summary, "a", encoding="utf-8") as lines:
                lines.write(line + "\n")
        if not holds:
            failures.append(f"The menus of {label} take {ratio:.2f} x one ffmpeg process")
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
