#include "printpipe/printer_lines.h"

#include "platform/text/cp949.h"

#include "platform/text/number_field.h"

namespace tovrel::printpipe {
namespace {

// Line feed first, then carriage return: the reverse of the usual order.
const QByteArray kLineEnd = QByteArrayLiteral("\n\r");
constexpr qsizetype kCopiedColumns = 46;

} // namespace

QByteArray fixedHeaderLine() {
    return QByteArrayLiteral(" A  DATE  TIME B.NO S.NO     TYPE    C.NO  M3  MOG1 MOG2 MOS1 MOS2  SL "
                             " G1S1 G2S2 S1G1 S2G2"
                             "  G1   G2   S1   S2   C1   C2    C3   W1   W2   AD1   AD2   AD3   AD4"
                             "    AD5  ") +
           kLineEnd;
}

QByteArray synthesizedPrintLine(const QByteArray& received, const CorrectionReadings& r,
                                const MaterialAmounts& synthesized) {
    QByteArray line = received.left(kCopiedColumns);
    for (const char end : {'\n', '\r'})
        if (const qsizetype at = line.indexOf(end); at >= 0) line.truncate(at);
    line = line.leftJustified(kCopiedColumns, ' ');

    struct Value {
        double value;
        int width, decimals;
    };
    const Value values[] = {{r.smg1, 4, 1},
                            {r.smg2, 4, 1},
                            {r.sms1, 4, 1},
                            {r.sms2, 4, 1},
                            {r.hoy1, 4, 1},
                            {r.ejg1s1, 4, 1},
                            {r.ejg2s2, 4, 1},
                            {r.ejs1g1, 4, 1},
                            {r.ejs2g2, 4, 1},
                            {synthesized[PrintMaterial::G1], 4, 0},
                            {synthesized[PrintMaterial::G2], 4, 0},
                            {synthesized[PrintMaterial::S1], 4, 0},
                            {synthesized[PrintMaterial::S2], 4, 0},
                            {synthesized[PrintMaterial::C1], 4, 0},
                            {synthesized[PrintMaterial::C2], 4, 0},
                            {synthesized[PrintMaterial::C3], 5, 1},
                            {synthesized[PrintMaterial::W1], 4, 0},
                            {synthesized[PrintMaterial::W2], 4, 0},
                            {synthesized[PrintMaterial::AD1], 5, 2},
                            {synthesized[PrintMaterial::AD2], 5, 2},
                            {synthesized[PrintMaterial::AD3], 5, 2},
                            {synthesized[PrintMaterial::AD4], 5, 2},
                            {synthesized[PrintMaterial::AD5], 5, 2}};
    for (const Value& v : values)
        line += ' ' + numberField(v.value, v.width, v.decimals).toLatin1();
    return line + kLineEnd;
}

QByteArray synthesizedNoticeLine() {
    return toCp949(QStringLiteral(" * 배합설계 기준 산출값 - 계량값이 아닙니다 *")) + "\n\r";
}

} // namespace tovrel::printpipe
