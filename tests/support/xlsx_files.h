#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tovrel::test {

// Writes a zip file of the given entries (name, content), in that order: hand-made
// workbooks for the cases a spreadsheet program never writes.
void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries);

// Runs a Python script with /usr/bin/python3 (openpyxl is imported before it); the script
// prints one JSON value, which is returned. `error` says what went wrong otherwise; when
// Python or openpyxl is missing, `available` is false and the test should skip.
struct PythonResult {
    bool available = false;
    QJsonValue value;
    QString error;
};
PythonResult runOpenpyxl(const QString& script, const QStringList& arguments, int timeoutMs = 60000);

// The LibreOffice program, or empty when it is not installed.
QString sofficeProgram();
// Converts a spreadsheet file to UTF-8 CSV with LibreOffice into outputFolder and returns the
// CSV text; empty with `error` set on failure.
QString convertToCsv(const QString& spreadsheet, const QString& outputFolder, QString* error,
                     const QString& inputFilter = {});

} // namespace tovrel::test
