#!/usr/bin/python3
"""Writes assets/excel/ChangeLog.xlsx, the workbook the change log's export copies and fills.

Row 1 takes the export's title (what was chosen), row 2 the column captions, which the
export writes into the styled cells; the entries start at row 3.

Run it again after a change and commit the result:  scripts/make-change-log-template.py
"""

import importlib.util
import pathlib

import openpyxl
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.utils import get_column_letter

HERE = pathlib.Path(__file__).resolve().parent
OUTPUT = HERE.parent / "assets" / "excel" / "ChangeLog.xlsx"

# The QC template's script saves with fixed dates: the same bytes for the same script.
_spec = importlib.util.spec_from_file_location("xlsx_template", HERE / "make-xlsx-template.py")
_template = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_template)

# Widths of 일시, 스테이션, 사용자, 테이블, 키, 항목, 이전 값, 새 값.
WIDTHS = [19, 22, 12, 12, 44, 13, 16, 16]


def build():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "변경기록"
    thin = Side(style="thin", color="808080")
    box = Border(left=thin, right=thin, top=thin, bottom=thin)
    ws.cell(row=1, column=1).font = Font(bold=True, size=13)
    for index, width in enumerate(WIDTHS, start=1):
        head = ws.cell(row=2, column=index)
        head.font = Font(bold=True)
        head.fill = PatternFill("solid", fgColor="DDEBF7")
        head.alignment = Alignment(horizontal="center", vertical="center")
        head.border = box
        letter = get_column_letter(index)
        ws.column_dimensions[letter].width = width
        ws.column_dimensions[letter].number_format = "@"
    ws.freeze_panes = "A3"
    _template.set_printing(wb, ws, "1:2")
    return wb


if __name__ == "__main__":
    _template.save_reproducibly(build(), OUTPUT)
    print(OUTPUT)
