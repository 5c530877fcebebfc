#!/usr/bin/python3
"""Checks the user documents' links and options.

    user_doc_links.py ROOT DOC... [--links DOC...]

For each DOC (a Markdown file under ROOT): every link and picture to a file of
the project names one that exists, every link to a heading (#anchor, also in
another document) names a heading that is there, as GitHub makes anchors, and
every option written in backticks (`--name ...`) is an option of the program's
table in src/app/command_line.cpp, or a shortening of exactly one, or one of
the few options of other programs the documents show (a
document after --links is checked for its links only). Prints DOC:LINE: what is wrong, one a line;
exit status 1 when there was any.
"""
import os
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
SPAN = re.compile(r"`([^`]+)`")
OPTION = re.compile(r'^    \{"([a-z][a-z-]*)",', re.M)
# Options of other programs that the documents show with secview.
FOREIGN = {"sshlogin"}  # GNU parallel


def anchors(path, cache={}):
    if path not in cache:
        found, seen, in_block = set(), {}, False
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.lstrip().startswith("```"):
                    in_block = not in_block
                if in_block or not line.startswith("#"):
                    continue
                text = line.lstrip("#").strip().lower()
                slug = re.sub(r"[^\w\- ]", "", text).replace(" ", "-")
                n = seen.get(slug, 0)
                seen[slug] = n + 1
                found.add(slug if n == 0 else f"{slug}-{n}")
        cache[path] = found
    return cache[path]


def main(root, args):
    docs = [(d, True) for d in args[: args.index("--links")]] if "--links" in args else \
        [(d, True) for d in args]
    if "--links" in args:
        docs += [(d, False) for d in args[args.index("--links") + 1:]]
    with open(os.path.join(root, "src/app/command_line.cpp"), encoding="utf-8") as f:
        longs = set(OPTION.findall(f.read()))
    if len(longs) < 20:
        print("src/app/command_line.cpp: its option table was not read")
        return 1
    bad = 0
    for doc, options in docs:
        path = os.path.join(root, doc)
        base = os.path.dirname(path)
        in_block = False
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        for num, line in enumerate(lines, 1):
            if line.lstrip().startswith("```"):
                in_block = not in_block
                continue
            if in_block:
                continue
            for target in LINK.findall(line):
                if re.match(r"^[a-z]+:", target) or target == "<url>":
                    continue
                file, _, anchor = target.partition("#")
                where = os.path.normpath(os.path.join(base, file)) if file else path
                if not os.path.exists(where):
                    print(f"{doc}:{num}: no file {file}")
                    bad = 1
                elif anchor and where.endswith(".md") and anchor not in anchors(where):
                    print(f"{doc}:{num}: no heading #{anchor} in {os.path.relpath(where, root)}")
                    bad = 1
            for span in SPAN.findall(line) if options else []:
                m = re.match(r"^--([a-z][a-z-]*)", span)
                if m and m.group(1) not in longs and m.group(1) not in FOREIGN and \
                        len([o for o in longs if o.startswith(m.group(1))]) != 1:
                    print(f"{doc}:{num}: `{span}`: the program has no option --{m.group(1)}")
                    bad = 1
    return bad


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
