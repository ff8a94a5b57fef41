/*
 * Runs the mix file dialog on a temporary folder of small DBF files and checks both what it says
 * and what it leaves on disk. The files are numbered 1 to 9, and file 1 is the template that an
 * add copies to another number. A test picks numbers in the add or erase box with scripted
 * answers, then reads the folder back through its own MixFiles on the same path. Record counts
 * differ from file to file, so the contents tell which file a copy came from.
 */
#include "basedata/mix_files_dialog.h"
#include "support/choice_list.h"
#include "support/local_table_rows.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using namespace tovrel::basedata;
using test::Shown;

namespace {

// A mix file folder holding the files of `numbers`, file n with n records.
QString makeFolder(const QTemporaryDir& dir, const QList<int>& numbers) {
    // The folder lies inside the caller's temporary directory and vanishes with it, so that
    // directory has to outlive the files and the dialog using them.
    const QString folder = QDir(dir.path()).filePath("mdbf");
    QDir().mkpath(folder);
    for (const int n : numbers) {
        QList<QVariantList> rows;
        // File n gets the codes 1 to n: file 2 reads back as {1, 2}, and a file 5 replaced by the
        // template as {1} instead of five codes.
        for (int code = 1; code <= n; ++code)
            rows.append(QVariantList{code});
        // Upper case, as some stations hold them.
        test::writeRows(QDir(folder).filePath(QString("MDESIGN%1.DBF").arg(n)),
                        {{"code", localtable::FieldType::Number, 4}}, rows);
    }
    return folder;
}

const QString kTitle = QStringLiteral("배합 자료");
// Ten entries starting at "0", so an entry's position in the list equals its number and the tests
// can pick number 5 as entry 5.
const QStringList kMixNumbers{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

} // namespace

class TestMixFiles : public QObject {
    Q_OBJECT

private slots:
    void checkListsTheMissingFiles_data() {
        QTest::addColumn<QList<int>>("present");
        QTest::addColumn<QString>("message");
        // With no file missing the same sentence still appears, just without numbers in front of
        // it.
        QTest::newRow("all there") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9} << "번 배합자료 화일 없습니다.";
        // Missing numbers come in ascending order, each on its own line ahead of the sentence.
        QTest::newRow("3 and 7 missing")
            << QList<int>{1, 2, 4, 5, 6, 8, 9} << "3\n7\n번 배합자료 화일 없습니다.";
        QTest::newRow("none there") << QList<int>{}
                                    << "1\n2\n3\n4\n5\n6\n7\n8\n9\n번 배합자료 화일 없습니다.";
    }
    void checkListsTheMissingFiles() {
        QFETCH(QList<int>, present);
        QFETCH(QString, message);
        QTemporaryDir dir;
        test::ScriptedDialogs dialogs;
        MixFilesDialog dialog(MixFiles(makeFolder(dir, present)), dialogs, kMixNumbers, {});
        // click() works on a button that is not on screen, so the dialog is not shown here. The
        // tests that need focus or an open list show it first.
        dialog.findChild<QPushButton*>("check")->click();
        QCOMPARE(dialogs.texts(), QStringList{message});
    }

    // Picking 5 on the add box's list asks before file 5 is replaced by a copy of file 1;
    // a number without a file gets its copy at once. The focus then moves to 확  인.
    void addCopiesFileOne() {
        QTemporaryDir dir;
        const MixFiles files(makeFolder(dir, {1, 2, 5}));
        test::ScriptedDialogs dialogs;
        MixFilesDialog dialog(files, dialogs, kMixNumbers, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // One answer serves both picks: file 5 exists and is asked about, while 7 is free and is
        // copied without a question.
        dialogs.answer(true);
        test::pickFromList(dialog.addBox(), 5);
        test::pickFromList(dialog.addBox(), 7);
        QCOMPARE(dialogs.shown(), (QList<Shown>{{"5번 배합화일을 1번 배합화일로 바꾸시겠습니까?", kTitle,
                                                 Icon::Question, true},
                                                {"5번 배합화일 추가했습니다.", kTitle},
                                                {"7번 배합화일 추가했습니다.", kTitle}}));
        // File 5 began with five records, so a single one proves that it was replaced. Numbers
        // read from a DBF come back as doubles, hence 1.0.
        QCOMPARE(test::columnOf(files.filePath(5), "code"), (QVariantList{1.0}));
        QCOMPARE(test::fileBytes(files.filePath(7)), test::fileBytes(files.filePath(1)));
        // QDir matches name filters without regard to case, so a lower-case copy written beside
        // the upper-case file would appear as a second entry. The replacement must keep the
        // existing name.
        QCOMPARE(QDir(QFileInfo(files.filePath(5)).path()).entryList({"mdesign5.dbf"}, QDir::Files),
                 QStringList{"MDESIGN5.DBF"});
        QCOMPARE(QApplication::focusWidget(), dialog.findChild<QPushButton*>("check"));

        // No: file 2 stays as it was, and nothing is reported done.
        dialogs.clear();
        dialogs.answer(false);
        test::pickFromList(dialog.addBox(), 2);
        QCOMPARE(dialogs.texts(), QStringList{"2번 배합화일을 1번 배합화일로 바꾸시겠습니까?"});
        // Two records mean file 2 is untouched; a copy of the template would hold one.
        QCOMPARE(test::columnOf(files.filePath(2), "code"), (QVariantList{1.0, 2.0}));
    }

    void eraseAsksFirst() {
        QTemporaryDir dir;
        const MixFiles files(makeFolder(dir, {1, 4, 6}));
        test::ScriptedDialogs dialogs;
        MixFilesDialog dialog(files, dialogs, kMixNumbers, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialogs.answer(true);
        test::pickFromList(dialog.eraseBox(), 4);
        // Set after the first pick has used up its yes, so the refusal applies to file 6.
        dialogs.answer(false);
        test::clickInList(dialog.eraseBox(), 6);
        // File 6 has a question but no report after it, as the answer was no.
        QCOMPARE(dialogs.shown(),
                 (QList<Shown>{{"4번 배합화일을 삭제하시겠습니까?", kTitle, Icon::Question, true},
                               {"4번 배합화일 삭제했습니다.", kTitle},
                               {"6번 배합화일을 삭제하시겠습니까?", kTitle, Icon::Question, true}}));
        QVERIFY(!files.exists(4));
        QVERIFY(files.exists(6));
    }

    // The wheel and the keys over a closed box neither act nor change the number shown.
    void wheelAndArrowKeysDoNothing() {
        QTemporaryDir dir;
        // All nine files exist, so an accidental erase would show up in missing(), and an
        // accidental add over file 2 would change its bytes.
        const MixFiles files(makeFolder(dir, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
        const QByteArray fileTwo = test::fileBytes(files.filePath(2));
        test::ScriptedDialogs dialogs;
        MixFilesDialog dialog(files, dialogs, kMixNumbers, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (QComboBox* box : {&dialog.eraseBox(), &dialog.addBox()}) {
            // Key presses go to the widget that has the focus, so without this the arrow keys
            // would not test the box.
            box->setFocus();
            test::stepThroughClosedBox(*box);
            QCOMPARE(box->currentIndex(), 0);
        }
        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(files.missing().isEmpty());
        QCOMPARE(test::fileBytes(files.filePath(2)), fileTwo);
    }

    // '0' is cancel; the template is neither copied onto itself nor erased; a missing
    // template or file is said, never reported as done.
    void refusedChoices_data() {
        // True picks from the add box, false from the erase box.
        QTest::addColumn<bool>("add");
        QTest::addColumn<int>("number");
        QTest::addColumn<QList<int>>("present");
        QTest::addColumn<QStringList>("messages");
        // An empty list means that no dialog at all may appear for 0.
        QTest::newRow("add 0") << true << 0 << QList<int>{1} << QStringList{};
        QTest::newRow("erase 0") << false << 0 << QList<int>{1} << QStringList{};
        QTest::newRow("add 1") << true << 1 << QList<int>{1}
                               << QStringList{"1번 배합화일은 추가할 배합화일의 원본입니다."};
        QTest::newRow("add without file 1")
            << true << 3 << QList<int>{2} << QStringList{"1번 배합화일이 없어 추가할 수 없습니다."};
        QTest::newRow("erase 1") << false << 1 << QList<int>{1}
                                 << QStringList{
                                        "1번 배합화일은 추가할 배합화일의 원본이라 삭제할 수 없습니다."};
        QTest::newRow("erase a missing file")
            << false << 6 << QList<int>{1} << QStringList{"6번 배합화일이 없습니다."};
    }
    void refusedChoices() {
        QFETCH(bool, add);
        QFETCH(int, number);
        QFETCH(QList<int>, present);
        QFETCH(QStringList, messages);
        QTemporaryDir dir;
        const MixFiles files(makeFolder(dir, present));
        // Taken before the pick: an added or erased file changes the missing list, and a rewritten
        // template changes the bytes. Together they show that a refused choice left the folder
        // alone.
        const QList<int> missingBefore = files.missing();
        const QByteArray templateBytes = test::fileBytes(files.filePath(1));
        test::ScriptedDialogs dialogs;
        MixFilesDialog dialog(files, dialogs, kMixNumbers, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        test::pickFromList(add ? dialog.addBox() : dialog.eraseBox(), number);
        // No answer is scripted because none of these choices may ask; a question would appear
        // among the texts and fail the comparison.
        QCOMPARE(dialogs.texts(), messages);
        QCOMPARE(files.missing(), missingBefore);
        QCOMPARE(test::fileBytes(files.filePath(1)), templateBytes);
    }

    // The dialog, for the docs when TOVREL_SCREENSHOTS names a folder.
    void screenshot() {
        const QString folder = qEnvironmentVariable("TOVREL_SCREENSHOTS");
        // QSKIP leaves the test at once, so an ordinary run writes no picture.
        if (folder.isEmpty()) QSKIP("TOVREL_SCREENSHOTS is unset");
        QTemporaryDir dir;
        test::ScriptedDialogs dialogs;
        MixFilesDialog dialog(MixFiles(makeFolder(dir, {1, 2})), dialogs, kMixNumbers, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Saving does not create folders, so the target is made first; a failed save returns false
        // and fails the test.
        QDir().mkpath(folder);
        QVERIFY(dialog.grab().save(QDir(folder).filePath("mix-files.png")));
    }
};

// Widgets need a QApplication, which this main creates before the tests run.
QTEST_MAIN(TestMixFiles)
#include "tst_mix_files.moc"
