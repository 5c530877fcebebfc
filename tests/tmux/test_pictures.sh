#!/usr/bin/env bash
# The pictures of the README and the guide are the program's screens of today:
# each one's keys (docs/pictures/pictures.tsv) are run again in tmux, and the
# screen must be the text kept beside the picture, which must be the text the
# PNG was drawn from. A picture of the real files of ../shared/testdata is
# skipped, with the reason, where that folder is absent.
: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed (make deps installs it)"; exit 1; }
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import PIL' 2>/dev/null ||
    { echo "FAIL: Debian's python3 with python3-pil is missing (make deps installs them)"; exit 1; }
bash "$SECVIEW_SOURCE/tools/pictures.sh" check
