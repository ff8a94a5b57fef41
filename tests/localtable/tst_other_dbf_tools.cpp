/*
 * Writes a small table with Korean text, has LibreOffice convert it to CSV in a separate process
 * and compares the resulting lines. The test is skipped where LibreOffice or its dBase driver is
 * not installed.
 */
#include "platform/localtable/table.h"
#include "support/local_table_rows.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace tovrel;
using namespace tovrel::localtable;
using namespace tovrel::test;

// Our tables must open in the DBF tools the plant already has; LibreOffice stands in for them.
class TestOtherDbfTools : public QObject {
    Q_OBJECT

private slots:
    void libreOfficeReadsOurKoreanTable() {
        const QString soffice = QStandardPaths::findExecutable("soffice");
        if (soffice.isEmpty()) QSKIP("LibreOffice (soffice) is not installed");
        // The soffice found may be a link; the driver library lies beside the real program.
        if (!QFileInfo::exists(QFileInfo(soffice).canonicalPath() + "/libdbaselo.so"))
            QSKIP("LibreOffice has no dBase driver (libreoffice-base-drivers)");

        QTemporaryDir dir;
        // 똠 is in code page 949 but not in the smaller KS X 1001 set, so it shows whether the
        // whole code page is read.
        const QString table = writeRows(dir.filePath("mix"),
                                        {{"name", FieldType::Text, 10, 0},
                                         {"qty", FieldType::Number, 8, 2},
                                         {"ok", FieldType::Logical, 1, 0}},
                                        {{u"시방배합"_s, 12.5, true}, {u"똠방각하"_s, QVariant(), false}});

        QProcess convert;
        // A profile of its own keeps the conversion apart from a LibreOffice the user has running.
        // It has to be set up first, which takes time, hence the limit of two minutes.
        convert.start(soffice,
                      {"--headless",
                       "-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString(),
                       "--infilter=dBase:62", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76",
                       "--outdir", dir.filePath("out"), table});
        QVERIFY(convert.waitForFinished(120000));
        QFile csv(dir.filePath("out/mix.csv"));
        // A failed conversion shows here as a missing file, together with what the program
        // printed.
        QVERIFY2(csv.open(QIODevice::ReadOnly), convert.readAllStandardError().constData());
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // The field names make the first line.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[1].trimmed(), u"시방배합,12.50,TRUE"_s);
        // A blank number comes out as an empty cell, not as 0.
        QCOMPARE(lines[2].trimmed(), u"똠방각하,,FALSE"_s);
    }
};

QTEST_GUILESS_MAIN(TestOtherDbfTools)
#include "tst_other_dbf_tools.moc"
