#pragma once

#include <QByteArray>

namespace tovrel::test {

// A batch line as the panel prints it, with the line feed the replay appends: the time's
// colon at column 12, ASCII TYPE, C.NO "12 34", a stray '9' in the unread column 132.
//   1–8 " 1 03.05", TIME "  8:15", B.NO 17, S.NO 2524, TYPE "25-24-150", M3 6.00,
//   MOG1 1.0 MOG2 1.5 MOS1 5.0 MOS2 4.5 SL 3.0 G1S1 5.0 G2S2 4.0 S1G1 10.0 S2G2 8.0,
//   G1 5850 G2 0 S1 5262 S2 1204 C1 1980 C2 210 C3 65 W1 513 W2 204 AD1 11.88 AD2 0 AD3 2.40
inline QByteArray samplePanelLine() {
    return QByteArrayLiteral(" 1 03.05  8:15   17 252425-24-150   12 34 6.00"
                             "  1.0  1.5  5.0  4.5  3.0  5.0  4.0 10.0  8.0 "
                             "5850    0 5262 1204 1980  210   65  5139  204 "
                             "11.88  0.00  2.40\n");
}

} // namespace tovrel::test
