// The INI reader (tovrel.ini, SampleApp.ini): parse, look up, change and write back.
#include "fuzz_support.h"
#include "shell/ini_file.h"

// Runs arbitrary bytes through parse, lookup, change, serialise, reparse and removal; no result is
// checked, so a run fails only by crashing or by a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tovrel::IniFile;
    IniFile ini = IniFile::parse(tovrel::fuzz::bytesOf(data, size));
    for (const char* section : {"database", "printer", "qc", "Settings"})
        for (const char* key : {"backend", "port", "driver", "Server", "password"})
            (void)ini.value(QString::fromLatin1(section), QString::fromLatin1(key));
    // The value holds a CR LF, so the second parse meets whatever bytes() made of a line break
    // inside a value.
    ini.setValue(u"database", u"backend", QStringLiteral("sqlite\r\nodbc"));
    IniFile again = IniFile::parse(ini.bytes());
    (void)again.value(u"database", u"backend");
    again.remove(u"database", u"backend");
    (void)again.bytes();
    return 0;
}
