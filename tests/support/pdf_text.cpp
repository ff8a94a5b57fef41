/*
 * Reads facts about a PDF by running the command-line tools pdfinfo, pdftotext and pdffonts and
 * parsing what they print. The three public functions share one helper that returns a tool's
 * standard output, or a short marker text when the run fails.
 */
#include "support/pdf_text.h"

#include <QProcess>
#include <QStringList>

namespace tovrel::test {
namespace {

QString output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // The marker holds no "Pages:" and is a single line, so a failed run gives a page count of -1
    // and an empty font list; pdfText returns the marker itself.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

int pdfPageCount(const QString& pdf) {
    const QString info = output(QStringLiteral("pdfinfo"), {pdf});
    const qsizetype at = info.indexOf(QStringLiteral("Pages:"));
    return at < 0 ? -1 : info.mid(at + 6).section(u'\n', 0, 0).trimmed().toInt();
}

QString pdfText(const QString& pdf, int page) {
    QStringList args{QStringLiteral("-layout"), pdf, QStringLiteral("-")};
    if (page > 0)
        args = QStringList{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                           QString::number(page)} +
               args;
    return output(QStringLiteral("pdftotext"), args).simplified();
}

QStringList pdfEmbeddedFonts(const QString& pdf) {
    QStringList fonts;
    const QStringList lines = output(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts);
    // The first two lines are the heading and its row of dashes.
    for (const QString& line : lines.mid(2)) {
        // Counting from the end copes with types of one or two words: in "F CID TrueType
        // Identity-H yes yes no 12 0" there are nine columns, and index 4 is emb.
        const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
        // name, type (one or two words), encoding, emb, sub, uni, object number, generation
        if (columns.size() >= 7 && columns[columns.size() - 5] == u"yes") fonts.append(columns.front());
    }
    return fonts;
}

} // namespace tovrel::test
