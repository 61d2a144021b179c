#!/usr/bin/env python3
"""Puts folder NEW in the place of folder FOLDER in one step: the two are
exchanged by one rename (renameat2's RENAME_EXCHANGE), so FOLDER is at every
moment either the old folder whole or the new one whole, and the old one
ends up at NEW's path for the caller to delete. Both must be on one file
system (NEW made beside FOLDER). Without FOLDER, NEW is renamed to it. On
a file system that cannot exchange, FOLDER is renamed aside first and NEW
then takes its name: for that moment there is no FOLDER, and it says so.

Usage: replace-folder.py NEW FOLDER
"""
import ctypes
import errno
import os
import sys

AT_FDCWD = -100
RENAME_EXCHANGE = 2


def exchange(first, second):
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.renameat2(AT_FDCWD, os.fsencode(first), AT_FDCWD, os.fsencode(second), RENAME_EXCHANGE) != 0:
        error = ctypes.get_errno()
        raise OSError(error, os.strerror(error), second)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    new, folder = sys.argv[1:]
    if not os.path.isdir(new):
        sys.exit(f"replace-folder: {new} is not a folder")
    if not os.path.lexists(folder):
        os.rename(new, folder)
        return
    if not os.path.isdir(folder) or os.path.islink(folder):
        sys.exit(f"replace-folder: {folder} is not a folder")
    try:
        exchange(new, folder)
    except (OSError, AttributeError) as error:
        # AttributeError: a C library without renameat2.
        if isinstance(error, OSError) and error.errno not in (errno.EINVAL, errno.ENOSYS, errno.ENOTSUP):
            sys.exit(f"replace-folder: {folder} could not be replaced: {error}")
        aside = new + ".old"
        print(f"replace-folder: {folder}'s file system cannot exchange two folders in one step: "
              f"it is renamed aside, then replaced", file=sys.stderr)
        os.rename(folder, aside)
        os.rename(new, folder)
        os.rename(aside, new)


if __name__ == "__main__":
    main()
