#!/usr/bin/env python3
"""Writes the seed corpus of the resource reader fuzz target (run from this folder)."""
import struct


def checksum(payload):
    s = 0
    for c, b in enumerate(payload):
        s = (s + ((((c + 1) * b) << (c % 16)) & 0xFFFFFFFF) + b) & 0xFFFFFFFF
    return s


def resource(payload, swapped=False, order=0xFF, recorded=True):
    words = (0xFFFE55AA, len(payload), checksum(payload) if recorded else 0)
    fmt = ">III" if swapped else "<III"
    return b"Vocrest File" + bytes([order if swapped else 0xFF, 0, 0, 0]) + struct.pack(fmt, *words) + payload


def payload(n):
    return bytes((i * 131 + (i >> 8)) & 0xFF for i in range(n))


seeds = {
    "small.res": resource(payload(300)),
    "swapped.res": resource(payload(300), swapped=True, order=0),
    "no_checksum.res": resource(payload(1500), recorded=False),
    "paged.res": resource(payload(70000)),
    "empty.res": resource(b""),
}
for name, data in seeds.items():
    open("corpus/" + name, "wb").write(data)
