#pragma once

#include <QString>
#include <QStringList>

namespace tovrel::test {

// The pages of a PDF file as pdfinfo reads them; -1 when it cannot.
int pdfPageCount(const QString& pdf);

// The text of one page (from 1), or of every page for 0, as pdftotext reads it, runs of blanks
// as one blank.
QString pdfText(const QString& pdf, int page = 0);

// The fonts of a PDF file that it embeds, by name, as pdffonts lists them.
QStringList pdfEmbeddedFonts(const QString& pdf);

} // namespace tovrel::test
