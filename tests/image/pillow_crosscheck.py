#!/usr/bin/env python3
"""Checks bmp2ppm against Pillow, an independent decoder.

Usage: pillow_crosscheck.py BMP2PPM

Pillow writes 1-, 8-, 24- and 32-bit files of several widths; 16-bit and
run-length files are built here by hand, in the subset that Pillow's own
reader decodes correctly. Each file goes through bmp2ppm and through Pillow,
and the pictures must match (within 1 for 16-bit, where Pillow widens 5 bits
by v * 255 / 31 and the loader by bit replication). Also checks bmp2ppm's
failure contract: exit 1, one report, no output file.
"""
import io
import os
import random
import struct
import subprocess
import sys
import tempfile

from PIL import Image


def bmp_file(width, height, bits, compression, table, pixels, masks=b""):
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression,
                         len(pixels), 2835, 2835, len(table) // 4, 0)
    offset = 14 + len(header) + len(masks) + len(table)
    file_header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return file_header + header + masks + table + pixels


def random_picture(rng, mode, width, height):
    picture = Image.new("RGB", (width, height))
    picture.putdata([tuple(rng.randrange(256) for _ in range(3)) for _ in range(width * height)])
    if mode == "P":
        return picture.quantize(37)
    return picture.convert(mode)


def pillow_written(rng):
    for mode in ("1", "L", "P", "RGB", "RGBA"):
        for width in (1, 2, 3, 4, 5, 17):
            for height in (1, 3):
                out = io.BytesIO()
                random_picture(rng, mode, width, height).save(out, "BMP")
                yield f"pillow {mode} {width}x{height}", out.getvalue(), 0


def padded(row):
    return row + b"\0" * (-len(row) % 4)


def hand_built_16bit(rng):
    for width in (1, 3, 4):
        words = [rng.randrange(0x8000) for _ in range(width * 2)]
        rows = b"".join(padded(struct.pack(f"<{width}H", *words[y * width:(y + 1) * width])) for y in range(2))
        yield f"16-bit 5-5-5 width {width}", bmp_file(width, 2, 16, 0, b"", rows), 1
        rows = b"".join(padded(struct.pack(f"<{width}H", *(w * 2 + 1 for w in words[y * width:(y + 1) * width])))
                        for y in range(2))
        masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
        yield f"16-bit 5-6-5 width {width}", bmp_file(width, 2, 16, 3, b"", rows, masks), 1


def rle_row(rng, width, nibbles):
    """Encoded runs and even-length absolute runs, then end of line."""
    stream, x = b"", 0
    while x < width:
        count = min(width - x, rng.randrange(1, 9))
        if count >= 4 and count % 2 == 0 and rng.random() < 0.5:
            values = [rng.randrange(16 if nibbles else 256) for _ in range(count)]
            if nibbles:
                data = bytes(values[i] << 4 | values[i + 1] for i in range(0, count, 2))
            else:
                data = bytes(values)
            stream += bytes([0, count]) + data + b"\0" * (len(data) % 2)
        else:
            stream += bytes([count, rng.randrange(256)])
        x += count
    return stream + b"\0\0"


def hand_built_rle(rng):
    table = bytes(rng.randrange(256) if i % 4 != 3 else 0 for i in range(256 * 4))
    for compression, bits, entries in ((1, 8, 256), (2, 4, 16)):
        for width, height in ((7, 3), (16, 4)):
            stream = b"".join(rle_row(rng, width, bits == 4) for _ in range(height)) + b"\0\1"
            yield (f"RLE{bits} {width}x{height}",
                   bmp_file(width, height, bits, compression, table[:entries * 4], stream), 0)


def compare(bmp2ppm, workdir, name, data, tolerance):
    source = os.path.join(workdir, "in.bmp")
    target = os.path.join(workdir, "out.ppm")
    with open(source, "wb") as f:
        f.write(data)
    run = subprocess.run([bmp2ppm, source, target], capture_output=True, text=True)
    if run.returncode != 0:
        return f"{name}: bmp2ppm failed: {run.stderr.strip()}"
    expected = Image.open(source).convert("RGB")
    with Image.open(target) as decoded:
        if decoded.mode != "RGB" or decoded.size != expected.size:
            return f"{name}: {decoded.mode} {decoded.size}, expected RGB {expected.size}"
        got = decoded.tobytes()
    want = expected.tobytes()
    worst = max((abs(a - b) for a, b in zip(got, want)), default=0)
    if worst > tolerance:
        return f"{name}: differs by up to {worst}"
    return None


def check_failure(bmp2ppm, workdir):
    source = os.path.join(workdir, "bad.bmp")
    target = os.path.join(workdir, "bad.ppm")
    with open(source, "wb") as f:
        f.write(b"BM" + b"\0" * 20)
    run = subprocess.run([bmp2ppm, source, target], capture_output=True, text=True)
    problems = []
    if run.returncode != 1:
        problems.append(f"refused file: exit {run.returncode}, expected 1")
    if run.stderr != "Error: Unknown DIB file format.\n":
        problems.append(f"refused file: stderr {run.stderr!r}")
    if os.path.exists(target):
        problems.append("refused file: output written")
    return problems


def main():
    bmp2ppm = sys.argv[1]
    rng = random.Random(3)
    problems = []
    with tempfile.TemporaryDirectory() as workdir:
        for source in (pillow_written, hand_built_16bit, hand_built_rle):
            for name, data, tolerance in source(rng):
                problem = compare(bmp2ppm, workdir, name, data, tolerance)
                if problem:
                    problems.append(problem)
        problems += check_failure(bmp2ppm, workdir)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
