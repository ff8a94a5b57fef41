#include "qc/qc_grid_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace tovrel::qc;
using Grid = QcGridModel;

namespace {

std::vector<TruckRow> rowsWithBatches(int count) {
    std::vector<TruckRow> rows(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        rows[static_cast<std::size_t>(i)].bn = QString::number(i + 1);
    return rows;
}

} // namespace

class QcGridModelTest : public QObject {
    Q_OBJECT

private slots:
    // A long query's rows come in pieces: each piece is inserted behind the shown rows,
    // without a reset that would throw away the view's position; new rows reset.
    void piecesAreInsertedBehind() {
        std::vector<TruckRow> rows = rowsWithBatches(10);
        Grid grid;
        QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&grid, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);

        grid.showRows(rows, 3);
        QCOMPARE(grid.rowCount(), 3);
        grid.showRows(rows, 8);
        grid.showRows(rows, 8);
        grid.showRows(rows);
        QCOMPARE(grid.rowCount(), 10);
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted[0][1].toInt(), 3);
        QCOMPARE(inserted[0][2].toInt(), 7);
        QCOMPARE(inserted[1][1].toInt(), 8);
        QCOMPARE(inserted[1][2].toInt(), 9);
        QCOMPARE(grid.data(grid.index(9, Grid::Batch), Qt::DisplayRole).toString(), QStringLiteral("10"));

        std::vector<TruckRow> other = rowsWithBatches(2);
        const qsizetype resetsBefore = reset.size();
        grid.showRows(other);
        QCOMPARE(reset.size(), resetsBefore + 1);
        QCOMPARE(grid.rowCount(), 2);
        grid.clear();
        QCOMPARE(grid.rowCount(), 0);
    }

    // The grid holds no copy: an edit lands in the shown rows themselves (what the save
    // and the export then read), and rows changed under the grid show as they are now.
    void editsGoIntoTheShownRows() {
        std::vector<TruckRow> rows = rowsWithBatches(3);
        Grid grid;
        QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.showRows(rows);
        QVERIFY(grid.setData(grid.index(1, Grid::Test28), 27.5, Qt::EditRole));
        QCOMPARE(rows[1].n28t, tovrel::OptionalNumber(27.5));
        rows[2].spare1 = QStringLiteral("18");
        QCOMPARE(grid.data(grid.index(2, Grid::Spare1), Qt::DisplayRole).toString(), QStringLiteral("18"));
    }

    // A failed query empties the rows before the grid is cleared (its message is shown in
    // between): the rows no longer there read as empty cells and take no edits.
    void rowsEmptiedUnderTheGrid() {
        std::vector<TruckRow> rows = rowsWithBatches(3);
        Grid grid;
        QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.showRows(rows);
        rows.clear();
        QCOMPARE(grid.rowCount(), 3);
        QVERIFY(!grid.data(grid.index(2, Grid::Batch), Qt::DisplayRole).isValid());
        QVERIFY(!grid.setData(grid.index(2, Grid::Test28), 27.5, Qt::EditRole));
        QCOMPARE(grid.data(grid.index(2, Grid::Batch), Qt::BackgroundRole), QVariant(Grid::kOddRow));
    }
};

QTEST_GUILESS_MAIN(QcGridModelTest)
#include "tst_qc_grid_model.moc"
