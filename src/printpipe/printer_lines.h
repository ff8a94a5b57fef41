#pragma once

#include "printpipe/correction_readings.h"
#include "printpipe/materials.h"

#include <QByteArray>

namespace tovrel::printpipe {

// The lines the pipeline prints on the plant printer in place of the panel's own, in code
// page 949 bytes, each ended by a line feed and a carriage return.

// The column labels over the synthesized batch lines: 169 columns.
QByteArray fixedHeaderLine();

// The notice under the column labels of a synthesized printout: its amounts come from the
// mix design, not from the scales, and the paper says so. No ":" in it, so no reader of the
// day capture takes it for a batch line.
QByteArray synthesizedNoticeLine();

// A synthesized batch line: columns 1–46 of the received line as they stand (padded with
// blanks when the line is shorter; its line end is never copied), then each value after
// one blank: the moistures, SL (`hoy1`) and grading shares of the "ds" readings (width 4,
// one decimal), G1, G2, S1, S2, C1, C2 (4, 0), C3 (5, 1), W1, W2 (4, 0) and AD1–AD5
// (5, 2): 167 columns.
QByteArray synthesizedPrintLine(const QByteArray& received, const CorrectionReadings& dsReadings,
                                const MaterialAmounts& synthesized);

} // namespace tovrel::printpipe
