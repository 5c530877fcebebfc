#!/usr/bin/python3
"""Draws a terminal capture with colours as a PNG picture.

    tools/screen_png.py CAPTURE COLS ROWS OUT.png
    tools/screen_png.py --text PICTURE.png

CAPTURE is what `tmux capture-pane -e -p` printed: the screen's text with SGR
escapes for the colours. The picture draws it in DejaVu Sans Mono, on the
colours of the PC's palette, with the box lines drawn whole. The screen's text,
each row's trailing blanks cut as `tmux capture-pane -p` shows it, goes into
the picture as its "Screen" text chunk, so that a check can read which screen a
picture shows (--text prints it).

Runs with Debian's python3 and python3-pil (make deps installs them), and the
font of fonts-dejavu-core.
"""
import re
import sys

from PIL import Image, ImageDraw, ImageFont, PngImagePlugin

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
FONT_SIZE = 15
CELL_W, CELL_H = 9, 18

# The PC's 16 colours, in the order of the ANSI colour numbers (black, red,
# green, yellow, blue, magenta, cyan, white, then the bright ones).
PALETTE = [
    (0x00, 0x00, 0x00), (0xAA, 0x00, 0x00), (0x00, 0xAA, 0x00), (0xAA, 0x55, 0x00),
    (0x00, 0x00, 0xAA), (0xAA, 0x00, 0xAA), (0x00, 0xAA, 0xAA), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0xFF, 0x55, 0x55), (0x55, 0xFF, 0x55), (0xFF, 0xFF, 0x55),
    (0x55, 0x55, 0xFF), (0xFF, 0x55, 0xFF), (0x55, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
DEFAULT_FG, DEFAULT_BG = 7, 0
# The SGR codes of the 16 colours and the defaults: what each one sets.
BASIC_COLOURS = {39: ("fg", DEFAULT_FG), 49: ("bg", DEFAULT_BG)}
for i in range(8):
    BASIC_COLOURS.update({30 + i: ("fg", i), 90 + i: ("fg", 8 + i),
                          40 + i: ("bg", i), 100 + i: ("bg", 8 + i)})

# Light box lines, by the arms they have: up, down, left, right.
BOX_ARMS = {
    "─": "lr", "│": "ud", "┌": "dr", "┐": "dl", "└": "ur", "┘": "ul",
    "├": "udr", "┤": "udl", "┬": "dlr", "┴": "ulr", "┼": "udlr",
}

SGR = re.compile(r"\x1b\[([0-9;:]*)m")
OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;?]*[A-Za-z]|[()][0-9A-Za-z]|.)")


def colour_256(n):
    if n < 16:
        return PALETTE[n]
    if n < 232:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return (steps[n // 36], steps[n // 6 % 6], steps[n % 6])
    level = 8 + 10 * (n - 232)
    return (level, level, level)


class Pen:
    """The colours and attributes that an SGR sequence sets."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.fg, self.bg = DEFAULT_FG, DEFAULT_BG
        self.bold = self.reverse = False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.reset()
            elif c == 1:
                self.bold = True
            elif c == 22:
                self.bold = False
            elif c == 7:
                self.reverse = True
            elif c == 27:
                self.reverse = False
            elif c in BASIC_COLOURS:
                setattr(self, *BASIC_COLOURS[c])
            elif c in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    value, i = ("256", codes[i + 2]), i + 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    value, i = ("rgb", tuple(codes[i + 2:i + 5])), i + 4
                else:
                    value = None
                if value is not None:
                    if c == 38:
                        self.fg = value
                    else:
                        self.bg = value
            i += 1

    def colours(self):
        fg, bg = self.fg, self.bg
        if self.bold and isinstance(fg, int) and fg < 8:
            fg += 8
        fg, bg = rgb(fg), rgb(bg)
        return (bg, fg) if self.reverse else (fg, bg)


def rgb(c):
    if isinstance(c, int):
        return PALETTE[c]
    kind, value = c
    return colour_256(value) if kind == "256" else value


def read_cells(capture, cols, rows):
    """The screen as rows of (character, foreground, background) cells."""
    pen = Pen()
    screen = []
    for line in capture.split("\n")[:rows]:
        cells = []
        pos = 0
        while pos < len(line):
            m = SGR.match(line, pos)
            if m:
                pen.apply(m.group(1))
                pos = m.end()
                continue
            m = OTHER_ESCAPE.match(line, pos)
            if m:
                pos = m.end()
                continue
            if len(cells) < cols:
                cells.append((line[pos],) + pen.colours())
            pos += 1
        # The rest of a row that tmux cut short is blank, in the default colours.
        plain = Pen()
        cells += [(" ",) + plain.colours()] * (cols - len(cells))
        screen.append(cells)
    while len(screen) < rows:
        screen.append([(" ",) + Pen().colours()] * cols)
    return screen


def draw_box(draw, ch, x, y, fg):
    arms = BOX_ARMS[ch]
    cx, cy = x + CELL_W // 2, y + CELL_H // 2
    if "u" in arms:
        draw.line([(cx, y), (cx, cy)], fill=fg)
    if "d" in arms:
        draw.line([(cx, cy), (cx, y + CELL_H - 1)], fill=fg)
    if "l" in arms:
        draw.line([(x, cy), (cx, cy)], fill=fg)
    if "r" in arms:
        draw.line([(cx, cy), (x + CELL_W - 1, cy)], fill=fg)


def render(screen, cols, rows):
    image = Image.new("RGB", (cols * CELL_W, rows * CELL_H), PALETTE[DEFAULT_BG])
    draw = ImageDraw.Draw(image)
    font = ImageFont.truetype(FONT, FONT_SIZE)
    for r, cells in enumerate(screen):
        for c, (ch, fg, bg) in enumerate(cells):
            x, y = c * CELL_W, r * CELL_H
            if bg != PALETTE[DEFAULT_BG]:
                draw.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=bg)
            if ch in BOX_ARMS:
                draw_box(draw, ch, x, y, fg)
            elif ch == "█":
                draw.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=fg)
            elif ch != " ":
                draw.text((x, y + (CELL_H - FONT_SIZE) // 2 - 1), ch, font=font, fill=fg)
    return image


def screen_text(screen):
    return "".join("".join(cell[0] for cell in cells).rstrip(" ") + "\n" for cells in screen)


def main(argv):
    if len(argv) == 3 and argv[1] == "--text":
        with Image.open(argv[2]) as picture:
            text = picture.text.get("Screen")
        if text is None:
            print(f"screen_png.py: {argv[2]} holds no screen text", file=sys.stderr)
            return 1
        sys.stdout.write(text)
        return 0
    if len(argv) != 5:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        capture = f.read()
    cols, rows = int(argv[2]), int(argv[3])
    screen = read_cells(capture, cols, rows)
    image = render(screen, cols, rows)
    # Few colours: a palette picture is a fraction of the size.
    image = image.quantize(colors=48, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    info = PngImagePlugin.PngInfo()
    info.add_itxt("Screen", screen_text(screen))
    image.save(argv[4], pnginfo=info, optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
