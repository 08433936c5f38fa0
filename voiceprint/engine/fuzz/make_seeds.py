#!/usr/bin/env python3
"""Writes the seed corpus of the engine's call fuzz target (run from this
folder): call sequences a host makes, each byte a choice of
vox_calls_fuzz.cc's tables (the export, then its arguments in the order the
call takes them)."""

# Export indices in the target's table.
CREATE, DESTROY, START, APPEND, END, ENROL, VERIFY, SET_PARAM, PASSWORD = 1, 2, 3, 4, 5, 6, 7, 10, 12
INSTANCE = [3]  # the first instance the input holds
PHRASE = [10, 1, 1, 31]  # the trained phrase, outputs given, a small length
BEGIN, CLOSE = [1, 0], [1, 2]


def take():
    """The voiced take whole with Begin, then Close with no samples."""
    whole = [APPEND] + INSTANCE + [1] + BEGIN + [0, 1, 1]
    close = [APPEND] + INSTANCE + [1] + CLOSE + [1, 1, 0]
    return whole + close


def enrol_take():
    return take() + [ENROL] + INSTANCE + PHRASE + [END] + INSTANCE


POOLED = [CREATE, 1, 0]
ENROLMENT = POOLED + [START] + INSTANCE + enrol_take() + enrol_take() + [ENROL] + INSTANCE + PHRASE
VERIFY_MODEL = [VERIFY] + INSTANCE + [10, 1, 31, 1, 0, 1]
SEEDS = {
    "enrol": ENROLMENT,
    "enrol_then_verify": ENROLMENT + [START] + INSTANCE + take() + VERIFY_MODEL + [END] + INSTANCE + VERIFY_MODEL,
    # Five takes asked for after the two were taken (parameter 12).
    "raise_count_before_model": POOLED + [START] + INSTANCE + enrol_take() + enrol_take()
    + [SET_PARAM] + INSTANCE + [1, 12, 1, 13] + [ENROL] + INSTANCE + PHRASE,
    "enrol_then_password": ENROLMENT + [PASSWORD, 1, 0, 1, 3, 1, 1],
    # The pooled instance destroyed (a pick of 0 lets it through), then called.
    "destroy_then_start": POOLED + [DESTROY] + INSTANCE + [0, START] + INSTANCE,
}

for name, choices in SEEDS.items():
    with open(f"corpus/{name}", "wb") as f:
        f.write(bytes(choices))
