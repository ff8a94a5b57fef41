/*
 * Drives a combo box through real widget events instead of setting its index, so the box's own
 * handling of popup, keys and wheel is what gets tested. The two picking helpers open the list,
 * wait until its window is exposed and check that the choice closed it again.
 */
#include "support/choice_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWheelEvent>

namespace tovrel::test {

void pickFromList(QComboBox& box, int index) {
    box.showPopup();
    QAbstractItemView* list = box.view();
    // A failed QVERIFY by default leaves only this helper: the failure is recorded, but the
    // calling test function runs on.
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    list->setCurrentIndex(box.model()->index(index, box.modelColumn()));
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!list->isVisible());
}

void clickInList(QComboBox& box, int index) {
    box.showPopup();
    QAbstractItemView* list = box.view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    // A release just after the list opened belongs to the press that opened it.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QModelIndex entry = box.model()->index(index, box.modelColumn());
    list->scrollTo(entry);
    // The rectangle is in viewport coordinates and depends on the scroll position, so it is read
    // after scrollTo.
    const QPoint point(list->viewport()->width() / 2, list->visualRect(entry).center().y());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
    QVERIFY(!list->isVisible());
}

void stepThroughClosedBox(QComboBox& box) {
    const QPointF centre = QRectF(box.rect()).center();
    // One notch is 120. A box that reacted would go from entry 3 down to 5, then up to 2.
    for (const int delta : {-120, -120, 120, 120, 120}) {
        QWheelEvent wheel(centre, box.mapToGlobal(centre), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&box, &wheel);
    }
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_End,
                              Qt::Key_Home, Qt::Key_Right, Qt::Key_Left, Qt::Key_3})
        QTest::keyClick(&box, key);
}

} // namespace tovrel::test
