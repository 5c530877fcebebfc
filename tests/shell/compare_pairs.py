"""Writes a seeded random pair of files: compare_pairs.py SEED SIZE OTHER_SIZE
KIND FILE OTHER. KIND: runs (a few runs, some on the edges of 256 KiB blocks and
8 MiB shares, one long), scatter (1% of the bytes changed), same."""
import random
import sys

seed, size, other_size, kind, file_name, other_name = sys.argv[1:7]
size, other_size = int(size), int(other_size)
rng = random.Random(int(seed))
a = bytearray(rng.randbytes(max(size, other_size)))
b = bytearray(a)
n = len(a)


def change(at, length):
    for k in range(at, min(at + length, n)):
        b[k] = (a[k] + rng.randrange(1, 256)) % 256


if kind == "runs":
    for edge in (256 << 10, 8 << 20, 16 << 20):
        for at in (edge - 1, edge - 3, edge):
            if at + 4 < n:
                change(at, rng.choice((1, 2, 4)))
    change(0, 1)
    if n > 300000:
        change(n // 3, 200000)  # longer than a block
    for _ in range(20):
        change(rng.randrange(n), rng.randrange(1, 40))
    change(n - 1, 1)
elif kind == "scatter":
    for at in rng.sample(range(n), n // 100):
        change(at, 1)
with open(file_name, "wb") as f:
    f.write(a[:size])
with open(other_name, "wb") as f:
    f.write(b[:other_size])
