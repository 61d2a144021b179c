#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus: one small BMP of each layout the loader
accepts. Run from anywhere; the files land in corpus/ beside this script."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def info_header(width, height, bits, compression=0, colors=0, image_size=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression,
                       image_size, 2835, 2835, colors, 0)


def core_header(width, height, bits):
    return struct.pack("<IHHHH", 12, width, height, 1, bits)


def with_file_header(body, pixels_at):
    return b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, 14 + pixels_at)


def bmp(header, table, pixels, masks=b"", file_header=True, gap=b""):
    body = header + masks + table + gap
    data = body + pixels
    return with_file_header(data, len(body)) + data if file_header else data


def quads(count):
    return b"".join(bytes([i * 7 & 255, i * 13 & 255, i * 29 & 255, 0]) for i in range(count))


def triples(count):
    return b"".join(bytes([i * 7 & 255, i * 13 & 255, i * 29 & 255]) for i in range(count))


def rows(width, height, bits):
    row_bytes = (width * bits + 31) // 32 * 4
    return bytes((i * 37 + 11) & 255 for i in range(row_bytes * height))


SEEDS = {
    "rgb24.bmp": bmp(info_header(3, 2, 24), b"", rows(3, 2, 24)),
    "rgb24_topdown.bmp": bmp(info_header(2, -2, 24), b"", rows(2, 2, 24)),
    "rgb24_noheader.bmp": bmp(info_header(1, 1, 24), b"", rows(1, 1, 24), file_header=False),
    "rgb32.bmp": bmp(info_header(2, 2, 32), b"", rows(2, 2, 32)),
    "rgb16.bmp": bmp(info_header(3, 2, 16), b"", rows(3, 2, 16)),
    "bitfields16.bmp": bmp(info_header(3, 2, 16, 3), b"", rows(3, 2, 16),
                           masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F)),
    "bitfields32.bmp": bmp(info_header(2, 2, 32, 3), b"", rows(2, 2, 32),
                           masks=struct.pack("<III", 0xFF00, 0xFF0000, 0xFF000000)),
    "index1.bmp": bmp(info_header(9, 2, 1), quads(2), rows(9, 2, 1)),
    "index1_core.bmp": bmp(core_header(9, 2, 1), triples(2), rows(9, 2, 1), file_header=False),
    "index4.bmp": bmp(info_header(5, 2, 4), quads(16), rows(5, 2, 4)),
    "index4_core.bmp": bmp(core_header(5, 2, 4), triples(16), rows(5, 2, 4)),
    "index8_used16_gap.bmp": bmp(info_header(3, 2, 8, colors=16), quads(16), rows(3, 2, 8), gap=b"\xEE" * 6),
    "index8.bmp": bmp(info_header(3, 2, 8), quads(256), rows(3, 2, 8)),
    "rle8.bmp": bmp(info_header(6, 3, 8, 1, colors=4), quads(4),
                    bytes([3, 1, 0, 3, 2, 3, 1, 0, 0, 0, 6, 3, 0, 0, 0, 2, 1, 0, 2, 2, 0, 1])),
    "rle4.bmp": bmp(info_header(6, 2, 4, 2), quads(16),
                    bytes([2, 0x12, 0, 2, 2, 0, 1, 0x34, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 1, 0xAB, 0, 1])),
}


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
