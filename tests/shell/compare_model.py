"""The compare report as a small model writes it from `cmp -l`: the differing
bytes grouped into runs of neighbours, each run's offset in hex (WIDTH digits),
length, and the first sixteen bytes of each file, then which file is longer.

usage: compare_model.py FILE OTHER WIDTH [FAULT_AT]
Reads `cmp -l FILE OTHER` on stdin. With FAULT_AT, only the runs whose first
equal byte after them lies before the fault (the runs a reader that stopped
there has seen whole), and no size line.
"""
import os
import sys

file_name, other_name, width = sys.argv[1], sys.argv[2], int(sys.argv[3])
fault = int(sys.argv[4]) if len(sys.argv) > 4 else None
with open(file_name, "rb") as f:
    a = f.read()
with open(other_name, "rb") as f:
    b = f.read()

runs = []
for line in sys.stdin:
    offset = int(line.split()[0]) - 1
    if runs and runs[-1][0] + runs[-1][1] == offset:
        runs[-1][1] += 1
    else:
        runs.append([offset, 1])

common = min(len(a), len(b))
for offset, length in runs:
    end = offset + length
    if fault is not None and not (end < fault and end < common):
        break
    shown = min(length, 16)
    more = "..." if length > 16 else ""
    print("%0*X %d %s%s %s%s" % (width, offset, length, a[offset:offset + shown].hex().upper(),
                                 more, b[offset:offset + shown].hex().upper(), more))
if fault is None and len(a) != len(b):
    longer, n = (file_name, len(a) - len(b)) if len(a) > len(b) else (other_name, len(b) - len(a))
    print("%s is %d byte%s longer" % (longer, n, "" if n == 1 else "s"))
