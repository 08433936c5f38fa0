#!/usr/bin/env python3
"""Writes the seed corpus of the model record fuzz target (run from this folder):
a three-state model and a two-component stream mixture in the stored layout."""
import struct

STATE_HEADER = 208


def component(mean0):
    means = [mean0] + [0] * 39
    return struct.pack("<40h40h4i", *means, *([16384] * 40), 32767, 0, -50, 0)


def mixture(means):
    head = bytearray(STATE_HEADER)
    struct.pack_into("<3i", head, 16, len(means), STATE_HEADER, STATE_HEADER + 176 * len(means))
    struct.pack_into("<H", head, 206, 40)
    return bytes(head) + b"".join(component(m) for m in means)


def model(states, entry, self_loop):
    ns = len(states)
    entry_at, self_at, offsets_at = 44, 44 + 4 * ns, 44 + 8 * ns
    body = bytearray(44) + struct.pack(f"<{ns}i", *entry) + struct.pack(f"<{ns}i", *self_loop) + bytearray(4 * ns)
    for s, means in enumerate(states):
        struct.pack_into("<i", body, offsets_at + 4 * s, len(body))
        body += mixture(means)
    struct.pack_into("<2i", body, 16, ns, len(body))
    struct.pack_into("<i", body, 24, entry_at)
    struct.pack_into("<i", body, 32, self_at)
    struct.pack_into("<i", body, 40, offsets_at)
    return bytes(body)


open("corpus/three_states.mdl", "wb").write(model([[0], [20], [40]], [-30, -30, -10], [-5, -5, -5]))
open("corpus/two_components.mix", "wb").write(mixture([0, 400]))
