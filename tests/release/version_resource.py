#!/usr/bin/env python3
"""Prints the version resource of a Windows program, one KEY=VALUE a line:
FixedFileVersion and FixedProductVersion from its fixed part, then every
string of its string tables. Reads the raw resource as `wrestool -x --raw
-t16 PROGRAM.exe` writes it, from standard input.
"""
import struct
import sys


def align(offset):
    return (offset + 3) & ~3


def parse(data, offset):
    """One node of the resource's tree: (key, value bytes, is text, children)."""
    length, value_length, is_text = struct.unpack_from('<HHH', data, offset)
    if length < 6 or offset + length > len(data):
        raise ValueError(f'node at {offset} runs past the resource')
    end = offset + length
    key_end = offset + 6
    while data[key_end:key_end + 2] != b'\0\0':
        key_end += 2
        if key_end >= end:
            raise ValueError(f'key at {offset} has no end')
    key = data[offset + 6:key_end].decode('utf-16-le')
    value_at = align(key_end + 2)
    # A text value's length counts 16-bit characters, a binary one's bytes.
    value_bytes = value_length * 2 if is_text else value_length
    value = data[value_at:value_at + value_bytes]
    children = []
    child = align(value_at + value_bytes)
    while child < end:
        node, child_end = parse(data, child)
        children.append(node)
        child = align(child_end)
    return (key, value, is_text, children), end


def version(ms, ls):
    return f'{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}'


def main():
    data = sys.stdin.buffer.read()
    (key, fixed, _, children), _ = parse(data, 0)
    if key != 'VS_VERSION_INFO' or len(fixed) != 52:
        sys.exit(f'not a version resource: key {key!r}, fixed part of {len(fixed)} bytes')
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from('<6I', fixed)
    if signature != 0xFEEF04BD:
        sys.exit(f'fixed part signed {signature:#x}')
    print(f'FixedFileVersion={version(file_ms, file_ls)}')
    print(f'FixedProductVersion={version(product_ms, product_ls)}')
    for block_key, _, _, tables in children:
        if block_key != 'StringFileInfo':
            continue
        for _, _, _, strings in tables:
            for name, value, _, _ in strings:
                print(f"{name}={value.decode('utf-16-le').rstrip(chr(0))}")


if __name__ == '__main__':
    main()
