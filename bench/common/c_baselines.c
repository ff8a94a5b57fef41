/*
 * Reads capture files, keeps their batch lines in one buffer and turns it into a text file, a
 * table with a record per line, a table with a record per mix code and a text report. c_totals_job
 * runs the whole path, and the field arrays drive it: headers, record widths, cutting and number
 * formats come from them. The kept lines are written out first, then counted for the table header,
 * then cut into fields while the sums build up. Outputs go through write_whole, and the first that
 * fails ends the job with -1, leaving those already renamed in place.
 */
#define _GNU_SOURCE /* renameat2 */
#include "c_baselines.h"

#include <fcntl.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* A field of a table file: name, 'C' or 'N', width, decimals. */
struct c_field {
    const char* name;
    char type;
    int width, decimals;
};

/* The fields follow the columns of a kept line without gaps, so their order and widths decide
   where a value is cut. The widths add up to 161, a record of 162 bytes with its flag byte. Moving
   an entry also shifts the indexes in summed, the way back to SNO and the values[6] in
   c_totals_job. */
static const struct c_field batch_fields[] = {
    {"DATEMARK", 'C', 8, 0}, {"TIME", 'C', 6, 0}, {"BNO", 'N', 5, 0},  {"SNO", 'C', 5, 0},
    {"TYPE", 'C', 12, 0},    {"CNO", 'C', 5, 0},  {"M3", 'N', 5, 2},   {"PG1", 'N', 5, 1},
    {"PG2", 'N', 5, 1},      {"PS1", 'N', 5, 1},  {"PS2", 'N', 5, 1},  {"SL", 'N', 5, 1},
    {"G1S1", 'N', 5, 1},     {"G2S2", 'N', 5, 1}, {"S1G1", 'N', 5, 1}, {"S2G2", 'N', 5, 1},
    {"G1", 'N', 5, 0},       {"G2", 'N', 5, 0},   {"S1", 'N', 5, 0},   {"S2", 'N', 5, 0},
    {"C1", 'N', 5, 0},       {"C2", 'N', 5, 0},   {"C3", 'N', 6, 1},   {"W1", 'N', 5, 1},
    {"W2", 'N', 5, 1},       {"AD1", 'N', 6, 2},  {"AD2", 'N', 6, 2},  {"AD3", 'N', 6, 2},
    {"AD4", 'N', 6, 2}};
enum { batch_field_count = sizeof batch_fields / sizeof batch_fields[0] };

/* After SNO and TYPE the fields are all 12 wide, and c_totals_job steps by that 12 when it writes
   the sums. */
static const struct c_field mix_fields[] = {
    {"SNO", 'C', 5, 0}, {"TYPE", 'C', 12, 0}, {"M3", 'N', 12, 2},  {"G1", 'N', 12, 0}, {"G2", 'N', 12, 0},
    {"S1", 'N', 12, 0}, {"S2", 'N', 12, 0},   {"C1", 'N', 12, 0},  {"C2", 'N', 12, 0}, {"C3", 'N', 12, 1},
    {"W1", 'N', 12, 1}, {"W2", 'N', 12, 1},   {"AD1", 'N', 12, 2}, {"AD2", 'N', 12, 2}};
enum { mix_field_count = sizeof mix_fields / sizeof mix_fields[0] };

/* The batch fields summed per mix, in the mix table's order after SNO and TYPE. */
static const int summed[12] = {6, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};

static int record_width(const struct c_field* fields, int n) {
    /* The 1 is the flag byte in front of a record, where a blank means that the record is not
       deleted. */
    int width = 1;
    for (int i = 0; i < n; ++i)
        width += fields[i].width;
    return width;
}

/* The header of a table file of `records` records. */
static size_t dbf_header(unsigned char* out, const struct c_field* fields, int n, unsigned records) {
    const time_t now = time(NULL);
    const struct tm* t = localtime(&now);
    const unsigned header = 32u + 32u * (unsigned)n + 1u, width = (unsigned)record_width(fields, n);
    /* Zeroing first leaves the unused bytes zero and ends a name shorter than its 11 bytes, since
       only its letters are copied below. */
    memset(out, 0, header);
    /* tm_year counts from 1900, so 2024 arrives as 124 and is stored as 24. */
    out[0] = 0x03, out[1] = (unsigned char)(t->tm_year % 100), out[2] = (unsigned char)(t->tm_mon + 1);
    out[3] = (unsigned char)t->tm_mday;
    for (int i = 0; i < 4; ++i)
        out[4 + i] = (unsigned char)(records >> (8 * i));
    /* Low byte first, as for the record count: 29 fields give a header of 961 bytes, stored as
       0xc1 0x03. */
    out[8] = (unsigned char)header, out[9] = (unsigned char)(header >> 8);
    out[10] = (unsigned char)width, out[11] = (unsigned char)(width >> 8);
    for (int f = 0; f < n; ++f) {
        unsigned char* d = out + 32 + 32 * f;
        memcpy(d, fields[f].name, strlen(fields[f].name));
        d[11] = (unsigned char)fields[f].type, d[16] = (unsigned char)fields[f].width;
        d[17] = (unsigned char)fields[f].decimals;
    }
    /* This byte ends the list of fields; it is the + 1 in the header's size. */
    out[header - 1] = 0x0d;
    return header;
}

/* A number right-aligned in its field. */
static void put_number(char* out, const struct c_field* f, double value) {
    char text[64];
    const int n = snprintf(text, sizeof text, "%*.*f", f->width, f->decimals, value);
    /* The format pads to the width, so only a longer text needs the stars: 1234.5 in M3 (width 5,
       2 decimals) prints as 1234.50 and becomes *****. */
    if (n > f->width)
        memset(out, '*', (size_t)f->width);
    else
        memcpy(out, text, (size_t)f->width);
}

/* Digits build one whole number while scale follows the places after the point: 12.50 gives 1250
   and a scale of 100, so 12.5. Before a point sets it to 1, scale stays 0 however often it is
   multiplied. Other characters are passed over, so an empty or blank slice gives 0. */
double c_plain_number(const char* text, size_t n) {
    double value = 0, scale = 0;
    int negative = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            value = value * 10 + (c - '0'), scale *= 10;
        else if (c == '.')
            scale = 1;
        else if (c == '-')
            negative = 1;
    }
    if (scale > 1) value /= scale;
    return negative ? -value : value;
}

/* A slice that already stands as the field writes it (unsigned digits with the field's
 * decimals, or a whole number lacking only its zero decimals) copied right-aligned; 0 when
 * it must be formatted. */
static int copied_as_written(char* out, const struct c_field* f, const char* slice, size_t n) {
    size_t start = 0, end = n;
    while (start < end && slice[start] == ' ')
        ++start;
    while (end > start && slice[end - 1] == ' ')
        --end;
    const size_t length = end - start, width = (size_t)f->width, decimals = (size_t)f->decimals;
    if (length == 0) return 0;
    size_t point = length;
    for (size_t i = 0; i < length; ++i) {
        const char c = slice[start + i];
        if (c == '.' && point == length)
            point = i;
        else if (c < '0' || c > '9')
            return 0;
    }
    /* Forms such as .5, 05 and 007.1 differ from what put_number would print, so they are left to
       it; 0 and 0.5 pass. */
    if (point == 0 || (point > 1 && slice[start] == '0')) return 0;
    /* A whole number needs room for its point and zeros too. With width 5 and 2 decimals, 12 takes
       5 places and becomes 12.00, while 123 would take 6 and is refused, as is 1.5 with its single
       decimal. */
    const size_t written = point == length ? (decimals ? length + 1 + decimals : length) : length;
    if (written > width || (point < length && length - point - 1 != decimals)) return 0;
    memset(out, ' ', width - written);
    memcpy(out + width - written, slice + start, length);
    if (point == length && decimals) {
        out[width - decimals - 1] = '.';
        memset(out + width - decimals, '0', decimals);
    }
    return 1;
}

/* Writes `bytes` to `path` through a new file renamed over the old one, flushed to disk
 * first when `durable`; 0 when it worked. */
static int write_whole(const char* folder, const char* name, const char* bytes, size_t size, int durable) {
    char path[4096], temp[4096];
    snprintf(path, sizeof path, "%s/%s", folder, name);
    /* The new file sits in the same folder because a rename cannot cross file systems. */
    snprintf(temp, sizeof temp, "%s/.%s.new", folder, name);
    const int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return -1;
    size_t done = 0;
    while (done < size) {
        /* write may take fewer bytes than asked, so the loop goes on from what is done. */
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n <= 0) {
            close(fd);
            return -1;
        }
        done += (size_t)n;
    }
    /* The data must be on disk before the rename, or a crash could leave the name on an incomplete
       file. close can report a late write error, so its result counts too. The exchange below
       needs an old file; without one it fails and the plain rename does the work. */
    if ((durable && fsync(fd) != 0) || close(fd) != 0) return -1;
    /* A file that need not reach the disk is swapped with the old one (as the product's
     * scratch files are): renaming over an old file makes ext4 write the new one at once. */
    if (!durable && renameat2(AT_FDCWD, temp, AT_FDCWD, path, RENAME_EXCHANGE) == 0)
        unlink(temp);
    else if (rename(temp, path) != 0)
        return -1;
    /* The rename changes the folder, so the folder is flushed as well to make the new name outlast
       a crash. */
    if (durable) {
        const int dir = open(folder, O_RDONLY | O_DIRECTORY);
        if (dir < 0 || fsync(dir) != 0) return -1;
        close(dir);
    }
    return 0;
}

/* Neither text ends in a zero, so both are copied and compared by length and printed with a
   precision. v follows the order of summed. */
struct mix_sums {
    char sno[5], type[12];
    double v[12];
};

double c_totals_job(const char* const* paths, size_t count, const char* folder) {
    /* TOTAL.TXT: columns 1-163 of every batch line. */
    size_t kept_size = 0, kept_room = 1 << 20;
    char* kept = malloc(kept_room);
    for (size_t f = 0; f < count; ++f) {
        FILE* file = fopen(paths[f], "rb");
        /* A file that cannot be opened adds nothing and the job goes on; -1 stands for failed
           writes. */
        if (!file) continue;
        fseek(file, 0, SEEK_END);
        const long size = ftell(file);
        fseek(file, 0, SEEK_SET);
        char* bytes = malloc((size_t)size + 1);
        const size_t got = fread(bytes, 1, (size_t)size, file);
        fclose(file);
        char line[256];
        size_t length = 0;
        for (size_t i = 0; i < got; ++i) {
            const char c = bytes[i];
            /* With carriage returns dropped here, the one added to a kept line is the only one in
               it, which the search for a line's end in the table pass relies on. */
            if (c == '\r') continue;
            if (c != '\n') {
                /* Characters past 255 are dropped, which leaves room for the zero that strstr
                   needs. */
                if (length < 255) line[length++] = c;
                continue;
            }
            line[length] = 0;
            if (memchr(line, ':', length) && !strstr(line, "Print date")) {
                const size_t piece = length < 163 ? length : 163;
                /* The colon may stand past column 163, so the piece to keep can itself be blank
                   and is then left out. */
                size_t blank = 0;
                while (blank < piece && (line[blank] == ' ' || line[blank] == '\t'))
                    ++blank;
                if (blank < piece) {
                    /* One doubling is enough: a piece adds at most 165 bytes and the buffer starts
                       at 1 MiB. */
                    if (kept_size + piece + 2 > kept_room) kept = realloc(kept, kept_room *= 2);
                    memcpy(kept + kept_size, line, piece);
                    kept_size += piece;
                    kept[kept_size++] = '\r', kept[kept_size++] = '\n';
                }
            }
            length = 0;
        }
        free(bytes);
    }
    if (write_whole(folder, "TOTAL.TXT", kept, kept_size, 0) != 0) return -1;

    /* typeTOT.DBF: a record a kept line, and the sums per mix code. */
    const int width = record_width(batch_fields, batch_field_count);
    unsigned records = 0;
    /* A kept line holds exactly one '\n', so this is the record count, which the header needs
       before any record is built. */
    for (size_t i = 0; i < kept_size; ++i)
        records += kept[i] == '\n';
    const size_t header = 32 + 32 * batch_field_count + 1;
    char* table = malloc(header + (size_t)records * (size_t)width + 1);
    dbf_header((unsigned char*)table, batch_fields, batch_field_count, records);
    char* out = table + header;
    /* Slots fill in order of first appearance, which is also the order of both mix outputs.
       Batches of codes beyond the first 1000 still reach the table and the returned total, but not
       the sums. */
    struct mix_sums mixes[1000];
    size_t mix_count = 0;
    double total = 0;
    for (const char* at = kept; at < kept + kept_size;) {
        const char* end = memchr(at, '\r', (size_t)(kept + kept_size - at));
        const size_t length = (size_t)(end - at);
        /* Only number fields are filled in; the indexes in summed and the 6 used for the total all
           name number fields. */
        double values[batch_field_count];
        *out++ = ' ';
        size_t column = 0;
        for (int f = 0; f < batch_field_count; ++f) {
            const struct c_field* field = &batch_fields[f];
            const size_t w = (size_t)field->width;
            char slice[16];
            /* What the line has left for this field: a line of 152 characters gives AD3, which
               starts at 149, 3 characters and AD4, at 155, none. */
            size_t n = column < length ? (length - column < w ? length - column : w) : 0;
            memcpy(slice, at + column, n);
            slice[n] = 0;
            if (field->type == 'C') {
                memset(out, ' ', w);
                memcpy(out, slice, n);
            } else {
                /* A column the line does not reach stays empty. */
                values[f] = c_plain_number(slice, n);
                /* An empty slice passes this test too, and its value is already 0, so it adds
                   nothing to the sums. */
                if (strspn(slice, " ") == n)
                    memset(out, ' ', w);
                else if (!copied_as_written(out, field, slice, n))
                    put_number(out, field, values[f]);
            }
            out += w, column += w;
        }
        /* out already stands behind the record. Back by one record and over the flag byte,
           DATEMARK, TIME and BNO lies SNO, blank-padded to 5, with TYPE right after it. */
        const char* sno = out - width + 1 + 8 + 6 + 5;
        size_t k = 0;
        while (k < mix_count && memcmp(mixes[k].sno, sno, 5) != 0)
            ++k;
        if (k == mix_count && mix_count < 1000) {
            memset(&mixes[k], 0, sizeof mixes[k]);
            memcpy(mixes[k].sno, sno, 5), memcpy(mixes[k].type, sno + 5, 12);
            ++mix_count;
        }
        if (k < mix_count)
            for (int v = 0; v < 12; ++v)
                mixes[k].v[v] += values[summed[v]];
        total += values[6];
        at = end + 2;
    }
    *out++ = 0x1a;
    free(kept);
    const int table_failed = write_whole(folder, "typeTOT.DBF", table, (size_t)(out - table), 1);
    free(table);
    if (table_failed) return -1;

    /* typeTOT1.DBF and RETOT.TXT: a record and a line a mix. */
    unsigned char mix_table[32 + 32 * mix_field_count + 1 + 1000 * 170 + 1];
    /* A mix record takes 162 bytes (the flag, 5, 12 and twelve times 12), within the 170 reserved
       for each mix above. */
    const size_t mix_header = dbf_header(mix_table, mix_fields, mix_field_count, (unsigned)mix_count);
    char* m = (char*)mix_table + mix_header;
    /* A report line takes 141 bytes while its numbers fit their widths, which leaves 59 of the 200
       for wider ones. */
    char report[1000 * 200];
    size_t report_size = 0;
    for (size_t k = 0; k < mix_count; ++k) {
        *m++ = ' ';
        memcpy(m, mixes[k].sno, 5), memcpy(m + 5, mixes[k].type, 12);
        m += 17;
        for (int v = 0; v < 12; ++v, m += 12)
            put_number(m, &mix_fields[2 + v], mixes[k].v[v]);
        report_size +=
            (size_t)snprintf(report + report_size, sizeof report - report_size,
                             "%.5s %.12s %10.2f %9.0f %9.0f %9.0f %9.0f %9.0f %9.0f %9.1f %9.1f %9.1f "
                             "%9.2f %9.2f\r\n",
                             mixes[k].sno, mixes[k].type, mixes[k].v[0], mixes[k].v[1], mixes[k].v[2],
                             mixes[k].v[3], mixes[k].v[4], mixes[k].v[5], mixes[k].v[6], mixes[k].v[7],
                             mixes[k].v[8], mixes[k].v[9], mixes[k].v[10], mixes[k].v[11]);
    }
    *m++ = 0x1a;
    if (write_whole(folder, "typeTOT1.DBF", (const char*)mix_table, (size_t)(m - (char*)mix_table), 1) != 0 ||
        write_whole(folder, "RETOT.TXT", report, report_size, 0) != 0)
        return -1;
    return total;
}
