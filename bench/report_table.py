#!/usr/bin/env python3
"""Reads the BENCH/SAMPLE/RUN lines of a benchmark run and prints the table of figures,
ratios and goals (Markdown), or with --doc the whole of docs/performance.md: the table, the
rows not met, what each row's floor does, the steps and the scaling section.

    report_table.py RESULTS_FILE
    report_table.py RESULTS_FILE --doc --scaling DAYS=FILE... --plot PNG
"""
import argparse
import os
import statistics
import sys
from collections import defaultdict

# (benchmark, product variant, floor variant or None, goal kind, goal, caption, the floor in a
# sentence). Goal kinds: "ratio": product median / floor median at most the goal; "rate":
# floor rate / product rate at most the goal (lines per second); "max": product median at
# most the goal in its unit; None: information, no goal.
ROWS = [
    ("day_query_sqlite", "product", "baseline:sqlite3+work_tables", "ratio", 1.25,
     "day query, 1 unit, SQLite",
     "The item names' row (select * from headers) and the same select through the SQLite C "
     "API into plain structs, then the two work tables "
     "(saveBps_E, saveBps) encoded from those structs field by field and written with one "
     "write each into new files swapped in for the old; their records are checked byte for "
     "byte against the product's."),
    ("day_query_postgres", "product", "baseline:odbc_bound+work_tables", "ratio", 1.25,
     "day query, 1 unit, PostgreSQL (ODBC)",
     "The item names' row and the same select through raw ODBC with columns bound in blocks of "
     "256 rows, then the same "
     "two work tables written the same plain way and checked byte for byte."),
    ("day_query_postgres", "product", "baseline:libpq", None, None,
     "day query, PostgreSQL, against libpq (information)",
     "The same select through libpq into plain structs, without the work tables: what the "
     "server gives without ODBC."),
    ("written_query_sqlite", "product:first_screen", None, "max", 100,
     "written query, SQLite: first screen",
     "No floor: the time until the grid gets its first rows."),
    ("written_query_sqlite", "product:all_rows", "baseline:raw:all_rows", "ratio", 1.25,
     "written query, SQLite: all rows",
     "The same select of all written rows through the SQLite C API into plain structs, then "
     "the same work table saveBps written from them in pieces (its derived fields as 0, its "
     "size checked against the product's); the row count is checked against the database's "
     "count on both sides."),
    ("written_query_sqlite", "product:memory", "baseline:raw:memory", "ratio", 1.25,
     "written query, SQLite: peak memory",
     "The peak resident memory the same fetch and table write add to their process."),
    ("written_query_postgres", "product:first_screen", None, "max", 100,
     "written query, PostgreSQL: first screen",
     "No floor: the time until the grid gets its first rows."),
    ("written_query_postgres", "product:all_rows", "baseline:odbc:all_rows", "ratio", 1.25,
     "written query, PostgreSQL: all rows (vs raw ODBC)",
     "The same select through raw ODBC with columns bound in blocks of 256 rows into plain "
     "structs, then the same work table written the same way."),
    ("written_query_postgres", "product:all_rows", "baseline:raw:all_rows", None, None,
     "written query, PostgreSQL: all rows (vs libpq, information)",
     "The same select through libpq in single-row mode into plain structs and the same work "
     "table; through ODBC this cannot be reached, so the row has no goal."),
    ("written_query_postgres", "product:memory", "baseline:raw:memory", "ratio", 1.25,
     "written query, PostgreSQL: peak memory (vs streaming libpq)",
     "The peak memory of the libpq fetch in single-row mode: the rows taken as the server "
     "sends them, never the whole result held twice."),
    ("written_query_postgres", "product:memory", "baseline:odbc:memory", None, None,
     "written query, PostgreSQL: peak memory, against raw ODBC (information)",
     "The peak memory of the raw ODBC fetch, which psqlODBC fills from the whole result."),
    ("save_sqlite", "product", "baseline:sqlite3_same_statements", "ratio", 1.25,
     "save 150 trucks, SQLite",
     "The rows to save written to the same work table the plain way, and the same 600 "
     "statements with the same values through the SQLite C API: per truck, in a "
     "transaction, the read of the values the change log compares and the update; the "
     "copy's delete and insert in a transaction of their own, as the product commits them."),
    ("save_postgres", "product", "baseline:libpq_same_statements", "ratio", 1.25,
     "save 150 trucks, PostgreSQL (ODBC)",
     "The rows to save written to the same work table the plain way, and the same 450 "
     "statements through libpq, prepared once: per truck, in a transaction, "
     "the read of the values the change log compares and the update; the copy's delete and "
     "insert as one statement in autocommit."),
    ("export_150", "product", "baseline:table+libxlsxwriter", "ratio", 1.25,
     "export 150 rows",
     "The selection table written the plain way, then libxlsxwriter writing the same cells "
     "into a new workbook packed at the product's deflate level (1)."),
    ("export_150", "size:workbook", "baseline:size:workbook", None, None,
     "export 150 rows: workbook size (information)",
     "libxlsxwriter's workbook at the same deflate level."),
    ("export_100000", "product", "baseline:table+libxlsxwriter", "ratio", 1.25,
     "export 100,000 rows",
     "The same as for 150 rows, with 100,000."),
    ("export_100000", "size:workbook", "baseline:size:workbook", None, None,
     "export 100,000 rows: workbook size (information)",
     "libxlsxwriter's workbook at the same deflate level."),
    ("print_pipeline", "product", "baseline:c_same_storage", "rate", 2.0,
     "print pipeline, SQLite (lines/s; ratio is floor rate / product rate)",
     "Plain C on a copy of the same folder, keeping the product's promise that a line is "
     "written ahead before it is printed and stored exactly once: per line the settings read "
     "as the product must read them for every line (the same four selects of etc1, rand1, pp1 "
     "and mdesign through the SQLite C API, every column of every row read); a small record "
     "(the line's mark and its bytes) appended to a journal file in the working folder and "
     "synced (fdatasync), as a program that prints before it stores must do; then the same "
     "four records (as the product stored them) and the line's mark in pipeline_lines "
     "inserted in one transaction through the SQLite C API; then Shab, hab and dayhab each "
     "locked through its lock file, read whole, updated in place and unlocked; WAL with "
     "synchronous=NORMAL and no flush of the tables, as the product. Nothing more: no "
     "values drawn, no printed text formatted, no images of the tables (the journal "
     "stands for them)."),
    ("panel_pages_sqlite", "product:page1", "baseline:page1_sqlite3", "ratio", 1.25,
     "panel-status page 1, SQLite",
     "The same two selects (every batch record column) through the SQLite C API into plain "
     "structs."),
    ("panel_pages_sqlite", "product:page2", "baseline:page2_sqlite3+tables", "ratio", 1.25,
     "panel-status page 2 with its tables, SQLite",
     "The same two selects, then the same two error tables written by the project's table "
     "writer."),
    ("panel_pages_sqlite", "stall:refresh_page1", None, "max", 50,
     "panel-status minute refresh, page 1, longest stall, SQLite",
     "No floor: the longest gap of a 1 ms heartbeat while the screen refreshes."),
    ("panel_pages_sqlite", "stall:refresh_page2", None, "max", 50,
     "panel-status minute refresh, page 2, longest stall, SQLite",
     "No floor: as for page 1."),
    ("panel_pages_postgres", "product:page1", "baseline:page1_odbc_bound", "ratio", 1.25,
     "panel-status page 1, PostgreSQL (ODBC)",
     "The same two selects through raw ODBC with columns bound in blocks."),
    ("panel_pages_postgres", "product:page2", "baseline:page2_odbc_bound+tables", "ratio", 1.25,
     "panel-status page 2 with its tables, PostgreSQL (ODBC)",
     "The same two selects through raw ODBC, then the same two table writes."),
    ("panel_pages_postgres", "stall:refresh_page1", None, "max", 50,
     "panel-status minute refresh, page 1, longest stall, PostgreSQL",
     "No floor: as on SQLite."),
    ("panel_pages_postgres", "stall:refresh_page2", None, "max", 50,
     "panel-status minute refresh, page 2, longest stall, PostgreSQL",
     "No floor: as on SQLite."),
    ("report_pdf", "product", "baseline:qpainter", "ratio", 2.0,
     "day report, 2,000 batches with load summaries, to PDF",
     "The same cell texts drawn straight with QPainter on a QPdfWriter at the same places, "
     "with the same fonts and row rules."),
    ("report_pages", "product", None, "max", 500,
     "day report page count",
     "No floor: the layout read, the rows bound and the pages laid out."),
    ("listing_sil", "product", "baseline:c_same_bytes", "ratio", 1.5,
     "actual listing (sil), 2,000 batches",
     "C writing the same file (checked byte for byte): the month table's record checked, the "
     "same lines and sums formatted with snprintf (rounded as the plant rounds) into a new "
     "file renamed into place."),
    ("listing_sup", "product", "baseline:c_same_bytes", "ratio", 1.5,
     "synthesized listing (sup), 2,000 batches",
     "C writing the same file (checked byte for byte): each batch's time band and mix design "
     "looked up, the bins solved, the amounts corrected and drawn from the same seeded "
     "generator, the lines formatted with snprintf into a new file renamed into place."),
    ("totals_by_mix", "product", "baseline:c_same_files", "ratio", 1.5,
     "totals by mix, 365 days of capture files",
     "C reading the same capture files, writing the same TOTAL.TXT, typeTOT.DBF (checked byte "
     "for byte, flushed before its rename as the product's), typeTOT1.DBF and RETOT.TXT."),
    ("period_totals_sqlite", "product", "baseline:sqlite3", "ratio", 1.25,
     "raw-material totals of a year, SQLite",
     "The same grouped select through the SQLite C API, connection included."),
    ("period_totals_postgres", "product", "baseline:odbc_bound", "ratio", 1.25,
     "raw-material totals of a year, PostgreSQL (ODBC)",
     "The same grouped select through raw ODBC, connection included."),
    ("panel_import_sqlite", "product", "baseline:sqlite3+table", "ratio", 1.25,
     "import of both units' busiest day, 2 panel files (SQLite)",
     "The same two day tables read through the SQLite C API into plain structs, connections "
     "included (the previous run's two closed first, the new two left open, as the import "
     "leaves them), then the same work table (pdata\\ger_da5, size checked) written from plain "
     "values of the product's records; the merge with the load summaries (about 1 ms) is not "
     "in the floor."),
    ("panel_import_postgres", "product", "baseline:odbc_bound+table", "ratio", 1.25,
     "import of both units' busiest day, 2 panel servers (ODBC)",
     "The same two day tables read through raw ODBC with columns bound in blocks, connections "
     "included and left open as on SQLite, then the same work table written the same plain way."),
    ("startup", "product:exec_to_paint", "baseline:empty_window:exec_to_paint", "ratio", 2.0,
     "start-up to the QC screen painted",
     "An empty Qt main window shown and painted, from the process's start, in the same kind of "
     "process."),
]


def read(path):
    figures, units, run = {}, {}, {}
    samples = defaultdict(list)
    with open(path, encoding="utf-8") as results:
        for line in results:
            parts = line.split()
            if parts and parts[0] == "RUN":
                run.update(p.split("=", 1) for p in parts[1:] if "=" in p)
                continue
            if len(parts) < 4 or parts[0] not in ("BENCH", "SAMPLE"):
                continue
            key = (parts[1], parts[2])
            fields = dict(p.split("=", 1) for p in parts[3:])
            units[key] = fields["unit"]
            if parts[0] == "BENCH":
                figures[key] = (float(fields["min"]), float(fields["median"]))
            else:
                samples[key].append(float(fields["value"]))
    for key, values in samples.items():
        figures[key] = (min(values), statistics.median(values))
    return figures, units, run


def number(value, unit):
    if value is None:
        return "—"
    text = f"{value:.1f}" if value >= 10 else f"{value:.2f}"
    return f"{text} {unit}"


def evaluate(figures, units):
    """The table's rows: (caption, cells, met or None, floor sentence)."""
    rows = []
    for benchmark, variant, base, kind, goal, caption, floor in ROWS:
        product = figures.get((benchmark, variant))
        if product is None:
            rows.append((caption, None, None, floor))
            continue
        unit = units[(benchmark, variant)]
        baseline = figures.get((benchmark, base)) if base else None
        ratio = None
        if baseline and baseline[1] and product[1]:
            ratio = baseline[1] / product[1] if kind == "rate" else product[1] / baseline[1]
        if kind in ("ratio", "rate"):
            goal_text, met = f"≤ {goal}×", ratio is not None and ratio <= goal
        elif kind == "max":
            goal_text, met = f"≤ {goal} {unit}", product[1] <= goal
        else:
            goal_text, met = "", None
        base_unit = units.get((benchmark, base), unit)
        cells = [number(product[0], unit), number(product[1], unit),
                 base.removeprefix("baseline:") if baseline else "—",
                 number(baseline[0], base_unit) if baseline else "—",
                 number(baseline[1], base_unit) if baseline else "—",
                 f"{ratio:.2f}×" if ratio is not None else "—", goal_text,
                 "" if met is None else ("yes" if met else "NO")]
        rows.append((caption, cells, met, floor))
    return rows


def table(rows):
    out = ["| benchmark | min | median | floor | floor min | floor median | ratio | goal | met |",
           "|---|---|---|---|---|---|---|---|---|"]
    for caption, cells, _, _ in rows:
        out.append(f"| {caption} | " + (" | ".join(cells) if cells else "not run | | | | | | | |") + " |")
    return out


def steps(figures, units):
    parts = sorted(key for key in figures if key[1].startswith("part:"))
    if not parts:
        return []
    out = ["| benchmark | part | min | median |", "|---|---|---|---|"]
    for key in parts:
        low, middle = figures[key]
        out.append(f"| {key[0]} | {key[1].removeprefix('part:')} | {number(low, units[key])} | "
                   f"{number(middle, units[key])} |")
    return out


# The scaling section: (benchmark, variant, floor or None, caption, unit shown).
SCALING = [
    ("day_query_sqlite", "product", "baseline:sqlite3+work_tables", "day query, SQLite"),
    ("panel_pages_sqlite", "product:page1", "baseline:page1_sqlite3", "panel-status page 1, SQLite"),
    ("panel_pages_sqlite", "product:page2", "baseline:page2_sqlite3+tables", "panel-status page 2, SQLite"),
    ("panel_pages_sqlite", "stall:refresh_page1", None, "refresh stall, page 1"),
    ("panel_pages_sqlite", "stall:refresh_page2", None, "refresh stall, page 2"),
    ("print_pipeline", "product", "baseline:c_same_storage", "print pipeline (lines/s)"),
    ("totals_by_mix", "product", "baseline:c_same_files", "totals by mix over the period"),
]


def scaling(sets, plot):
    """sets: [(days, figures, units)] in order of size."""
    out = ["| job | " + " | ".join(f"{days} days" for days, _, _ in sets) + " |",
           "|---|" + "---|" * len(sets)]
    series = {}
    for benchmark, variant, base, caption in SCALING:
        cells, values = [], []
        for days, figures, units in sets:
            product = figures.get((benchmark, variant))
            if product is None:
                cells.append("—")
                values.append(None)
                continue
            text = number(product[1], units[(benchmark, variant)])
            floor = figures.get((benchmark, base)) if base else None
            if floor and floor[1]:
                rate = units[(benchmark, variant)] == "lines/s"
                ratio = floor[1] / product[1] if rate else product[1] / floor[1]
                text += f" ({ratio:.2f}× floor)"
            cells.append(text)
            values.append(1000 / product[1] if units[(benchmark, variant)] == "lines/s" else product[1])
        out.append(f"| {caption} | " + " | ".join(cells) + " |")
        series[caption] = values
    grows, flat = [], []
    for caption, values in series.items():
        known = [v for v in values if v]
        if len(known) >= 2:
            (grows if known[-1] / known[0] > 2 else flat).append(caption)
    out.append("")
    if grows:
        out.append(f"Growing more than twofold from the shortest history to the longest: {'; '.join(grows)}.")
    if flat:
        out.append(f"Within twofold over the whole range: {'; '.join(flat)}.")
    if plot:
        draw(plot, [days for days, _, _ in sets], series)
    return out


def draw(path, days, series):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    figure, axes = plt.subplots(figsize=(8, 4.5), dpi=100)
    for caption, values in series.items():
        points = [(d, v) for d, v in zip(days, values) if v is not None]
        if not points:
            continue
        label = caption.replace("(lines/s)", "(ms per line)")
        axes.plot([d for d, _ in points], [v for _, v in points], marker="o", label=label)
    axes.set_xscale("log")
    axes.set_yscale("log")
    axes.set_xticks(days, [f"{d} days" for d in days])
    axes.minorticks_off()
    axes.set_xlabel("history in the database (days of the simulated large plant)")
    axes.set_ylabel("median time, ms (log scale)")
    axes.set_title("What grows with the stored history")
    axes.grid(True, which="major", alpha=0.3)
    axes.legend(fontsize=8, loc="upper left")
    figure.tight_layout()
    figure.savefig(path)


INTRODUCTION = """# Performance

This file is written by `bench/run --docs` from the figures of one run; do not edit it by
hand. `bench/run` measures the QC jobs on a large simulated plant and prints each figure next
to a floor measured in the same run, interleaved with it (A B A B …, the ratio is median over
median), so that the machine's drift touches both alike. A floor does the same work as the
product the plainest fast way: the same rows read through the raw API, the same files written
(checked byte for byte where the product's bytes are fixed), the same statements and commits.
Every benchmark checks that its jobs did their work (rows, bytes) and stops the run otherwise.
Nothing in `ctest` is timed, and `.ci/run` does not run the benchmarks.

## Re-running

```sh
bench/run --runs 5          # the table below; --docs writes this file and its plot
bench/run --no-postgres
```

It installs what it needs on top of `scripts/bootstrap test` (`libsqlite3-dev libpq-dev
libxlsxwriter-dev postgresql odbc-postgresql python3-matplotlib`), builds the benchmark
programs in Release in `build-bench/`, and keeps in `build-bench/data/` the data sets, made
once: the large plant (five years up to 2025-06-27 of both units, 420 to 460 batches on a
weekday, 2.58 million batch records, the written copy), the same plant's last 90 and 365
days for the scaling section, the 30-day demo folder for the start-up and a PostgreSQL
cluster filled from the large plant. The raw lines of a run are in `build-bench/results*.txt`,
the programs' complaints in `build-bench/stderr.txt`.
"""


def document(figures, units, run, sets, plot_name):
    rows = evaluate(figures, units)
    out = [INTRODUCTION, "## Figures", ""]
    load = ""
    if run.get("load_start"):
        load = f" Load average {run.get('load_start')} at the start and {run.get('load_end', '?')} at the end"
        try:
            busiest = max(float(run.get("load_start", 0)), float(run.get("load_end", 0)))
            share = busiest / float(run.get("cores", 1))
        except ValueError:
            share = 1.0
        if share >= 0.5:
            load += (": the machine was loaded by other builds, so single times are noisy; the ratios, "
                     "measured interleaved, hold better.")
        elif share >= 0.15:
            load += ("; other builds shared the machine, so compare the ratios, measured interleaved, "
                     "rather than single times.")
        else:
            load += ": the machine ran nothing else of weight."
    out.append(f"`bench/run --runs {run.get('runs', '?')}` on {run.get('date', '?')}, "
               f"{run.get('cores', '?')} cores ({run.get('system', 'Linux')}).{load}")
    out.append("")
    out += table(rows)
    out.append("")
    missed = [caption for caption, cells, met, _ in rows if met is False]
    missing = [caption for caption, cells, _, _ in rows if cells is None]
    if missed:
        out.append("Not met in this run: " + "; ".join(missed) + ".")
    else:
        out.append("Every row with a goal met it in this run.")
    if missing:
        out.append("")
        out.append("Not run: " + "; ".join(missing) + ".")
    out += ["", "## What each floor does", ""]
    seen = set()
    for caption, _, _, floor in rows:
        if caption in seen:
            continue
        seen.add(caption)
        out.append(f"- **{caption}**: {floor}")
    step_lines = steps(figures, units)
    if step_lines:
        out += ["", "## Steps of the product's time (same run)", ""] + step_lines
    if sets:
        out += ["", "## Scaling with the stored history", "",
                "The same jobs on the large plant's last 90 days, last year and all five years "
                "(the print pipeline storing its lines into a copy of each; the totals by mix "
                "summing that many days of capture files). Medians, with the ratio to the floor "
                "of the same run where there is one.", ""]
        out += scaling(sets, plot_name)
        if plot_name:
            out += ["", f"![the jobs' times against the stored history]({os.path.basename(plot_name)})"]
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("results")
    parser.add_argument("--doc", action="store_true")
    parser.add_argument("--scaling", nargs="*", default=[], metavar="DAYS=FILE")
    parser.add_argument("--plot", default="")
    args = parser.parse_args()
    figures, units, run = read(args.results)
    if not args.doc:
        rows = evaluate(figures, units)
        print("\n".join(table(rows)))
        step_lines = steps(figures, units)
        if step_lines:
            print("\nSteps of the product's time (same runs):\n")
            print("\n".join(step_lines))
        return
    sets = []
    for item in args.scaling:
        days, path = item.split("=", 1)
        set_figures, set_units, _ = read(path)
        sets.append((int(days), set_figures, set_units))
    sets.sort(key=lambda s: s[0])
    sys.stdout.write(document(figures, units, run, sets, args.plot))


if __name__ == "__main__":
    main()
