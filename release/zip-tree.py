#!/usr/bin/env python3
"""Packs a folder into a zip whose bytes depend only on the files' names
and contents: entries in name order under one top folder, every time set
to SOURCE_DATE_EPOCH (UTC), modes 0755 for folders and executables and
0644 for the rest, no owner or extra fields, files deflated at level 9.
It writes ZIP.partial and renames it to ZIP when whole; a failure leaves
neither behind (an earlier ZIP stays as it was).

Usage: zip-tree.py ZIP FOLDER NAME   (FOLDER's contents go under NAME/)
"""
import os
import sys
import time
import zipfile

# The oldest time a zip entry can hold.
ZIP_EPOCH = 315532800  # 1980-01-01
# zlib's best. Given per entry: an entry written from a ZipInfo ignores
# the ZipFile's own compresslevel.
LEVEL = 9


def entry(name, mode, when):
    info = zipfile.ZipInfo(name, date_time=when)
    info.create_system = 3  # Unix, so that the modes below count
    info.external_attr = mode << 16
    if name.endswith("/"):
        info.external_attr |= 0x10  # the MS-DOS folder flag
    else:
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


def tree(folder):
    """Yields (relative path, is folder) for everything under folder, sorted."""
    found = []
    for here, folders, files in os.walk(folder):
        relative = os.path.relpath(here, folder)
        for name in folders:
            found.append((os.path.normpath(os.path.join(relative, name)), True))
        for name in files:
            path = os.path.join(here, name)
            if os.path.islink(path) or not os.path.isfile(path):
                sys.exit(f"zip-tree: {path} is not a plain file")
            found.append((os.path.normpath(os.path.join(relative, name)), False))
    return sorted(found)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip())
    target, folder, top = sys.argv[1:]
    epoch = max(int(os.environ.get("SOURCE_DATE_EPOCH", ZIP_EPOCH)), ZIP_EPOCH)
    when = time.gmtime(epoch)[:6]
    partial = target + ".partial"
    try:
        with zipfile.ZipFile(partial, "w") as archive:
            archive.writestr(entry(top + "/", 0o40755, when), b"")
            for path, is_folder in tree(folder):
                name = top + "/" + path.replace(os.sep, "/")
                if is_folder:
                    archive.writestr(entry(name + "/", 0o40755, when), b"")
                    continue
                full = os.path.join(folder, path)
                mode = 0o100755 if os.stat(full).st_mode & 0o111 else 0o100644
                with open(full, "rb") as source:
                    archive.writestr(entry(name, mode, when), source.read(), compresslevel=LEVEL)
        os.replace(partial, target)
    except BaseException:
        # An interrupt or an exit (a file that is not plain) too.
        if os.path.exists(partial):
            os.remove(partial)
        raise


if __name__ == "__main__":
    main()
