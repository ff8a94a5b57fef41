#pragma once

#include "printpipe/materials.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tovrel::printpipe {

// One batch line of the weighing panel's printer output, its fields read.
//
// The panel prints code page 949 bytes at fixed print positions, and a Hangul syllable
// takes two positions and two bytes; so its columns are byte columns, and a 12-column TYPE
// holds at most six syllables. Every field stands at a fixed column counted from the base
// b = (column of the line's first ":") − 12, the colon of the batch time.
struct PanelBatchLine {
    int base = 0;     // b; 0 when the time's colon stands at column 12
    QString time;     // HHMM: the hour of columns 10–11 padded to two digits, the minutes of 13–14
    QString timeText; // columns 9–14 without leading and trailing blanks, colon kept ("8:15")
    QString bno;      // B.NO, leading and trailing blanks removed
    double sno = 0;   // S.NO, the mix code
    QString type;     // TYPE, the 12 columns as they stand (blanks kept)
    QString cno;      // C.NO, every blank removed
    double m3 = 0;

    // The panel's own readings, percent.
    double mog1 = 0, mog2 = 0, mos1 = 0, mos2 = 0;
    double sl = 0;
    double g1s1 = 0, g2s2 = 0, s1g1 = 0, s2g2 = 0;

    // What the panel weighed, kg: G1, G2, S1, S2, C1–C3, W1, W2 and AD1–AD3 (the others 0).
    MaterialAmounts weighed;
};

// The fields of `line` (code page 949 bytes, with or without its line end). A field beyond
// the end of a short line is blank, a number field then 0; the line end itself is part of
// no field. Empty when the line holds no ":".
std::optional<PanelBatchLine> parsePanelBatchLine(const QByteArray& line);

} // namespace tovrel::printpipe
