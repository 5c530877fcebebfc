/*
 * Writes a row of cells as terminal text, re-sending the rendition only where the attribute
 * changes. format_dump_row first drops the trailing blanks, then adds cell after cell, taking the
 * bytes of single-column glyphs from glyph_bytes. That reads style.acs, so set_line_characters has
 * to run before it, and acs_on and acs_off must be set earlier still, because they decide how the
 * table is filled.
 */
#include "platform/terminal/terminal_dump.h"

#include <cstring>
#include <cwchar>

#include "platform/char_columns.h"

namespace platform {

namespace {

constexpr char kRowEnd[] = "\033[0m\r\n";

// The foreground colour is ignored, as a space doesn't show it; a coloured background or an
// underline does show, so such a cell is kept.
bool blank_cell(const Cell* row, int col, const GlyphPlan& plan, const DumpStyle& style) {
    const Cell& cell = row[col];
    if (style.utf8 && cell_shape(row, col, kCols) != CellShape::Byte) return false;
    const Glyph& g = plan.glyph[cell.ch];
    if (g.kind != GlyphKind::Plain || g.code != ' ') return false;
    const CellStyle s = cell_style(cell.attr, style.monochrome);
    return s.bg == 0 && !s.underline;
}

// Plain stand-ins for the line letters, as curses has them.
constexpr char kLetters[] = "`afghijklmnopqrstuvwxyz{|}~,+.-0";
// Matched to kLetters by position: 'q' gives '-' and 'x' gives '|'.
constexpr char kStandIns[] = "+:'###+++++~---_++++|<>*!fo<>v^#";
static_assert(sizeof kLetters == sizeof kStandIns);

}  // namespace

void set_line_characters(DumpStyle& style, const char* acsc) {
    for (uint8_t& a : style.acs) a = 0;
    for (size_t i = 0; kLetters[i]; ++i) style.acs[uint8_t(kLetters[i])] = uint8_t(kStandIns[i]);
    if (!acsc || !*style.acs_on || !*style.acs_off) return;
    for (; acsc[0] && acsc[1]; acsc += 2) {
        const uint8_t letter = uint8_t(acsc[0]), c = uint8_t(acsc[1]);
        if (letter < 0x80 && c >= 0x20 && c < 0x7F) style.acs[letter] = uint8_t(c | 0x80);
    }
}

size_t glyph_bytes(const Glyph& g, const DumpStyle& style, char* out) {
    switch (g.kind) {
        case GlyphKind::Plain:
            out[0] = char(g.code);
            return 1;
        case GlyphKind::Line: {
            const uint8_t mapped = style.acs[g.code & 0x7F];
            if (!mapped) {
                out[0] = kUnknownGlyph;
                return 1;
            }
            const char c = char(mapped & 0x7F);
            if (!(mapped & 0x80) || c < 0x20) {
                out[0] = c >= 0x20 ? c : kUnknownGlyph;
                return 1;
            }
            size_t n = 0;
            for (const char* p = style.acs_on; *p; ++p) out[n++] = *p;
            out[n++] = c;
            for (const char* p = style.acs_off; *p; ++p) out[n++] = *p;
            return n;
        }
        case GlyphKind::Unicode:
            if (style.utf8) return utf8_encode(g.code, out);
            // A fresh state for each glyph, so a failed conversion can't affect the next one.
            std::mbstate_t state{};
            const size_t n = std::wcrtomb(out, wchar_t(g.code), &state);
            if (n == size_t(-1) || n == 0) {
                out[0] = kUnknownGlyph;
                return 1;
            }
            return n;
    }
    return 0;
}

size_t format_dump_row(const Cell* row, const GlyphPlan& plan, const DumpStyle& style, char* out,
                       size_t cap) {
    const size_t reserve = sizeof kRowEnd;  // the row end and its NUL always fit
    if (cap < reserve) return 0;
    int end = kCols;
    while (end > 0 && blank_cell(row, end - 1, plan, style)) --end;
    size_t n = 0;
    // No attribute equals -1, so the first cell written always sets its rendition.
    int last_attr = -1;
    for (int col = 0; col < end; ++col) {
        char piece[64];
        size_t len = 0;
        if (row[col].attr != last_attr) {
            len = sgr_for_style(cell_style(row[col].attr, style.monochrome), style.depth, piece,
                                sizeof piece);
            last_attr = row[col].attr;
        }
        const CellShape shape = style.utf8 ? cell_shape(row, col, kCols) : CellShape::Byte;
        if (shape == CellShape::Wide) {
            len += utf8_encode(row[col].wide, piece + len);
        } else if (shape == CellShape::Byte) {
            // A covered cell adds no glyph, since the wide character before it fills both columns.
            len += glyph_bytes(plan.glyph[row[col].ch], style, piece + len);
        }
        // Rendition and glyph are checked as one piece, so a cut never splits an escape sequence
        // or a multibyte character.
        if (n + len + reserve > cap) break;
        std::memcpy(out + n, piece, len);
        n += len;
    }
    std::memcpy(out + n, kRowEnd, sizeof kRowEnd);
    return n + sizeof kRowEnd - 1;
}

}  // namespace platform
