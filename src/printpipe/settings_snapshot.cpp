/*
 * Turns pipeline settings into JSON and back, and keeps one JSON file in step with the last
 * settings handed over. The constructor loads the file into m_settings; keep replaces them and
 * writes only when the file's bytes would change; keepMode goes through keep with a copy that
 * differs in the mode alone. Writing and reading share the two number tables below, so a JSON name
 * and its member are paired in one place. m_settings, m_written and m_fileHolds belong together:
 * the settings in memory, the bytes last known to be in the file, and whether the two agree.
 */
#include "printpipe/settings_snapshot.h"

#include "platform/localtable/atomic_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <utility>

namespace tovrel::printpipe {
namespace {

// A JSON name beside the member it belongs to. The row type is a parameter so that the same two
// loops serve bands and designs.
template <typename Row> using NumberColumn = std::pair<const char*, double Row::*>;

// The names are the file's format: after a rename, a file written earlier has no value under the
// new name and the member reads as 0. A number left out here is neither written nor read back.
const NumberColumn<TimeBandRow> kBandNumbers[] = {
    {"smg1", &TimeBandRow::smg1},     {"smg2", &TimeBandRow::smg2},     {"smg3", &TimeBandRow::smg3},
    {"smg4", &TimeBandRow::smg4},     {"sms1", &TimeBandRow::sms1},     {"sms2", &TimeBandRow::sms2},
    {"sms3", &TimeBandRow::sms3},     {"ejg1s1", &TimeBandRow::ejg1s1}, {"ejg1s2", &TimeBandRow::ejg1s2},
    {"ejg1s3", &TimeBandRow::ejg1s3}, {"ejg2s1", &TimeBandRow::ejg2s1}, {"ejg2s2", &TimeBandRow::ejg2s2},
    {"ejg2s3", &TimeBandRow::ejg2s3}, {"ejg3s1", &TimeBandRow::ejg3s1}, {"ejg3s2", &TimeBandRow::ejg3s2},
    {"ejg4s1", &TimeBandRow::ejg4s1}, {"ejg4s2", &TimeBandRow::ejg4s2}, {"ejs1g1", &TimeBandRow::ejs1g1},
    {"ejs1g2", &TimeBandRow::ejs1g2}, {"ejs1g3", &TimeBandRow::ejs1g3}, {"ejs1g4", &TimeBandRow::ejs1g4},
    {"ejs2g1", &TimeBandRow::ejs2g1}, {"ejs2g2", &TimeBandRow::ejs2g2}, {"ejs2g3", &TimeBandRow::ejs2g3},
    {"ejs2g4", &TimeBandRow::ejs2g4}, {"ejs3g1", &TimeBandRow::ejs3g1}, {"ejs3g2", &TimeBandRow::ejs3g2},
    {"ejs3g3", &TimeBandRow::ejs3g3}, {"hoy1", &TimeBandRow::hoy1},     {"hoy2", &TimeBandRow::hoy2}};

// The same rules hold as for the bands. The text keys and the whole-number code are not in this
// table; settingsJson and settingsFromJson each handle them by hand and must be changed together.
const NumberColumn<MixDesign> kDesignNumbers[] = {
    {"gmax", &MixDesign::gmax},       {"hcgd", &MixDesign::hcgd},       {"slmp", &MixDesign::slmp},
    {"g25", &MixDesign::g25},         {"g40", &MixDesign::g40},         {"g19", &MixDesign::g19},
    {"g13", &MixDesign::g13},         {"sand", &MixDesign::sand},       {"sand2", &MixDesign::sand2},
    {"cement", &MixDesign::cement},   {"cement2", &MixDesign::cement2}, {"cement3", &MixDesign::cement3},
    {"cement4", &MixDesign::cement4}, {"water", &MixDesign::water},     {"water2", &MixDesign::water2},
    {"adm", &MixDesign::adm},         {"adm1", &MixDesign::adm1},       {"adm2", &MixDesign::adm2},
    {"adm3", &MixDesign::adm3},       {"adm4", &MixDesign::adm4},       {"adm5", &MixDesign::adm5},
    {"adm6", &MixDesign::adm6},       {"gol1", &MixDesign::gol1}};

template <typename Row, std::size_t N>
void putNumbers(QJsonObject& object, const Row& row, const NumberColumn<Row> (&columns)[N]) {
    for (const auto& [name, member] : columns)
        object.insert(QLatin1String(name), row.*member);
}

// Sets every member of the table, whatever it held: a name that is absent or holds something other
// than a number becomes 0.
template <typename Row, std::size_t N>
void takeNumbers(const QJsonObject& object, Row& row, const NumberColumn<Row> (&columns)[N]) {
    for (const auto& [name, member] : columns)
        row.*member = object.value(QLatin1String(name)).toDouble();
}

// A value is known only by its position in the array, so the order of the materials is part of the
// file's format.
QJsonArray amountsJson(const MaterialAmounts& amounts) {
    QJsonArray array;
    for (const double value : amounts.values)
        array.append(value);
    return array;
}

MaterialAmounts amountsOf(const QJsonArray& array) {
    MaterialAmounts amounts;
    // Both bounds matter: a longer array must not write past values, and a shorter one leaves the
    // remaining amounts as a new MaterialAmounts has them. An array of 2 entries sets nothing
    // beyond values[1].
    for (std::size_t i = 0; i < kMaterialCount && i < static_cast<std::size_t>(array.size()); ++i)
        amounts.values[i] = array.at(static_cast<qsizetype>(i)).toDouble();
    return amounts;
}

} // namespace

// Equal settings have to give equal bytes, since keep compares this text with m_written to decide
// whether to write.
QByteArray settingsJson(const PipelineSettings& s) {
    QJsonArray bands;
    for (const TimeBandRow& band : s.bands) {
        QJsonObject object{{"identity_column", band.identity_column}, {"time", band.time}};
        putNumbers(object, band, kBandNumbers);
        bands.append(object);
    }
    QJsonArray designs;
    for (const MixDesign& design : s.mixSet) {
        QJsonObject object{{"법인코드", design.법인코드},
                           {"공장코드", design.공장코드},
                           {"msx", design.msx},
                           {"code", design.code}};
        putNumbers(object, design, kDesignNumbers);
        designs.append(object);
    }
    const QJsonObject root{{"print_mode", s.mode == PrintMode::Synthesized ? "synthesized" : "actual"},
                           {"tolerance", amountsJson(s.tolerances.tolerance)},
                           {"increment", amountsJson(s.tolerances.increment)},
                           {"bands", bands},
                           {"msx", s.msx},
                           {"mix_set", designs}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Only the print mode is required. Any other key may be absent and reads as empty text, 0 or no
// rows, so {"print_mode":"actual"} alone is accepted, with no band or design added.
std::optional<PipelineSettings> settingsFromJson(const QByteArray& json) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Text that does not parse gives a null document, so this one test turns away broken JSON as
    // well as a root that is an array.
    if (!document.isObject()) return std::nullopt;
    const QJsonObject root = document.object();
    const QString mode = root.value("print_mode").toString();
    if (mode != u"synthesized" && mode != u"actual") return std::nullopt;
    PipelineSettings s;
    s.mode = mode == u"synthesized" ? PrintMode::Synthesized : PrintMode::Actual;
    s.tolerances.tolerance = amountsOf(root.value("tolerance").toArray());
    s.tolerances.increment = amountsOf(root.value("increment").toArray());
    for (const QJsonValue& item : root.value("bands").toArray()) {
        const QJsonObject object = item.toObject();
        TimeBandRow band;
        band.identity_column = object.value("identity_column").toInt();
        band.time = object.value("time").toString();
        takeNumbers(object, band, kBandNumbers);
        s.bands.push_back(band);
    }
    s.msx = root.value("msx").toString();
    for (const QJsonValue& item : root.value("mix_set").toArray()) {
        const QJsonObject object = item.toObject();
        MixDesign design;
        design.법인코드 = object.value("법인코드").toString();
        design.공장코드 = object.value("공장코드").toString();
        design.msx = object.value("msx").toString();
        design.code = object.value("code").toInt();
        takeNumbers(object, design, kDesignNumbers);
        s.mixSet.push_back(design);
    }
    return s;
}

SettingsSnapshot::SettingsSnapshot(QString path) : m_path(std::move(path)) {
    QFile file(m_path);
    // With no readable file there are no settings and m_fileHolds stays false, so the first keep
    // goes on to write.
    if (!file.open(QIODevice::ReadOnly)) return;
    m_written = file.readAll();
    m_settings = settingsFromJson(m_written);
    // Bytes that are no valid snapshot stay in m_written but do not count as held, so keep cannot
    // take its early return on them.
    m_fileHolds = m_settings.has_value();
}

QString SettingsSnapshot::keep(const PipelineSettings& settings) {
    // Every line reads the settings, and they seldom change between two lines.
    if (m_fileHolds && m_settings == settings) return {};
    // Set before the write, so settings() gives the new values even when the file cannot be
    // written.
    m_settings = settings;
    QByteArray json = settingsJson(settings);
    // Reached with equal bytes after a failed write, for example: the file holds A, writing B
    // fails, then A comes again. m_fileHolds is false by then, but the file needs no new write.
    if (json == m_written) {
        m_fileHolds = true;
        return {};
    }
    QString error = localtable::writeWholeFile(m_path, json);
    // After a failure m_written keeps the older bytes and m_fileHolds is false, so the next keep
    // tries again even with the same settings.
    m_fileHolds = error.isEmpty();
    if (m_fileHolds) m_written = std::move(json);
    return error;
}

QString SettingsSnapshot::keepMode(PrintMode mode) {
    // A mode alone is no snapshot to print from: the mix set and bands come with a batch line.
    if (!m_settings) return {};
    // The change is made on a copy because keep compares its argument with m_settings. Changed in
    // place, the two would be equal and keep could return without writing the new mode.
    PipelineSettings settings = *m_settings;
    settings.mode = mode;
    return keep(settings);
}

} // namespace tovrel::printpipe
