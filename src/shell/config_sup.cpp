/*
 * Cuts the fixed-width record of config.sup into typed fields and derives the run's drive and base
 * folder from them. Com_Ini reads at most 60 bytes and hands them to configSupFields, which takes
 * each field by position and width through Record. The two derived strings are computed
 * afterwards, on the failure path too, from whatever the fields then hold.
 */
#include "shell/config_sup.h"

#include "platform/core/dialogs.h"
#include "platform/paths/work_folder.h"
#include "platform/text/cp949.h"
#include "platform/text/leading_number.h"

#include <QFile>

namespace tovrel {
namespace {

const QString kFileName = QStringLiteral("config.sup");
const QString kOpenFailed = QStringLiteral(" 환경 화일 열기 실패 ");
constexpr qint64 kRecordSize = 60;

// Positions are 1-based as the layout of the file is written down.
class Record {
public:
    explicit Record(const QByteArray& bytes) : m_bytes(bytes) {}
    // Cuts bytes first and decodes afterwards, so a two-byte Korean character takes two positions.
    // A position past the end yields empty text.
    QString text(int position, int width) const { return fromCp949(m_bytes.mid(position - 1, width)); }
    int number(int position, int width) const {
        return static_cast<int>(leadingNumber(text(position, width)));
    }

private:
    // Only a reference: the bytes must outlive the Record.
    const QByteArray& m_bytes;
};

} // namespace

ConfigSupFields configSupFields(const QByteArray& bytes) {
    const Record r(bytes);
    ConfigSupFields f;
    f.config_hok = r.text(1, 1);
    f.config_com = r.number(2, 1);
    f.lpt = r.number(3, 1);
    f.drv = r.text(4, 1);
    f.bpan = r.text(5, 1);
    f.com1_port = r.text(9, 1);
    f.com1_speed = r.text(10, 5);
    f.com1_chk = r.text(15, 1);
    f.com1_data = r.text(16, 1);
    f.com1_stop = r.text(17, 1);
    f.com2_port = r.text(21, 1);
    f.com2_speed = r.text(22, 5);
    f.com2_chk = r.text(27, 1);
    f.com2_data = r.text(28, 1);
    f.com2_stop = r.text(29, 1);
    f.ram_d = r.text(30, 1);
    f.company = r.number(31, 1);
    f.ch_lisa = r.text(32, 4);
    f.as_re = r.text(36, 1);
    f.sha_d = r.text(37, 1);
    f.t_majin = r.number(38, 2);
    // Whitespace, not only blanks: a hand-edited file may end in CR LF inside the field.
    f.def_dir = r.text(40, 20).trimmed();
    return f;
}

void Com_Ini(RunState& state, const WorkFolder& work, Dialogs& dialogs) {
    // Cleared first, so a failed read leaves default fields rather than those of an earlier call.
    state.config = ConfigSupFields{};
    QFile file(work.find(kFileName));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        dialogs.message(kOpenFailed);
    else
        state.config = configSupFields(file.read(kRecordSize));

    const QString drive = state.config.sha_d.trimmed();
    // A field holding "D" gives "D:", a blank one "G:".
    state.sha_d = drive.isEmpty() ? QStringLiteral("G:") : drive + u':';
    state.def_dir = state.config.def_dir.isEmpty() ? QString() : state.config.def_dir + u'\\';
}

} // namespace tovrel
