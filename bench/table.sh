# The one table of `make bench`: each benchmark script adds its rows, and
# bench/run_all.sh prints them together at the end.
#
#   source bench/table.sh
#   table_row FIGURE VALUE PEER GOAL MET     one row; MET is yes, no or -
#   table_print                              the table (run_all.sh does this)
#   table_end                                at the end of a script: prints its
#                                            rows when it runs on its own
#   median                                   the median of the numbers on stdin,
#                                            one a line ("nan" when none)
#
# Rows go to the file $BENCH_TABLE, which run_all.sh sets.

table_own=0
if [ -z "${BENCH_TABLE:-}" ]; then
    BENCH_TABLE=$(mktemp /tmp/secview-bench-table.XXXXXX)
    table_own=1
fi
export BENCH_TABLE

table_end() {
    [ $table_own = 1 ] || return 0
    table_print
    rm -f "$BENCH_TABLE"
}

table_row() {
    printf '%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" "$5" >>"$BENCH_TABLE"
}

table_print() {
    [ -s "$BENCH_TABLE" ] || return 0
    awk -F '\t' '
        { for (i = 1; i <= 5; i++) { cell[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i) } }
        END {
            split("figure|secview|peer|goal|met", head, "|")
            for (i = 1; i <= 5; i++) if (length(head[i]) > w[i]) w[i] = length(head[i])
            line = ""
            for (i = 1; i <= 5; i++) line = line sprintf("%-*s  ", w[i], head[i])
            print line
            line = ""
            for (i = 1; i <= 5; i++) { s = ""; for (k = 0; k < w[i]; k++) s = s "-"; line = line s "  " }
            print line
            for (r = 1; r <= NR; r++) {
                line = ""
                for (i = 1; i <= 5; i++) line = line sprintf("%-*s  ", w[i], cell[r, i])
                print line
            }
        }' "$BENCH_TABLE"
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
