# The files the tests of a split run share (sourced into a batch test's
# scratch folder): made by a seeded generator, so every run has the same bytes.
#   packed.dat  records packed into sectors (a length byte, then its bytes),
#               5 MiB and a short last sector: the whole run lists it on
#               several threads, a small part on one
#   v.dat       V records of 5 to 900 bytes that run across sector edges, a
#               record across the start of each part of cuts.txt
#   cuts.txt    the first sectors of the uneven parts after the first one
# and the pattern C1 C2 C3 planted in packed.dat across each cut (from two
# bytes before it) and just after it.
python3 - <<'PY'
import random
rng = random.Random(33)
cuts = [7, 1500, 1501, 9000, 20001]
packed = bytearray()
while len(packed) < 5 * 1024 * 1024 + 100:
    sector = bytearray(256)
    p = 0
    while p < 255 and rng.random() > 0.02:
        n = rng.randrange(1, 40)
        if p + 1 + n > 256 + 30:
            break
        sector[p] = n
        for k in range(1, n + 1):
            if p + k < 256:
                sector[p + k] = rng.randrange(256)
        p += 1 + n
    packed += sector
del packed[5 * 1024 * 1024 + 100:]
v = bytearray()
while len(v) < len(packed):
    n = rng.randrange(1, 897)
    v += (n + 4).to_bytes(2, "big") + b"\0\0" + bytes(rng.randrange(256) for _ in range(n))
for c in cuts:
    for at in (c * 256 - 2, c * 256 + 40):
        packed[at:at + 3] = b"\xc1\xc2\xc3"
# The V file ends after its last whole record, and a record runs across the
# start of every part.
starts = []
pos = 0
while pos + 4 <= len(v):
    n = int.from_bytes(v[pos:pos + 2], "big")
    if pos + n > len(v):
        break
    starts.append((pos, n))
    pos += n
del v[pos:]
for c in cuts:
    if not any(s < c * 256 < s + n for s, n in starts):
        raise SystemExit("no V record across sector %d" % c)
open("packed.dat", "wb").write(packed)
open("v.dat", "wb").write(v)
open("cuts.txt", "w").write(" ".join(map(str, cuts)) + "\n")
PY
[ -s packed.dat ] && [ -s v.dat ] || { echo "FAIL: the split test files were not made"; exit 1; }
