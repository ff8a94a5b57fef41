#!/usr/bin/env python3
"""Reads the BENCH/SAMPLE lines of a benchmark run and prints the table of figures, ratios
and goals (Markdown, so that docs/performance.md can take it as it stands).

    report_table.py RESULTS_FILE
"""
import statistics
import sys
from collections import defaultdict

# benchmark, product variant, baseline variant (or None), goal kind, goal value, caption
# goal kind "ratio": product median / baseline median at most the value;
# "max": product median at most the value (in the product's unit).
GOALS = [
    ("day_query_sqlite", "product", "baseline:sqlite3", "ratio", 1.5,
     "day query, 1 unit, SQLite"),
    ("day_query_postgres", "product", "baseline:odbc_bound", "ratio", 1.5,
     "day query, 1 unit, PostgreSQL (ODBC)"),
    ("day_query_postgres", "product", "baseline:libpq", None, None,
     "day query, PostgreSQL, against libpq"),
    ("written_query_sqlite", "product:first_screen", None, "max", 100,
     "written query, SQLite: first screen"),
    ("written_query_sqlite", "product:all_rows", "baseline:raw:all_rows", "ratio", 1.5,
     "written query, SQLite: all rows"),
    ("written_query_sqlite", "product:memory", "baseline:raw:memory", "ratio", 1.5,
     "written query, SQLite: peak memory"),
    ("written_query_postgres", "product:first_screen", None, "max", 100,
     "written query, PostgreSQL: first screen"),
    ("written_query_postgres", "product:all_rows", "baseline:odbc:all_rows", "ratio", 1.5,
     "written query, PostgreSQL: all rows (vs raw ODBC)"),
    ("written_query_postgres", "product:all_rows", "baseline:raw:all_rows", "ratio", 1.5,
     "written query, PostgreSQL: all rows (vs libpq)"),
    ("written_query_postgres", "product:memory", "baseline:raw:memory", "ratio", 1.5,
     "written query, PostgreSQL: peak memory"),
    ("written_query_postgres", "product:memory", "baseline:odbc:memory", None, None,
     "written query, PostgreSQL: peak memory, against raw ODBC"),
    ("save_sqlite", "product", "baseline:sqlite3_autocommit", "max", 100,
     "save 150 trucks, SQLite"),
    ("save_postgres", "product", "baseline:libpq_autocommit", "ratio", 1.2,
     "save 150 trucks, PostgreSQL (ODBC)"),
    ("export_150", "product", "baseline:libxlsxwriter", "ratio", 2.0,
     "export 150 rows"),
    ("export_100000", "product", "baseline:libxlsxwriter", "ratio", 2.0,
     "export 100,000 rows"),
    ("print_pipeline", "product", None, "min_rate", 1000,
     "print pipeline, lines/s, SQLite"),
    ("panel_pages_sqlite", "product:page1", "baseline:page1_sqlite3", "ratio", 1.5,
     "panel-status page 1, SQLite"),
    ("panel_pages_sqlite", "product:page2", "baseline:page2_sqlite3+tables", "ratio", 1.5,
     "panel-status page 2 with its tables, SQLite"),
    ("panel_pages_sqlite", "stall:refresh_page1", None, "max", 50,
     "panel-status minute refresh, page 1, longest stall, SQLite"),
    ("panel_pages_sqlite", "stall:refresh_page2", None, "max", 50,
     "panel-status minute refresh, page 2, longest stall, SQLite"),
    ("panel_pages_postgres", "product:page1", "baseline:page1_odbc_bound", "ratio", 1.5,
     "panel-status page 1, PostgreSQL (ODBC)"),
    ("panel_pages_postgres", "product:page2", "baseline:page2_odbc_bound+tables", "ratio", 1.5,
     "panel-status page 2 with its tables, PostgreSQL (ODBC)"),
    ("panel_pages_postgres", "stall:refresh_page1", None, "max", 50,
     "panel-status minute refresh, page 1, longest stall, PostgreSQL"),
    ("panel_pages_postgres", "stall:refresh_page2", None, "max", 50,
     "panel-status minute refresh, page 2, longest stall, PostgreSQL"),
    ("report_pdf", "product", "baseline:qpainter", "ratio", 2.0,
     "day report, 2,000 batches with load summaries, to PDF"),
    ("report_pages", "product", None, "max", 500,
     "day report page count"),
    ("listing_sil", "product", "baseline:c_snprintf", "ratio", 2.0,
     "actual listing (sil), 2,000 batches"),
    ("listing_sup", "product", "baseline:c_snprintf", "ratio", 2.0,
     "synthesized listing (sup), 2,000 batches"),
    ("totals_by_mix", "product", "baseline:c_read", "ratio", 2.0,
     "totals by mix, 365 days of capture files"),
    ("period_totals_sqlite", "product", "baseline:sqlite3", "ratio", 1.5,
     "raw-material totals of a year, SQLite"),
    ("period_totals_postgres", "product", "baseline:odbc_bound", "ratio", 1.5,
     "raw-material totals of a year, PostgreSQL (ODBC)"),
    ("panel_import_postgres", "product", "baseline:odbc_bound", "ratio", 1.5,
     "import of both units' busiest day, 2 panel servers (ODBC)"),
    ("startup", "product:exec_to_paint", "baseline:empty_window:exec_to_paint", "max", 300,
     "start-up to the QC screen painted"),
]


def read(path):
    figures = {}
    samples = defaultdict(list)
    units = {}
    with open(path, encoding="utf-8") as results:
        for line in results:
            parts = line.split()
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
    return figures, units


def number(value, unit):
    if value is None:
        return "—"
    text = f"{value:.1f}" if value >= 10 else f"{value:.2f}"
    return f"{text} {unit}"


def main():
    figures, units = read(sys.argv[1])
    print("| benchmark | min | median | baseline | baseline min | baseline median | ratio | goal | met |")
    print("|---|---|---|---|---|---|---|---|---|")
    for benchmark, variant, base, kind, goal, caption in GOALS:
        product = figures.get((benchmark, variant))
        if benchmark == "print_pipeline" and product is None:
            print(f"| {caption} | — | — | — | — | — | — | ≥ {goal} lines/s | not built yet |")
            continue
        if product is None:
            print(f"| {caption} | not run | | | | | | | |")
            continue
        unit = units[(benchmark, variant)]
        baseline = figures.get((benchmark, base)) if base else None
        ratio = product[1] / baseline[1] if baseline and baseline[1] else None
        if kind == "ratio":
            goal_text, met = f"≤ {goal}×", ratio is not None and ratio <= goal
        elif kind == "max":
            goal_text, met = f"≤ {goal} {unit}", product[1] <= goal
        elif kind == "min_rate":
            goal_text, met = f"≥ {goal} lines/s", product[1] >= goal
        else:
            goal_text, met = "", None
        base_unit = units.get((benchmark, base), unit)
        print(f"| {caption} | {number(product[0], unit)} | {number(product[1], unit)} | "
              f"{base.removeprefix('baseline:') if baseline else '—'} | "
              f"{number(baseline[0], base_unit) if baseline else '—'} | "
              f"{number(baseline[1], base_unit) if baseline else '—'} | "
              f"{f'{ratio:.2f}×' if ratio is not None else '—'} | {goal_text} | "
              f"{'' if met is None else ('yes' if met else 'NO')} |")
    parts = sorted(key for key in figures if key[1].startswith("part:"))
    if parts:
        print()
        print("Steps of the product's time (same runs):")
        print()
        print("| benchmark | part | min | median |")
        print("|---|---|---|---|")
        for key in parts:
            low, middle = figures[key]
            print(f"| {key[0]} | {key[1].removeprefix('part:')} | {number(low, units[key])} | "
                  f"{number(middle, units[key])} |")


if __name__ == "__main__":
    main()
