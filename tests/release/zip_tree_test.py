#!/usr/bin/env python3
"""release/zip-tree.py: a file is deflated at level 9 (its bytes in the zip
are zlib's at 9, which differ from the default's for the fixture), and a
folder it cannot pack (a symbolic link in it) fails, leaving no ZIP.partial
and the earlier ZIP as it was.

Usage: zip_tree_test.py SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile
import zipfile
import zlib

source_dir = sys.argv[1]
zip_tree = os.path.join(source_dir, "release", "zip-tree.py")
failures = []


def raw_deflate(data, level):
    packer = zlib.compressobj(level, zlib.DEFLATED, -15)
    return packer.compress(data) + packer.flush()


with tempfile.TemporaryDirectory() as work:
    folder = os.path.join(work, "page")
    os.mkdir(folder)
    text = b"".join(b"line %d of the text %d\n" % (i, i * i % 97) for i in range(20000))
    assert raw_deflate(text, 9) != raw_deflate(text, 6), "the fixture must tell level 9 from 6"
    with open(os.path.join(folder, "text.txt"), "wb") as out:
        out.write(text)
    target = os.path.join(work, "page.zip")
    subprocess.run([zip_tree, target, folder, "page"], check=True)
    with zipfile.ZipFile(target) as archive, open(target, "rb") as raw:
        info = archive.getinfo("page/text.txt")
        raw.seek(info.header_offset + 26)
        name_length, extra_length = int.from_bytes(raw.read(2), "little"), int.from_bytes(raw.read(2), "little")
        raw.seek(info.header_offset + 30 + name_length + extra_length)
        packed = raw.read(info.compress_size)
    if packed != raw_deflate(text, 9):
        failures.append(f"text.txt is packed in {len(packed)} bytes, not zlib's {len(raw_deflate(text, 9))} at level 9")

    before = open(target, "rb").read()
    os.symlink("text.txt", os.path.join(folder, "link.txt"))
    status = subprocess.run([zip_tree, target, folder, "page"], capture_output=True).returncode
    if status == 0:
        failures.append("a folder holding a symbolic link was packed")
    if os.path.exists(target + ".partial"):
        failures.append("a failed zip left page.zip.partial")
    if open(target, "rb").read() != before:
        failures.append("a failed zip changed the earlier page.zip")

for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
print("passed" if not failures else "")
sys.exit(1 if failures else 0)
