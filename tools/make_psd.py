#!/usr/bin/env python3
"""make_psd.py DESCRIPTION OUTPUT: writes a layered PSD file, of the format that Adobe publishes.

The description is JSON:

    {"width": 200, "height": 100,
     "merged": {"compression": "rle"},
     "layers": [
        {"name": "Background", "rect": [0, 0, 200, 100], "pixels": {"pattern": 1}, "compression": "raw"},
        {"name": "Button", "rect": [20, 30, 40, 10], "pixels": {"fill": [255, 0, 0]},
         "alpha": {"inset": 2}, "compression": "rle"},
        {"name": "Edge", "unicode_name": "\u00c9dge", "rect": [-10, 60, 50, 20], "pixels": {"rgba": "edge.rgba"},
         "mask": true}]}

A rectangle is left, top, width and height. A layer's pixels are a fill colour, a pattern that a seed picks,
or raw RGBA bytes from a file beside the description; a fill may carry a "glyph" (previous, next or root: an
arrow) drawn in its "ink". `alpha` adds a transparency channel, opaque but for a transparent border of `inset`
pixels, or opaque only in a border `ring` pixels wide, or of one `value` throughout, or the alpha of the RGBA file when given as "file". Compressions are
"raw", "rle" (PackBits) and "zip". The merged picture is the layers laid over white; with "alpha": true in
"merged" it keeps their transparency as a fourth channel, as a document without a background stores it.

Damaged and unusual files for tests: "version" (2 writes the large document format), "depth" (16 writes
every channel raw at 16 bits), "mode", "negative_count", and per layer "extra_channels" and
"unicode_length" (a name of that many characters), and "damaged": true, whose channels do not unpack (an
"rle" layer's first run reaches past its row's bytes, a "zip" layer's check fails). "layers": null leaves the
layer section empty.
A layer may be "hidden": true (its eye off, bit 1 of its flags) and have an "opacity" of 0 to 255. A group is
written as image editors write it, bottom first: {"group": "end"} the marker that ends it, then its layers, then
{"name": ..., "group": "open"} or "closed", the group's own record, which may be hidden too; both have no pixels.
"indexed": true writes indexed colour: a palette of the colours that the layers use, white among them, and
one channel of palette indexes a layer.
"""

import json
import struct
import sys
import zlib
from pathlib import Path

SIGNATURE = b"8BPS"
RESOURCE = b"8BIM"
RGB_MODE = 3
INDEXED_MODE = 2
PALETTE_ENTRIES = 256
ALPHA, RED, GREEN, BLUE, USER_MASK = -1, 0, 1, 2, -2
COMPRESSIONS = {"raw": 0, "rle": 1, "zip": 2}
HIDDEN = 0x02
SECTIONS = {"open": 1, "closed": 2, "end": 3}


class Format:
    """The widths that the two versions give their lengths."""

    def __init__(self, version, depth):
        self.version = version
        self.depth = depth
        self.palette = None  # colour -> index, for indexed colour
        self.length = ">Q" if version == 2 else ">I"
        self.row_count = ">I" if version == 2 else ">H"

    def sample_bytes(self, value):
        return struct.pack(">H", value * 257) if self.depth == 16 else bytes([value])


def packbits(row):
    """One row in PackBits runs: a header n of 0 to 127 copies n + 1 bytes, of -127 to -1 repeats one byte."""
    out = bytearray()
    i = 0
    while i < len(row):
        run = 1
        while i + run < len(row) and run < 128 and row[i + run] == row[i]:
            run += 1
        if run > 1:
            out += bytes([257 - run, row[i]])
            i += run
            continue
        start = i
        while i < len(row) and i - start < 128 and not (i + 1 < len(row) and row[i + 1] == row[i]):
            i += 1
        if i == start:
            i += 1
        out += bytes([i - start - 1]) + row[start:i]
    return bytes(out)


def damage(encoded, compression, height, form):
    """The channel's data with its first run reaching past its row's bytes, or its zlib check broken."""
    if compression == "zip":
        return encoded[:-1] + bytes([encoded[-1] ^ 0xFF])
    first_run = 2 + height * struct.calcsize(form.row_count)
    return encoded[:first_run] + bytes([0x7F]) + encoded[first_run + 1 :]


def encode_planes(planes, width, height, compression, form):
    """The data of channels stored one after another, each with a compression code of its own."""
    if form.depth == 16:
        compression = "raw"
    code = struct.pack(">H", COMPRESSIONS[compression])
    encoded = []
    for plane in planes:
        if compression == "raw":
            encoded.append(code + b"".join(form.sample_bytes(v) for v in plane))
        elif compression == "zip":
            encoded.append(code + zlib.compress(bytes(plane)))
        else:
            rows = [packbits(bytes(plane[y * width : (y + 1) * width])) for y in range(height)]
            counts = b"".join(struct.pack(form.row_count, len(r)) for r in rows)
            encoded.append(code + counts + b"".join(rows))
    return encoded


def encode_merged(planes, width, height, compression, form):
    """The merged picture: one compression code, then every channel, the row counts of all of them first."""
    if form.depth == 16 or compression == "raw":
        return struct.pack(">H", 0) + b"".join(form.sample_bytes(v) for plane in planes for v in plane)
    if compression == "zip":
        return struct.pack(">H", 2) + zlib.compress(b"".join(bytes(p) for p in planes))
    rows = [packbits(bytes(p[y * width : (y + 1) * width])) for p in planes for y in range(height)]
    counts = b"".join(struct.pack(form.row_count, len(r)) for r in rows)
    return struct.pack(">H", 1) + counts + b"".join(rows)


def layer_pixels(layer, folder):
    """Red, green, blue and alpha planes of the layer's own size."""
    _, _, width, height = layer["rect"]
    source = layer.get("pixels", {"fill": [128, 128, 128]})
    count = width * height
    if "rgba" in source:
        data = (folder / source["rgba"]).read_bytes()
        if len(data) != count * 4:
            sys.exit(f"make_psd: {source['rgba']} does not hold {width}x{height} RGBA pixels")
        planes = [list(data[c::4]) for c in range(4)]
    elif "fill" in source:
        r, g, b = source["fill"][:3]
        planes = [[r] * count, [g] * count, [b] * count, [255] * count]
    else:
        seed = source["pattern"]
        planes = [[], [], [], [255] * count]
        for y in range(height):
            for x in range(width):
                planes[0].append((x * 5 + seed * 40) & 255)
                planes[1].append((y * 7 + seed * 90) & 255)
                planes[2].append(((x + y) * 3 + seed * 20) & 255)
    if "glyph" in source:
        draw_glyph(planes, width, height, source["glyph"], source.get("ink", [255, 255, 255]))
    alpha = layer.get("alpha")
    if isinstance(alpha, dict) and "ring" in alpha:
        ring = alpha["ring"]
        planes[3] = [
            0 if ring <= x < width - ring and ring <= y < height - ring else 255
            for y in range(height)
            for x in range(width)
        ]
    elif isinstance(alpha, dict) and "value" in alpha:
        planes[3] = [alpha["value"]] * count
    elif isinstance(alpha, dict):
        inset = alpha.get("inset", 0)
        planes[3] = [
            (128 + (x + y) % 128) if inset <= x < width - inset and inset <= y < height - inset else 0
            for y in range(height)
            for x in range(width)
        ]
    elif alpha != "file":
        planes[3] = [255] * count
    return planes


def glyph_covers(glyph, u, v):
    """Whether the point (u, v) of a square from -1 to 1 lies in the glyph: an arrow to the left or right, or
    an arrow up to a bar, for the page that holds the others."""
    if glyph in ("previous", "next"):
        u = -u if glyph == "next" else u
        head = -0.9 <= u <= 0.0 and abs(v) <= (u + 0.9) * 0.95
        shaft = 0.0 <= u <= 0.85 and abs(v) <= 0.28
        return head or shaft
    if glyph == "root":
        head = -0.5 <= v <= 0.35 and abs(u) <= (v + 0.5) * 0.95
        shaft = 0.35 <= v <= 0.9 and abs(u) <= 0.26
        bar = -0.9 <= v <= -0.68 and abs(u) <= 0.85
        return head or shaft or bar
    sys.exit(f"make_psd: no glyph {glyph}")


def draw_glyph(planes, width, height, glyph, ink):
    """The glyph in `ink` over the layer's colour, centred in a square of the layer's height."""
    side = height
    left = (width - side) // 2
    for y in range(height):
        for x in range(left, left + side):
            u = (x - left + 0.5) / side * 2 - 1
            v = (y + 0.5) / side * 2 - 1
            if 0 <= x < width and glyph_covers(glyph, u, v):
                for c in range(3):
                    planes[c][y * width + x] = ink[c]


def shown_layers(layers):
    """The layers that an editor shows, bottom first: none that is hidden or lies in a hidden group."""
    shown = []
    hidden_groups = []
    for layer in reversed(layers):
        group = layer.get("group")
        if group == "end":
            hidden_groups.pop()
        elif group:
            hidden_groups.append(layer.get("hidden", False) or any(hidden_groups))
        elif not layer.get("hidden") and not any(hidden_groups):
            shown.append(layer)
    return list(reversed(shown))


def composite(layers, width, height, folder):
    """The layers laid over white, each by its alpha, and the alpha of them all."""
    canvas = [[255] * (width * height) for _ in range(3)] + [[0] * (width * height)]
    for layer in shown_layers(layers):
        left, top, w, h = layer["rect"]
        planes = layer_pixels(layer, folder)
        has_alpha = "alpha" in layer
        opacity = layer.get("opacity", 255)
        for y in range(h):
            for x in range(w):
                cx, cy = left + x, top + y
                if not (0 <= cx < width and 0 <= cy < height):
                    continue
                a = (planes[3][y * w + x] if has_alpha else 255) * opacity // 255
                at = cy * width + cx
                for c in range(3):
                    canvas[c][at] = (planes[c][y * w + x] * a + canvas[c][at] * (255 - a) + 127) // 255
                canvas[3][at] = a + (canvas[3][at] * (255 - a) + 127) // 255
    return canvas


def pascal_name(name):
    data = name.encode("latin-1", "replace")[:255]
    stored = bytes([len(data)]) + data
    return stored + b"\0" * (-len(stored) % 4)


def unicode_block(layer):
    text = layer.get("unicode_name")
    if "unicode_length" in layer:
        text = ("".join(chr(0x41 + i % 26) for i in range(layer["unicode_length"])))
    if text is None:
        return b""
    units = text.encode("utf-16-be")
    data = struct.pack(">I", len(units) // 2) + units
    data += b"\0" * (-len(data) % 4)
    return RESOURCE + b"luni" + struct.pack(">I", len(data)) + data


def section_block(layer):
    """The section divider that makes a record a group's own or the marker that ends one."""
    if "group" not in layer:
        return b""
    data = struct.pack(">I", SECTIONS[layer["group"]])
    return RESOURCE + b"lsct" + struct.pack(">I", len(data)) + data


def layer_channels(layer, folder, form):
    """The channel ids and their encoded data, in the order they are stored."""
    _, _, width, height = layer["rect"]
    planes = layer_pixels(layer, folder)
    ids = ([ALPHA] if "alpha" in layer else []) + ([RED] if form.palette else [RED, GREEN, BLUE])
    chosen = [planes[3]] if "alpha" in layer else []
    chosen += [indexes(planes, form.palette)] if form.palette else planes[:3]
    if layer.get("mask"):
        ids.append(USER_MASK)
        chosen.append([255] * (width * height))
    for extra in range(layer.get("extra_channels", 0)):
        ids.append(3 + extra)
        chosen.append([0] * (width * height))
    compression = layer.get("compression", "raw")
    encoded = encode_planes(chosen, width, height, compression, form)
    if layer.get("damaged"):
        encoded = [damage(data, compression, height, form) for data in encoded]
    return ids, encoded


def layer_record(layer, ids, data, form):
    left, top, width, height = layer["rect"]
    record = struct.pack(">iiiiH", top, left, top + height, left + width, len(ids))
    for channel, encoded in zip(ids, data):
        record += struct.pack(">h", channel) + struct.pack(form.length, len(encoded))
    mask = b""
    if layer.get("mask"):
        mask = struct.pack(">iiiiBB", top, left, top + height, left + width, 255, 0) + b"\0\0"
    ranges = struct.pack(">II", 0x0000FFFF, 0x0000FFFF)
    extra = struct.pack(">I", len(mask)) + mask + struct.pack(">I", len(ranges)) + ranges
    extra += pascal_name(layer["name"]) + unicode_block(layer)
    extra += section_block(layer)
    flags = HIDDEN if layer.get("hidden") else 0
    opacity = layer.get("opacity", 255)
    record += RESOURCE + b"norm" + bytes([opacity, 0, flags, 0]) + struct.pack(">I", len(extra)) + extra
    return record


def layer_section(description, folder, form):
    layers = description["layers"]
    if layers is None:
        return struct.pack(form.length, 0)
    records = b""
    channel_data = b""
    for layer in layers:
        ids, data = layer_channels(layer, folder, form)
        records += layer_record(layer, ids, data, form)
        channel_data += b"".join(data)
    count = -len(layers) if description.get("negative_count") else len(layers)
    info = struct.pack(">h", count) + records + channel_data
    info += b"\0" * (len(info) % 2)
    section = struct.pack(form.length, len(info)) + info + struct.pack(">I", 0)
    return struct.pack(form.length, len(section)) + section


def indexes(planes, palette):
    """The palette index of each pixel, of the nearest colour where the merged picture blends two."""

    def nearest(colour):
        if colour in palette:
            return palette[colour]
        return min(palette.items(), key=lambda entry: sum((a - b) ** 2 for a, b in zip(entry[0], colour)))[1]

    return [nearest(colour) for colour in zip(*planes[:3])]


def make_palette(layers, folder):
    """Every colour of the layers and white, in the order first seen, and the colour mode data that holds them."""
    colours = {(255, 255, 255): 0}
    for layer in layers:
        for colour in zip(*layer_pixels(layer, folder)[:3]):
            colours.setdefault(colour, len(colours))
    if len(colours) > PALETTE_ENTRIES:
        sys.exit("an indexed file holds at most 256 colours")
    table = list(colours) + [(0, 0, 0)] * (PALETTE_ENTRIES - len(colours))
    data = bytes(c[0] for c in table) + bytes(c[1] for c in table) + bytes(c[2] for c in table)
    return colours, struct.pack(">I", len(data)) + data


def write_psd(description, folder):
    width, height = description["width"], description["height"]
    form = Format(description.get("version", 1), description.get("depth", 8))
    alpha = description.get("merged", {}).get("alpha", False)
    layers = description["layers"] or []
    for layer in layers:
        if "group" in layer:
            layer.setdefault("rect", [0, 0, 0, 0])
            layer.setdefault("name", "</Layer group>")
    colour_data = struct.pack(">I", 0)
    mode = description.get("mode", RGB_MODE)
    if description.get("indexed"):
        form.palette, colour_data = make_palette(layers, folder)
        mode = INDEXED_MODE
    colour_channels = 1 if form.palette else 3
    header = SIGNATURE + struct.pack(
        ">H6xHIIHH", form.version, colour_channels + alpha, height, width, form.depth, mode
    )
    resources = struct.pack(">I", 0)
    merged = composite(layers, width, height, folder)[: 4 if alpha else 3]
    if form.palette:
        merged = [indexes(merged, form.palette)] + merged[3:]
    compression = description.get("merged", {}).get("compression", "rle")
    picture = encode_merged(merged, width, height, compression, form)
    return header + colour_data + resources + layer_section(description, folder, form) + picture


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source = Path(sys.argv[1])
    description = json.loads(source.read_text(encoding="utf-8"))
    Path(sys.argv[2]).write_bytes(write_psd(description, source.parent))


if __name__ == "__main__":
    main()
