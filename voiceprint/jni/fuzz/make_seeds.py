#!/usr/bin/env python3
"""Writes the seed corpus of the user files fuzz target (run from this folder):
counts and user records as the natives write them, and speaker model files
in the stored layout (see speaker/include/voxprint/speaker_model.h)."""
import struct

HEADER = 128
VERSION = 0x20121231


def model(phrase, sub_models, sub_size):
    first = ((sub_models + 32) * 4 + 15) // 16 * 16
    size = first + sub_models * sub_size
    head = struct.pack("<4I", HEADER, VERSION, 0, size) + phrase.ljust(64, b"\0")
    head += struct.pack("<2I", len(phrase), 0) + b"ok".ljust(16, b"\0")
    head += struct.pack("<6I", 1, sub_models, HEADER, 0, 12, 0)
    table = struct.pack(f"<{sub_models}I", *(first + k * sub_size for k in range(sub_models)))
    body = (head + table).ljust(first, b"\0")
    return body + bytes(range(256)) * (sub_models * sub_size // 256) + bytes(sub_models * sub_size % 256)


SEEDS = {
    "count_zero": b"0 \n",
    "count_seven": b"7 \n",
    "count_largest": b"2147483646 \n",
    "user_alice": b"/sdcard/vox20log/spkmodel/2026-12-13-21-00-00.irf alice my voice is my password\n",
    "user_short": b"m.irf b p\n",
    "model_one.irf": model(b"open sesame", 1, 64),
    "model_two.irf": model(b"zhi ma kai men", 2, 96),
}

for name, data in SEEDS.items():
    with open("corpus/" + name, "wb") as out:
        out.write(data)
