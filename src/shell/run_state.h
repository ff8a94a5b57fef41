#pragma once

#include "shell/change_author.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tovrel {

class MainScreen;

// The fields of config.sup as the reader leaves them (see config_sup.h).
struct ConfigSupFields {
    QString config_hok;
    int config_com = 0;
    int lpt = 0;
    QString drv;
    QString bpan;
    QString com1_port, com1_speed, com1_chk, com1_data, com1_stop;
    QString com2_port, com2_speed, com2_chk, com2_data, com2_stop;
    QString ram_d;
    int company = 0;
    QString ch_lisa;
    QString as_re;
    QString sha_d; // the raw drive letter of byte 37
    int t_majin = 0;
    QString def_dir; // the raw folder of bytes 40-59, trimmed
};

// The run-wide values every screen and routine reads and writes. Built-in values are
// those a fresh start gives them; the start-up fills the rest.
struct RunState {
    // Plant identity
    QString V_법인코드 = QStringLiteral("159");
    QString V_공장코드 = QStringLiteral("001");
    QString 회사명;

    // Current unit, dates and screen states
    int v_bp = 1;
    QDate w_date;
    QDate v_date;
    QDate ddate;
    int clickbtnval = 1;
    int o_bno = 0;
    int sil = 1;
    int sdata = 1;
    int chk_hogi = 1; // unit choice the panel-status routines read
    QString 구분;     // data kind the panel-status routines read
    int now_recno1 = 1;
    // Panel-status screen: highlighted row of page 2, per-customer print mode and the
    // error-rate print's figures of the day.
    int now_recno2 = 1;
    int hogi_prt = 0;
    double tot_m3 = 0;
    int cnt_bat = 0;
    int ocha_cnt = 0;
    QString excelfilename;

    // Mix numbers
    QStringList amsx = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    QString mmsx;
    int i_msx = 0;

    // Shared plant folders and today's day files
    QString sha_d = QStringLiteral("D:");
    QString def_dir = QStringLiteral("util_pro\\zkchul\\bp1\\");
    QString lcymd;
    QString lcdsfname;

    // Server settings of the QC (…) and silo (…2) connections
    QString panbpip, panbpdb, panbpid, panbppwd;
    QString panbpip2, panbpdb2, panbpid2, panbppwd2;

    // Connection outcome and handles
    int connck = 1;
    int nhnd = -1;
    int nhnd1 = -1;
    int nhnd2 = -1;

    ConfigSupFields config;

    // Who the change log names for the changes of this run; set by the station.
    ChangeAuthor changeAuthor;

    // The main screen other routines reach by this name; null until the start-up opens it.
    MainScreen* tovrel = nullptr;

    // The built-in values that depend on the start day.
    void setStartDay(const QDate& today);
};

} // namespace tovrel
