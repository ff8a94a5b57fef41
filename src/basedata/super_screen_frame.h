#pragma once

#include "basedata/super_screen_context.h"
#include "shell/plant_tables.h"

#include <QDate>
#include <QString>

namespace tovrel::basedata {

// The frame controls of the basic-data screen: unit, print mode, mix number and work date,
// with what opening and closing the screen do to the run-wide values.
class SuperScreenFrame {
public:
    explicit SuperScreenFrame(SuperScreenContext context);

    static QString unitEntry(int unit);                // "1호기", "2호기"
    static QString printModeCaption(bool synthesized); // "인쇄(임의)", "인쇄(실제)"

    // Opening: the screen opens on the run's current unit v_bp (1 or 2), shows that unit's
    // print mode and unit 1's current mix number; the work date is today, and so is ddate.
    void open(const QDate& today);

    int unit() const { return m_ctx.state.v_bp; }
    bool synthesized() const { return printsSynthesized(m_prt); }
    int mixNumber() const { return m_mixNumber; }
    QDate workDate() const { return m_ctx.state.ddate; }

    // The unit box: v_bp, and the print mode of that unit's etc table.
    void chooseUnit(int unit);
    // The print-mode box: prt of the unit shown, 1 ticked, 0 cleared. Printing synthesized
    // amounts is asked first (synthesizedPrintQuestion); false when the answer was No or
    // the write failed, and the mode stays as it was.
    bool setPrintMode(bool synthesized);
    static QString synthesizedPrintQuestion(int unit);
    // The mix-number box: sx of the first row of pp1; a failed write keeps the number.
    void chooseMixNumber(int mixNumber);
    // The work-date box.
    void setWorkDate(const QDate& date) { m_ctx.state.ddate = date; }

    // Closing: the main window's refresh timer goes back on, when it has one.
    void close();

private:
    void readPrintMode();

    SuperScreenContext m_ctx;
    int m_prt = 0;
    int m_mixNumber = 0;
};

} // namespace tovrel::basedata
