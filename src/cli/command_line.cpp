/*
 * Turns the command line into one command run and one exit status. runCommandLine passes once over
 * the words, storing global options in an Invocation and keeping the rest, in order, as the line
 * from which chosenCommand picks a Command. The settings are read only after a command is found,
 * and the command then runs with the finished Invocation. Exceptions from these last two steps
 * become a message on stderr and a status: 2 for a UsageError, its own for a RunOpenError, 1 for
 * other standard exceptions.
 */
#include "cli/command_line.h"

#include "platform/core/shown_text.h"
#include "shell/run_opening.h"

#include "platform/text/date_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace tovrel {
namespace {

// A raw string literal: line breaks and the backslash in super1\print stand as typed, and a
// closing parenthesis directly followed by a double quote would end it early. It is written with
// fputs, so a percent sign in it needs no doubling.
const char* const kUsage = R"(usage: tovrel [--workdir DIR] [COMMAND ...]

Without a command, opens the production QC station on the working folder.

Global options:
  --workdir DIR        the plant's working folder (default: the current directory)
  --seed N             fix the random source (tests, reproducible runs)
  --today yyyy.mm.dd   the start-up date (a replay of a past day, tests): the day's
                       tables and capture file, the totals' refusal of today's date
  --version            the program's version
  -h, --help           this text

Commands:
  demo [--days N] [--seed S] [--written]
                       create the embedded demo working folder (SQLite databases filled
                       by the plant simulator, config.sup, SampleApp.ini, tovrel.ini);
                       with --written the silo's written-data copy is filled too
  db init [--plant]    create the schema on the configured QC and silo connections; with
                       --plant also the basic-data rows a new plant needs (pp, rand, etc)
  config show          print the config.sup fields as they are read at start, then the
                       folders a run uses (working folder, search path, drives c and d,
                       super-print data folder, capture files, mix files, listings)
  qc query --date yyyy.mm.dd [--unit N] [--format csv]
                       run the production query of the QC screen for a day and print its
                       truck rows (a table; with --format csv the work table's columns)
  qc written [--date yyyy.mm.dd] [--unit N] [--format csv]
                       run the written-data query and print its rows the same way
  qc export --date yyyy.mm.dd [--written] [--unit N]
                       run the production query (or with --written the written-data query)
                       and the spreadsheet export, and print the path of the written file
                       (exit status 1 when there is nothing to export)
  panel                open the plant-room station: the panel-status screen as the main
                       window (the same start-up as the QC station; closing it ends the
                       run), a tool row to the basic data, mix files, mix browse,
                       production browse, listing and super-print totals, and the print
                       pipeline's status; F1 on either station tells what runs
  panel page 1|2 --date yyyy.mm.dd [--unit N] [--kind A|B] [--format text|csv]
                       print the rows of page 1 (every batch with its loads' set sums,
                       weighed sums and errors) or page 2 (the loads outside the bands)
                       as the screen shows them
  panel counts --date yyyy.mm.dd [--unit N]
                       print the day's total production, batch count and error count
  panel errors --date yyyy.mm.dd [--unit N] --pdf OUT.pdf
                       run the error-rate report of the day to a PDF file
  --screen basedata | mixfiles | mixbrowse N | prodbrowse [--date yyyy.mm.dd] | dataconditions | totals
                       open one basic-data screen on the working folder: the basic-data
                       screen (mix designs, time bands, tolerances), the mix files
                       dialog, the browse window of mix file N (1-9) of mdbf1, the browse
                       window of the day's production data, the data-conditions dialog,
                       the super-print totals screen
  pipeline replay [FILE] [--printer PORT|FILE]
                       replay the panel's capture (default REPORT0.txt of the working
                       folder) through the print pipeline: records stored, printer text
                       to the serial port or appended to the file (exit status 1 when
                       something waits in the spool)
  pipeline listen --port PORT [--printer PORT|FILE]
                       receive the panel's printer output on a serial port and handle
                       each line as the replay does, until stopped
  panel collect day|period|actual|import --date yyyy.mm.dd [--to yyyy.mm.dd] [--unit N] [--kind A|B]
                       run a report collector of the panel-status screen (day data, raw-
                       material totals of a period, actual-weighing day, or the import of
                       both units) and print the table it wrote and its row count
  panel customer --date yyyy.mm.dd --customer CODE --mix M [--both] [--unit N] [--kind A|B] --pdf OUT.pdf
                       write the per-customer report of one customer and mix (with --both
                       from the import of both units) as a PDF; prints the file and the rows
  chart trucks --date yyyy.mm.dd [--unit N] (--png OUT | --pdf OUT)
  chart strength [--unit N] [--mix CODE] (--png OUT | --pdf OUT)
  chart errors --date yyyy.mm.dd [--unit N] (--png OUT | --pdf OUT)
                       draw a chart into a file without a window: the day's trucks
                       (actual W/C and S/A against the mix design), the 28-day strength
                       control chart of the written data (mean, 2 and 3 sigma lines), or
                       the day's weighing errors per material with the tolerance bands
  report LAYOUT --table FILE [--pdf OUT.pdf] [--png DIR] [--pages a-b] [--value NAME=VALUE]
                       run the report layout LAYOUT of super1\print on a local table and
                       print its page count; write the report (or pages a to b) as a PDF
                       file or as one PNG per page; --value gives a value the layout reads
                       (tot_m3=12.5, date_from=2024.03.05); exit status 1 when the layout or
                       the table cannot be used
  listing sil|sup --date yyyy.mm.dd [--unit N] [--table FILE] [--print]
                       write the day's production listing (sil: actual records against
                       the set records, sup: amounts synthesized from the mix design) as
                       pdata1/reyyyymmdd.txt and print its path; --table lists a local
                       table of the day's records instead; --print copies it to LPT1
  totals by-date|by-mix|mix --from yyyy.mm.dd --to yyyy.mm.dd [--code N] [--print]
                       total the day capture files of the range (the day totals, the
                       sums per mix code, or the batches of mix code N) into RETOT.TXT,
                       print its path and the m3 total; --print copies it to LPT1
  log [--from yyyy.mm.dd] [--to yyyy.mm.dd] [--table T] [--key TEXT] [--format csv]
                       print the change log of the QC database (who changed which basic
                       data, item name or saved QC value, when, from what to what), oldest
                       first; read only
  serve [--listen ADDR:PORT]
                       the read-only web view of the plant (the day of a unit, the QC
                       day, the print pipeline's status; JSON under /api/) until stopped;
                       default 127.0.0.1:8470, any other address needs TLS and accounts
  head-office publish [--role NAME] [--print]
                       on a plant's working folder (QC database on PostgreSQL): make or
                       bring up to date the plant's publication to the head office and its
                       replication login (password from TOVREL_REPLICATION_PASSWORD);
                       --print shows the statements instead of running them
  head-office subscribe --plant CORP/PLANT --host HOST [--port N] --database DB
                        [--role NAME] [--passfile FILE] [--name TEXT] [--print]
                       on the head office's working folder: the plant's database at the
                       head office, its tables and the subscription to the plant's
                       publication (the password from the server's password file)
  head-office plants [--date yyyy.mm.dd]
                       list the plants the head office receives with the day's m3
  serve --head-office [--listen ADDR:PORT]
                       on the head office's working folder: the plants with the day's m3
                       (/ and /api/plants), each plant's pages under /plant/CORP-PLANT/
)";

// The text is passed as an argument and not as the format, because it often quotes what the user
// typed, percent signs included. It goes out in the local 8-bit encoding, the one in which the
// arguments were read.
void printError(const QString& text) {
    std::fprintf(stderr, "tovrel: %s\n", shownText(text).toLocal8Bit().constData());
}

// The command the most of whose words begin `line`; null when none does.
const Command* chosenCommand(const std::vector<Command>& commands, const QStringList& line) {
    // Points into `commands`, so the result is good only while that vector lives and is not
    // changed.
    const Command* chosen = nullptr;
    for (const Command& command : commands) {
        // An entry with more words than the line cannot match, and one marked alone needs a line
        // of exactly its own words: an entry {"panel"} marked alone takes "panel" but not "panel
        // page 1". An entry without words passes here for an empty line, and for longer ones
        // unless it is alone.
        if (command.words.size() > line.size() || (command.alone && command.words.size() != line.size()))
            continue;
        // Whole words are compared, case included, so "pan" does not choose "panel".
        if (line.mid(0, command.words.size()) != command.words) continue;
        // The longer match wins wherever it stands in the list: for "panel collect day" an entry
        // {"panel", "collect"} beats {"panel"} by 2 words to 1. With equal word lists the first
        // entry stays, because the comparison is strict.
        if (!chosen || command.words.size() > chosen->words.size()) chosen = &command;
    }
    return chosen;
}

} // namespace

// One-word entries, so a second word such as "init" in "db init" does not take part in the choice
// and reaches the command as its first argument. None is marked opensWindow, so their failures are
// reported on stderr alone.
std::vector<Command> headlessCommands() {
    return {
        {{"demo"}, runDemoCommand},       {{"db"}, runDbCommand},
        {{"config"}, runConfigCommand},   {{"pipeline"}, runPipelineCommand},
        {{"listing"}, runListingCommand}, {{"totals"}, runTotalsCommand},
        {{"log"}, runLogCommand},         {{"head-office"}, runHeadOfficeCommand},
    };
}

int runCommandLine(int argc, char* argv[], const CommandSet& set) {
    QStringList args;
    // Starts at 1 because argv[0] is by convention the program's name.
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));

    Invocation inv;
    QStringList rest;
    // Global options are recognised anywhere on the line: "--seed 5 demo" and "demo --seed 5" both
    // leave "demo" in `rest` and 5 in the seed. A command therefore never sees an option of its
    // own under one of these names.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Help and version end the run when the pass reaches them, before settings are read or a
        // command is chosen. A bad global option further left has by then already ended it with
        // status 2.
        if (a == u"-h" || a == u"--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == u"--version") {
            std::puts("tovrel " TOVREL_VERSION);
            return 0;
        }
        if (a == u"--workdir" || a == u"--seed" || a == u"--today") {
            // Errors in this pass are printed and returned, not thrown: the handlers below need a
            // chosen command, and there is none yet.
            if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
                printError(a + QStringLiteral(" needs a value"));
                return 2;
            }
            // Stepping i over the value keeps it out of `rest`, where it would be taken for a word
            // of the command. `a` was bound before the step and still names the option. When an
            // option is repeated, the last value stands.
            const QString value = args[++i];
            if (a == u"--workdir") {
                inv.workdir = value;
            } else if (a == u"--today") {
                inv.today = parseDateText(value);
                // Must be refused here: an invalid `today` means "not given" to startDay, so an
                // unreadable date would quietly become the system's.
                if (!inv.today.isValid()) {
                    printError(QStringLiteral("--today needs a date yyyy.mm.dd, not \"%1\"").arg(value));
                    return 2;
                }
            } else {
                bool ok = false;
                // Decimal digits within 64 unsigned bits; "1.5", "-1" and a number too large leave
                // ok false.
                inv.seed = value.toULongLong(&ok);
                if (!ok) {
                    printError(QStringLiteral("--seed needs a whole number, not \"%1\"").arg(value));
                    return 2;
                }
                // Zero is a valid seed, so whether one was given is kept apart from its value.
                inv.seedGiven = true;
            }
            continue;
        }
        rest.append(a);
    }
    // Makes the folder absolute against the current directory and removes "." and ".." parts.
    // Started in /srv/qc, "../plant" becomes /srv/plant, and without the option "." becomes
    // /srv/qc. Later code can thus use the path whatever happens to the current directory.
    inv.workdir =
        QDir::cleanPath(QDir::current().absoluteFilePath(inv.workdir.isEmpty() ? "." : inv.workdir));
    // Just the first word is dropped, however many words choose the command: "panel collect day"
    // leaves "collect" and "day", so a command chosen by two words finds the second at the front
    // of its arguments. An empty line gives an empty list.
    inv.args = rest.mid(1);

    const Command* command = chosenCommand(set.commands, rest);
    if (!command) {
        // value(0) yields an empty string when the line holds no words, where an index would be
        // out of range.
        printError(QStringLiteral("unknown command \"%1\" (see tovrel --help)").arg(rest.value(0)));
        return 2;
    }
    // Reports a failure once the command is known and passes the status through, so that each
    // handler can return it directly. The text is read as UTF-8 because the messages were encoded
    // that way by toStdString.
    const auto fail = [&](const char* what, int status) {
        printError(QString::fromUtf8(what));
        // The window comes in addition to stderr. An unset showStartFailure is skipped, since
        // calling an empty std::function throws.
        if (command->opensWindow && set.showStartFailure)
            set.showStartFailure(argc, argv, QString::fromUtf8(what));
        return status;
    };
    // The handlers run from special to general. UsageError is a std::runtime_error, so with the
    // std::exception handler first a wrong argument would end with status 1 instead of 2.
    try {
        // A refused setting ends every command the same way, before anything is opened.
        inv.settings = openSettings(inv.workdir);
        // A command may also report failure by its return value, which becomes the exit status
        // without any message from here.
        return command->run(argc, argv, inv);
    } catch (const UsageError& e) {
        return fail(e.what(), 2);
    } catch (const RunOpenError& e) {
        return fail(e.what(), e.exitStatus());
    } catch (const std::exception& e) {
        return fail(e.what(), 1);
    }
}

} // namespace tovrel
