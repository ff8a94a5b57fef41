#!/usr/bin/python3
"""Writes assets/excel/DataSet.Xlsx, the workbook the QC export copies and fills.

Rows 1 to 3 are fixed: the density cells of row 1 (A1, C1, E1) are left for the export,
the title sits beside them, row 2 groups the columns and row 3 names them. Row 4 carries
the material and spare names, which the export writes, and the units of the other columns.
Data rows start at row 5; their number formats come from the column styles.

Run it again after a change and commit the result:  scripts/make-xlsx-template.py
The output is byte-for-byte the same for the same script (fixed dates in the package).
"""

import datetime
import io
import pathlib
import re
import zipfile

import openpyxl
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.utils import get_column_letter

OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "excel" / "DataSet.Xlsx"
FIXED_TIME = datetime.datetime(2024, 1, 1, 0, 0, 0)

# (heading of row 3, unit in row 4 or None when the export writes that cell, width, number format)
COLUMNS = [
    ("날짜", "", 11, "@"),
    ("시간", "", 9, "@"),
    ("차량", "", 8, "@"),
    ("배합명", "", 18, "@"),
    ("실표면", "%", 8, "0.00"),
    ("판표면", "%", 8, "0.00"),
    ("W1", None, 8, "#,##0"),
    ("W2", None, 8, "#,##0"),
    ("G1", None, 8, "#,##0"),
    ("G2", None, 8, "#,##0"),
    ("S1", None, 8, "#,##0"),
    ("S2", None, 8, "#,##0"),
    ("C1", None, 8, "#,##0"),
    ("C2", None, 8, "#,##0"),
    ("C3", None, 8, "#,##0"),
    ("AD1", None, 8, "0.00"),
    ("AD2", None, 8, "0.00"),
    ("AD3", None, 8, "0.00"),
    ("AD4", None, 8, "0.00"),
    ("실계량S", "kg", 9, "#,##0.0"),
    ("실계량W", "kg", 9, "#,##0.0"),
    ("실W/C", "%", 8, "0.00"),
    ("실S/A", "%", 8, "0.00"),
    ("SP1", None, 10, "General"),
    ("SP2", None, 10, "General"),
    ("SP3", None, 10, "General"),
    ("SP4", None, 10, "General"),
    ("실험28", "MPa", 8, "0.0"),
    ("예측28", "MPa", 8, "0.0"),
]

# Row 2: (first column, last column, caption)
GROUPS = [
    (1, 4, "출하"),
    (5, 6, "표면수"),
    (7, 19, "계량값 (kg)"),
    (20, 23, "실계량 품질"),
    (24, 27, "슬럼프 예측"),
    (28, 29, "28일 강도"),
]

TITLE = "동하중 관리 생산 자료"


def build():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "DataSet"

    thin = Side(style="thin", color="808080")
    box = Border(left=thin, right=thin, top=thin, bottom=thin)
    heading_fill = PatternFill("solid", fgColor="DDEBF7")
    names_fill = PatternFill("solid", fgColor="FFF2CC")
    centred = Alignment(horizontal="center", vertical="center")

    # Row 1: the export fills A1, C1 and E1 with the densities; give them a style of their own.
    for column in (1, 3, 5):
        ws.cell(row=1, column=column).font = Font(bold=True, color="1F4E79")
    ws.cell(row=1, column=7, value=TITLE).font = Font(bold=True, size=14)
    ws.row_dimensions[1].height = 21

    for first, last, caption in GROUPS:
        ws.cell(row=2, column=first, value=caption)
        if last > first:
            ws.merge_cells(start_row=2, start_column=first, end_row=2, end_column=last)
        for column in range(first, last + 1):
            grouped = ws.cell(row=2, column=column)
            grouped.font = Font(bold=True)
            grouped.fill = heading_fill
            grouped.alignment = centred
            grouped.border = box

    for index, (heading, unit, width, number_format) in enumerate(COLUMNS, start=1):
        letter = get_column_letter(index)
        head = ws.cell(row=3, column=index, value=heading)
        head.font = Font(bold=True)
        head.fill = heading_fill
        head.alignment = centred
        head.border = box

        names = ws.cell(row=4, column=index)
        if unit:
            names.value = unit
        names.font = Font(bold=True)
        names.fill = names_fill
        names.alignment = centred
        names.border = box

        ws.column_dimensions[letter].width = width
        ws.column_dimensions[letter].number_format = number_format

    ws.freeze_panes = "A5"
    set_printing(wb, ws, "1:4")
    return wb


def set_printing(wb, ws, title_rows):
    """Printed: landscape, all columns on the page width, the title rows on every page."""
    ws.page_setup.orientation = "landscape"
    ws.page_setup.paperSize = ws.PAPERSIZE_A4
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 0
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    ws.print_title_rows = title_rows
    wb.properties.creator = "tovrel"
    wb.properties.created = FIXED_TIME
    wb.properties.modified = FIXED_TIME


def save_reproducibly(wb, path):
    """Saves with fixed member dates so that the same script gives the same bytes."""
    buffer = io.BytesIO()
    wb.save(buffer)
    buffer.seek(0)
    path.parent.mkdir(parents=True, exist_ok=True)
    with zipfile.ZipFile(buffer) as source, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for member in source.infolist():
            data = source.read(member.filename)
            if member.filename == "docProps/core.xml":
                # openpyxl stamps the save time here whatever the properties say.
                data = _fix_core_dates(data)
            info = zipfile.ZipInfo(member.filename, date_time=FIXED_TIME.timetuple()[:6])
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o100644 << 16  # a plain file, rw-r--r--
            target.writestr(info, data)


def _fix_core_dates(data):
    stamp = FIXED_TIME.strftime("%Y-%m-%dT%H:%M:%SZ").encode()
    return re.sub(rb"(<dcterms:(?:created|modified)[^>]*>)[^<]*(<)", rb"\g<1>" + stamp + rb"\g<2>", data)


if __name__ == "__main__":
    save_reproducibly(build(), OUTPUT)
    print(OUTPUT)
