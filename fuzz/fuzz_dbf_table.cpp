// A table file as another program or a damaged disk may leave it: opened, every cell read,
// and every number field written with a value of many decimals (the header's decimals and
// widths decide where the writer puts the digits).
#include "fuzz_support.h"
#include "platform/localtable/dbf_file.h"
#include "platform/localtable/table_error.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

using namespace tovrel::localtable;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString path = QDir::tempPath() + QStringLiteral("/tovrel-fuzz-%1.dbf").arg(::getpid());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    try {
        TableData table = readDbfFile(path);
        const Layout& layout = table.layout();
        for (int row = 0; row < table.rowCount(); ++row)
            for (int field = 0; field < layout.count(); ++field) {
                (void)table.value(row, field);
                (void)table.text(row, field);
                if (layout.field(field).type == FieldType::Number ||
                    layout.field(field).type == FieldType::Float) {
                    try {
                        table.setValue(row, field, 1.0 / 3);
                    } catch (const TableError&) {
                    }
                }
            }
    } catch (const TableError&) {
    }
    return 0;
}
