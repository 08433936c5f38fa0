#!/usr/bin/env python3
"""Writes the seed corpus: an empty store of three entries, one holding two
utterances, and one whose second entry lies about its length."""
import struct

def store(entries, data, count=3):
    table = b''
    offset = 32 + 16 * count
    for index, length in entries:
        table += struct.pack('<4i', offset, length, index, 0)
        offset += length
    table += struct.pack('<4i', 0, 0, -1, 0) * (count - len(entries))
    header = struct.pack('<5I12x', 32, 0x20121231, count, 32, offset)
    return header + table + data

open('corpus/empty.bin', 'wb').write(store([], b''))
open('corpus/two.bin', 'wb').write(store([(0, 20), (1, 12)], bytes(range(32))))
open('corpus/lying.bin', 'wb').write(store([(0, 20), (1, 99)], bytes(range(32))))
