#!/usr/bin/python3
"""Gives an MSI that wixl wrote the package code and dates it should carry.

wixl stamps every MSI it writes with a new random package code and the
time of writing, in the summary information; this writes in their place
the package code given and the time given (seconds since 1970, UTC) as
both the creation and the last-save time, so that one set of inputs gives
one MSI. The stream keeps its size: a code is always 38 characters and a
time 8 bytes, so nothing else in the file moves.

Usage: msi-summary.py MSI PACKAGE_CODE SECONDS
"""
import struct
import sys
import uuid

import olefile

STREAM = "\x05SummaryInformation"
# Property ids and types of the summary information set.
PID_REVISION_NUMBER, PID_CREATE_DTM, PID_LASTSAVE_DTM = 9, 12, 13
VT_LPSTR, VT_FILETIME = 0x1E, 0x40
# Seconds from 1601-01-01, where FILETIME counts from, to 1970-01-01.
FILETIME_EPOCH = 11644473600


def properties(data):
    """Yields (id, offset of its value in data) for the stream's first section."""
    (section,) = struct.unpack_from("<I", data, 44)
    _, count = struct.unpack_from("<II", data, section)
    for index in range(count):
        pid, offset = struct.unpack_from("<II", data, section + 8 + 8 * index)
        yield pid, section + offset


def main():
    path, code, seconds = sys.argv[1], sys.argv[2], int(sys.argv[3])
    code = "{%s}" % str(uuid.UUID(code)).upper()
    filetime = struct.pack("<Q", (seconds + FILETIME_EPOCH) * 10_000_000)
    with olefile.OleFileIO(path, write_mode=True) as msi:
        data = bytearray(msi.openstream(STREAM).read())
        found = set()
        for pid, at in properties(data):
            (kind,) = struct.unpack_from("<I", data, at)
            if pid == PID_REVISION_NUMBER and kind == VT_LPSTR:
                (size,) = struct.unpack_from("<I", data, at + 4)
                if size != len(code) + 1:
                    sys.exit(f"msi-summary: {path}: a package code of {size} bytes, not {len(code) + 1}")
                data[at + 8 : at + 8 + size] = code.encode("ascii") + b"\0"
            elif pid in (PID_CREATE_DTM, PID_LASTSAVE_DTM) and kind == VT_FILETIME:
                data[at + 4 : at + 12] = filetime
            else:
                continue
            found.add(pid)
        missing = {PID_REVISION_NUMBER, PID_CREATE_DTM, PID_LASTSAVE_DTM} - found
        if missing:
            sys.exit(f"msi-summary: {path}: no summary propert{'y' if len(missing) == 1 else 'ies'} {sorted(missing)}")
        msi.write_stream(STREAM, bytes(data))


if __name__ == "__main__":
    main()
