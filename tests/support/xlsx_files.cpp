/*
 * Helpers for tests that make spreadsheet files or check them with independent programs. Workbooks
 * are put together entry by entry with libzip, read back through a Python script using openpyxl,
 * or converted to CSV by LibreOffice. Writing a zip reports failure by throwing, whereas the two
 * that run programs return an error text.
 */
#include "xlsx_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>
#include <zip.h>

namespace tovrel::test {

void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries) {
    int error = 0;
    // ZIP_TRUNCATE discards the contents of a file already at this path, so no old entries
    // survive.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("cannot create zip " + path.toStdString());
    // The buffers must stay alive until zip_close.
    for (const auto& [name, content] : entries) {
        zip_source_t* source =
            zip_source_buffer(archive, content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
        // A successful zip_file_add takes over the source, so it is freed by hand only on failure.
        // Freeing a null source does nothing.
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + name.toStdString());
        }
    }
    // libzip reads the buffers and writes the file here, so write errors surface at this point. A
    // failed close leaves the archive allocated, and zip_discard releases it.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write zip " + path.toStdString());
    }
}

PythonResult runOpenpyxl(const QString& script, const QStringList& arguments, int timeoutMs) {
    PythonResult result;
    const QString python = QStringLiteral("/usr/bin/python3");
    // The probe runs once per test process and its result is reused, so a missing openpyxl costs
    // one Python start rather than one per call.
    static const bool available = [&] {
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit &&
               probe.exitCode() == 0;
    }();
    if (!available) return result;
    result.available = true;

    QProcess process;
    // With -c, sys.argv[0] is "-c", so the script finds the first of `arguments` in sys.argv[1].
    process.start(python,
                  QStringList{QStringLiteral("-c"), QStringLiteral("import sys, json, openpyxl\n") + script} +
                      arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        result.error = QStringLiteral("python timed out");
        return result;
    }
    const QByteArray output = process.readAllStandardOutput();
    if (process.exitCode() != 0) {
        result.error = QString::fromUtf8(process.readAllStandardError());
        return result;
    }
    QJsonParseError parseError;
    // The brackets make a bare value parse as a document: output 3 becomes [3], and element 0 is
    // 3. Output without any value parses as an empty array and gives an undefined value with no
    // error. Two values separated by a comma would pass, but only the first is returned.
    const QJsonDocument document = QJsonDocument::fromJson("[" + output + "]", &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        result.error = QStringLiteral("not JSON: ") + QString::fromUtf8(output.left(500));
        return result;
    }
    result.value = document.array().at(0);
    return result;
}

QString sofficeProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

QString convertToCsv(const QString& spreadsheet, const QString& outputFolder, QString* error,
                     const QString& inputFilter) {
    // The profile folder is created inside outputFolder, so calls that may run at once need
    // different output folders.
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                          // A profile of its own, so that tests running at once do not collide.
                          QStringLiteral("-env:UserInstallation=file://") +
                              QDir(outputFolder).absoluteFilePath(QStringLiteral("profile"))};
    if (!inputFilter.isEmpty()) arguments << QStringLiteral("--infilter=") + inputFilter;
    // 44,34,76: comma, double quote, UTF-8.
    arguments << QStringLiteral("--convert-to") << QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76")
              << QStringLiteral("--outdir") << outputFolder << spreadsheet;
    QProcess process;
    process.start(sofficeProgram(), arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        *error = QStringLiteral("soffice timed out");
        return {};
    }
    // LibreOffice names the result after the input without its last suffix: "day.v2.xlsx" becomes
    // "day.v2.csv", hence completeBaseName. Whether this file can be opened decides success; the
    // exit code is not looked at.
    QFile csv(
        QDir(outputFolder).filePath(QFileInfo(spreadsheet).completeBaseName() + QStringLiteral(".csv")));
    if (!csv.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no CSV: ") +
                 QString::fromUtf8(process.readAllStandardError() + process.readAllStandardOutput());
        return {};
    }
    return QString::fromUtf8(csv.readAll());
}

} // namespace tovrel::test
