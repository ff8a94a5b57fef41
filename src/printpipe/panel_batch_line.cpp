#include "printpipe/panel_batch_line.h"

#include "platform/text/cp949.h"
#include "platform/text/leading_number.h"

#include <algorithm>

namespace tovrel::printpipe {
namespace {

// The bytes at columns `from`–`to` (from 1) past the base; columns before the start or
// past the end of the line are simply absent.
QByteArray columns(const QByteArray& line, int base, int from, int to) {
    const qsizetype first = std::max<qsizetype>(base + from - 1, 0);
    const qsizetype last = std::min<qsizetype>(base + to - 1, line.size() - 1);
    return first <= last ? line.mid(first, last - first + 1) : QByteArray();
}

QByteArray withoutBlanks(QByteArray bytes) {
    bytes.removeIf([](char c) { return c == ' '; });
    return bytes;
}

QByteArray trimmedBlanks(QByteArray bytes) {
    while (bytes.startsWith(' '))
        bytes.remove(0, 1);
    while (bytes.endsWith(' '))
        bytes.chop(1);
    return bytes;
}

// Digits, sign and point are ASCII, and no code page 949 trail byte is one of them, so
// reading the bytes one to one as Latin-1 stops a number exactly where the panel's ends.
double number(const QByteArray& bytes) {
    return leadingNumber(QString::fromLatin1(bytes));
}

} // namespace

std::optional<PanelBatchLine> parsePanelBatchLine(const QByteArray& received) {
    QByteArray line = received;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);

    const qsizetype colon = line.indexOf(':');
    if (colon < 0) return std::nullopt;

    PanelBatchLine out;
    const int b = static_cast<int>(colon + 1) - 12;
    out.base = b;
    const auto field = [&](int from, int to) { return columns(line, b, from, to); };
    const auto numberAt = [&](int from, int to) { return number(field(from, to)); };

    const QByteArray hour = withoutBlanks(field(10, 11));
    out.time = QString::fromLatin1(hour.rightJustified(2, '0') + field(13, 14));
    out.timeText = QString::fromLatin1(trimmedBlanks(field(9, 14)));
    out.bno = fromCp949(trimmedBlanks(field(15, 19)));
    out.sno = numberAt(20, 24);
    out.type = fromCp949(field(25, 36));
    out.cno = fromCp949(withoutBlanks(field(37, 41)));
    out.m3 = numberAt(42, 46);

    out.mog1 = numberAt(47, 51);
    out.mog2 = numberAt(52, 56);
    out.mos1 = numberAt(57, 61);
    out.mos2 = numberAt(62, 66);
    out.sl = numberAt(67, 71);
    out.g1s1 = numberAt(72, 76);
    out.g2s2 = numberAt(77, 81);
    out.s1g1 = numberAt(82, 86);
    out.s2g2 = numberAt(87, 91);

    // Column 132 stands between W1 and W2 and is read by no field.
    struct Weighed {
        PrintMaterial material;
        int from, to;
    };
    static constexpr Weighed kWeighed[] = {
        {PrintMaterial::G1, 92, 96},    {PrintMaterial::G2, 97, 101},   {PrintMaterial::S1, 102, 106},
        {PrintMaterial::S2, 107, 111},  {PrintMaterial::C1, 112, 116},  {PrintMaterial::C2, 117, 121},
        {PrintMaterial::C3, 122, 126},  {PrintMaterial::W1, 127, 131},  {PrintMaterial::W2, 133, 137},
        {PrintMaterial::AD1, 138, 143}, {PrintMaterial::AD2, 144, 149}, {PrintMaterial::AD3, 150, 155}};
    for (const Weighed& w : kWeighed)
        out.weighed[w.material] = numberAt(w.from, w.to);
    return out;
}

} // namespace tovrel::printpipe
