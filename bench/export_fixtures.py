#!/usr/bin/env python3
"""The inputs of bench/export_speed.sh, made from the shared record samples.

    export_fixtures.py dtar DATA MIB OUT.bin
        DTAR020.bin repeated to at least MIB MiB (0: once).
    export_fixtures.py test6 DATA MIB TABLE OUT.bin OUT.cpy OUT.cob
        test6-like records: the fields of test6's records that a COBOL
        program can read (no COMP-1 or COMP-2, which GnuCOBOL keeps in IEEE,
        no binary of more than 18 digits, which it refuses, no COMP-3 with
        P places, which it reads wrong; COMP-5 as COMP, which it keeps in
        the machine's byte order; edited pictures as text), cut from
        test6's records and repeated to MIB MiB; their copybook; and a COBOL
        program that reads them through it and writes the CSV that
        secview --export csv writes. TABLE is secview's --layout-table of
        test6's copybook, which gives every field's place and type.
"""
import re
import sys


def repeat(data, mib, out):
    """data once, then again until the file holds mib MiB (0: once)."""
    want = mib * 1024 * 1024
    with open(out, "wb") as f:
        f.write(data)
        n = len(data)
        while n < want:
            f.write(data)
            n += len(data)


def picture_digits(picture):
    """(digits, scale, signed) of a numeric picture: 9(5)V99, SPPP9(5), S9(5)PPP."""
    text = re.sub(r"(.)\((\d+)\)", lambda m: m.group(1) * int(m.group(2)), picture)
    signed = text.startswith("S")
    text = text.lstrip("S")
    digits = text.count("9")
    if "V" in text:
        before, after = text.split("V")
        scale = len(after)  # the 9s and Ps after V
    elif text.startswith("P"):
        scale = len(text)  # PPP9(5): all places are decimals
    else:
        scale = -text.count("P")
    return digits, scale, signed


def fields_of(table):
    fields = []
    for line in open(table):
        m = re.match(r"\s*(\d\d)\s+(\S+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(.*)$", line)
        if not m or m.group(6).strip() == "group":
            continue
        name, start, length, kind = m.group(2), int(m.group(3)), int(m.group(5)), m.group(6).strip()
        words = kind.split()
        picture = words[0]
        rest = " ".join(words[1:])
        if picture in ("COMP-1", "COMP-2"):
            continue
        numeric = re.fullmatch(r"S?[9VP()0-9]+", picture) is not None and "9" in picture
        usage = "text"
        if numeric:
            usage = {"COMP": "binary", "COMP-5": "binary", "COMP-3": "packed"}.get(rest, "zoned")
        if rest == "COMP-5":
            rest = "COMP"  # GnuCOBOL keeps COMP-5 in the machine's order, the file has it big-endian
        if usage == "binary" and picture_digits(picture)[0] > 18:
            continue
        if usage == "packed" and "P" in picture:
            continue  # GnuCOBOL 3.1 reads P places of COMP-3 wrong (0.05030305 for 30503 in PPP9(5))
        if usage == "text" and not re.fullmatch(r"[XA()0-9]+", picture):
            picture = f"X({length})"  # an edited picture, text to both readers
        if "SIGN" in rest and not picture.startswith("S"):
            picture = "S" + picture  # GnuCOBOL wants the S that the SIGN clause implies
        fields.append(dict(name="T6-ID" if name == "ID" else name, start=start - 1,
                           length=length, picture=picture, rest=rest, usage=usage))
    return fields


def copybook(fields):
    lines = ["       01  T6-REC.\n"]
    for f in fields:
        clause = " " + f["rest"] if f["rest"] else ""
        lines.append(f"           05  {f['name']:<22} PIC {f['picture']}\n")
        if clause:
            lines[-1] = lines[-1].rstrip("\n") + "\n"
            lines.append(f"                   {clause.strip()}.\n")
        else:
            lines[-1] = lines[-1].rstrip("\n") + ".\n"
    return "".join(lines)


def edited(digits, scale):
    whole = digits - scale
    pic = f"-({whole})9" if whole >= 1 else "-9"
    if scale > 0:
        pic += f".9({scale})"
    return pic


def table_rows(name, data):
    rows = [f"       01  {name}.\n"]
    for i in range(0, len(data), 8):
        rows.append(f'           05  FILLER PIC X({len(data[i:i + 8])}) VALUE X"{data[i:i + 8].hex().upper()}".\n')
    return "".join(rows)


def program(fields, copybook_name):
    # A NUL as a blank: secview's text of a field stops at a NUL byte.
    latin1 = b" " + bytes(range(256)).decode("cp037").encode("latin-1")[1:]
    zoned_from = bytes(range(0xF0, 0xFA)) + bytes(range(0xC0, 0xCA)) + bytes(range(0xD0, 0xDA)) + b"\x4E\x60"
    zoned_to = bytes(range(0x30, 0x3A)) * 2 + bytes(range(0x70, 0x7A)) + b"+-"
    ws = []
    steps = []
    at = 1
    columns = []
    for i, f in enumerate(fields):
        columns.append(f["name"].replace("-", "_"))
        place = f"T6-REC({at}:{f['length']})"  # its bytes, as characters
        at += f["length"]
        if f["usage"] == "text":
            steps.append(("text", f["name"], place))
            continue
        digits, scale, _ = picture_digits(f["picture"])
        ws.append(f"       01  E-{i:03d} PIC {edited(digits, scale)}.\n")
        steps.append(("number", f["name"], f"E-{i:03d}", f["usage"] == "zoned", place))
    heading = ",".join(columns)
    out = []
    out.append("""      * test6-like records through their copybook into CSV lines, as
      * secview --export csv writes them (made by export_fixtures.py).
       IDENTIFICATION DIVISION.
       PROGRAM-ID. T6-CSV.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT IN-FILE ASSIGN TO IN-NAME
               ORGANIZATION IS SEQUENTIAL.
           SELECT OUT-FILE ASSIGN TO OUT-NAME
               ORGANIZATION IS LINE SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD  IN-FILE.
""")
    out.append(f"       COPY {copybook_name}.\n")
    out.append("""       FD  OUT-FILE.
       01  OUT-LINE                PIC X(9000).
       WORKING-STORAGE SECTION.
       01  IN-NAME                 PIC X(4096).
       01  OUT-NAME                PIC X(4096).
       01  AT-END                  PIC X VALUE "N".
       01  LINE-POS                PIC 9(5) COMP.
""")
    out.extend(ws)
    out.append(table_rows("EBCDIC-CHARS", bytes(range(256))))
    out.append(table_rows("LATIN1-CHARS", latin1))
    out.append(table_rows("ZONED-FROM", zoned_from))
    out.append(table_rows("ZONED-TO", zoned_to))
    out.append("""       PROCEDURE DIVISION.
           ACCEPT IN-NAME FROM ARGUMENT-VALUE
           ACCEPT OUT-NAME FROM ARGUMENT-VALUE
           OPEN INPUT IN-FILE
           OPEN OUTPUT OUT-FILE
           MOVE SPACES TO OUT-LINE
           MOVE 1 TO LINE-POS
""")
    for i in range(0, len(heading), 50):
        out.append(f'           STRING "{heading[i:i + 50]}"\n               DELIMITED BY SIZE INTO OUT-LINE WITH POINTER LINE-POS\n')
    out.append("""           WRITE OUT-LINE
           PERFORM UNTIL AT-END = "Y"
               READ IN-FILE
                   AT END MOVE "Y" TO AT-END
                   NOT AT END PERFORM WRITE-LINE
               END-READ
           END-PERFORM
           CLOSE IN-FILE OUT-FILE
           STOP RUN.
       WRITE-LINE.
           MOVE SPACES TO OUT-LINE
           MOVE 1 TO LINE-POS
""")
    for k, step in enumerate(steps):
        comma = '\n                  ","' if k + 1 < len(steps) else ""
        if step[0] == "text":
            out.append(f"           INSPECT {step[2]}\n               CONVERTING EBCDIC-CHARS TO LATIN1-CHARS\n")
            value = f"FUNCTION TRIM({step[1]} TRAILING)"
        else:
            if step[3]:
                out.append(f"           INSPECT {step[4]}\n               CONVERTING ZONED-FROM TO ZONED-TO\n")
            out.append(f"           MOVE {step[1]} TO {step[2]}\n")
            value = f"FUNCTION TRIM({step[2]} LEADING)"
        out.append(f"           STRING {value}{comma}\n               DELIMITED BY SIZE INTO OUT-LINE WITH POINTER LINE-POS\n")
    out.append("           WRITE OUT-LINE.\n")
    return "".join(out)


def main():
    kind, data = sys.argv[1], sys.argv[2]
    mib = int(sys.argv[3])
    if kind == "dtar":
        repeat(open(f"{data}/jrecord/DTAR020.bin", "rb").read(), mib, sys.argv[4])
        return
    table, out_bin, out_cpy, out_cob = sys.argv[4:8]
    fields = fields_of(table)
    source = open(f"{data}/cobrix/test6_data__INTEGR.TYPES.NOV28.DATA.dat", "rb").read()
    size = 1493
    records = bytearray()
    for r in range(0, len(source) - size + 1, size):
        rec = source[r:r + size]
        for f in fields:
            records += rec[f["start"]:f["start"] + f["length"]]
    repeat(bytes(records), mib, out_bin)
    open(out_cpy, "w").write(copybook(fields))
    name = out_cpy.rsplit("/", 1)[-1].rsplit(".", 1)[0]
    open(out_cob, "w").write(program(fields, name))


main()
