/*
 * Puts a browse window over the table of one mix file: the table is opened first, the window is
 * built on it with a fixed column list, and a callback tends to the table on closing.
 */
#include "basedata/mix_browse_window.h"

#include "basedata/mix_browse.h"
#include "platform/ui/record_browse_window.h"

namespace tovrel::basedata {
namespace {

std::vector<BrowseColumn> mixBrowseColumns() {
    return {{"code", "코드", 6},  {"gmax", "골재", 4},   {"hcgd", "강도", 4},    {"slmp", "슬럼", 6},
            {"wc", " W/C% ", 5},  {"sa", " S/A% ", 5},   {"g25", " G1 ", 5},     {"g40", " G2 ", 5},
            {"g19", " G3 ", 5},   {"g13", " G4 ", 5},    {"sand", " S1 ", 5},    {"sand2", " S2 ", 5},
            {"sand3", " S3 ", 5}, {"cement", " C1 ", 5}, {"cement2", " C2 ", 5}, {"cement3", " C3 ", 5},
            {"water", " W1 ", 5}, {"water2", " W2 ", 5}, {"adm", " A1 ", 6},     {"adm1", " A2 ", 6},
            {"adm2", " A3 ", 6},  {"adm3", " A4 ", 6}};
}

} // namespace

RecordBrowseWindow* openMixBrowseWindow(localtable::LocalTables& tables, const WorkFolder& work,
                                        const QString& n, Dialogs& dialogs, QWidget* parent) {
    // Opened before the window is created, so a throw here leaves no window behind.
    localtable::Table& table = openMixBrowse(tables, work, n);
    auto* window = new RecordBrowseWindow(table, mixBrowseTitle(n), mixBrowseColumns(), dialogs, parent);
    window->setObjectName(QStringLiteral("mixbrow2"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The callback holds the table by reference, so the table must still be open in its slot when
    // the window closes.
    window->setOnClosed([&table] { closeBrowse(table); });
    return window;
}

} // namespace tovrel::basedata
