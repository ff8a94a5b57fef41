/*
 * Formats a batch listing into a paged file and, separately, sums figures cut from captured
 * listing text by column position. For writing, each batch is formatted into a buffer through a
 * moving end pointer, passed to line(), which does the paging, and added to running sums. The last
 * batch of a truck brings out a three-line block and clears the truck's sums, while the day's sums
 * run on to the end. For reading, each file is loaded whole, split into lines, filtered and added
 * up by code.
 */
#include "c_baselines.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char* put(char* out, const char* format, double value) {
    return out + sprintf(out, format, value);
}

static char* error_field(char* out, double listed, double set) {
    if (set == 0) return out + sprintf(out, "     ");
    /* Rounds the difference to a whole percent of the set value: listed 97 against 100 gives
       floor(3.5) = 3 and prints "   -3". From 10 percent up a star replaces the digit, so the
       field stays five characters wide. */
    double percent = floor(fabs(listed - set) * 100 / set + 0.5);
    return out + sprintf(out, "   %c%c", listed >= set ? ' ' : '-',
                         percent >= 10 ? '*' : (char)('0' + (int)percent));
}

struct sums {
    double m3, g1, g2, s1, s2, c1, c2, c3, w1, w2, ad1, ad2, ad3, ad4;
};

static void add(struct sums* s, const struct c_batch* b) {
    s->m3 += b->m3, s->g1 += b->g1, s->g2 += b->g2, s->s1 += b->s1, s->s2 += b->s2, s->c1 += b->c1;
    s->c2 += b->c2, s->c3 += b->c3, s->w1 += b->w1, s->w2 += b->w2, s->ad1 += b->ad1, s->ad2 += b->ad2;
    s->ad3 += b->ad3, s->ad4 += b->ad4;
}

static char* sum_fields(char* p, const struct sums* s) {
    p += sprintf(p, "%5.0f%5.0f%5.0f%5.0f%5.0f", s->g1, s->g2, 0.0, s->s1, s->s2);
    p += sprintf(p, " %5.2f %5.2f %5.2f %5.2f", s->ad1, s->ad2, s->ad3, s->ad4);
    return p + sprintf(p, "%6.1f%6.1f%6.1f%6.1f%6.1f%6.1f", s->w1, s->w2, 0.0, s->c1, s->c2, s->c3);
}

struct pages {
    FILE* file;
    int kan, count, page;
};

static void line(struct pages* pg, const char* text, size_t length, int counted) {
    char heading[1200];
    /* The check comes before the write, so a line counted as 2 can take count one past kan. The
       heading counts as 6: with kan 60, 54 single lines follow it. */
    if (pg->count >= pg->kan) {
        fputs("\f\r\n", pg->file);
        pg->count = 0;
    }
    if (pg->count == 0) {
        /* The literal is split after \x1b because F is a hex digit and would be read as part of
           the escape. */
        int n = snprintf(
            heading, sizeof heading,
            "%65s\x1b"
            "F\x1bW1LIST \x1bW0\r\n%65s==============================\rDATE : 2024-03-05%130sPAGE :%4d\n",
            "", "", "", pg->page);
        fwrite(heading, 1, (size_t)n, pg->file);
        for (int i = 0; i < 3; ++i) {
            char rule[170];
            memset(rule, '-', 160);
            memcpy(rule + 160, "\r\n", 2);
            fwrite(rule, 1, 162, pg->file);
        }
        pg->count += 6;
        pg->page += 1;
    }
    fwrite(text, 1, length, pg->file);
    pg->count += counted;
}

long c_write_listing(const struct c_batch* batches, size_t count, int kan, const char* path) {
    /* Binary mode keeps the \r and \n bytes as written, so that ftell gives the size in bytes. */
    FILE* file = fopen(path, "wb");
    if (!file) return -1;
    struct pages pg = {file, kan, 0, 1};
    struct sums listed = {0}, set = {0}, day = {0};
    char text[600];
    for (size_t i = 0; i < count; ++i) {
        const struct c_batch* b = &batches[i];
        char* p = text;
        p += sprintf(p, "%4d %-8s %04d  %s    %s", b->bno, b->time, b->sno, b->type, b->cno);
        p = put(p, " %4.2f", b->m3);
        p += sprintf(p, " %4.0f %4.0f %4.0f %4.0f %4.0f", b->g1, b->g2, 0.0, b->s1, b->s2);
        p += sprintf(p, " %5.2f %5.2f %5.2f %5.2f", b->ad1, b->ad2, b->ad3, b->ad4);
        p += sprintf(p, "%6.1f%6.1f%6.1f%6.1f%6.1f%6.1f", b->w1, b->w2, 0.0, b->c1, b->c2, b->c3);
        p += sprintf(p, " %4.1f %4.1f %4.1f %4.1f %4.1f %4.1f %4.1f %4.1f %4.1f %4.1f\r", b->mg1, b->mg2, 0.0,
                     b->ms1, b->ms2, b->tg1, b->tg2, 0.0, b->rs1, b->rs2);
        line(&pg, text, (size_t)(p - text), 1);
        /* Listed and set take the same batch, so an ERR field shows 0, or blanks where the sum is
           0. */
        add(&listed, b), add(&set, b), add(&day, b);
        /* A truck ends where the next batch is marked as first of its truck or no batch is left;
           testing i + 1 == count first keeps the look-ahead inside the array. */
        if (i + 1 == count || batches[i + 1].first_of_truck) {
            /* 18 blanks, TOTAL and 15 blanks make 38 columns and m3 four more; SET and ERR also
               reach 42, so the sums line up while m3 prints in four characters. */
            p = text + sprintf(text, "%18sTOTAL%15s%4.2f", "", "", listed.m3);
            p = sum_fields(p, &listed);
            *p++ = '\n';
            line(&pg, text, (size_t)(p - text), 1);
            p = text + sprintf(text, "%38sSET ", "");
            p = sum_fields(p, &set);
            *p++ = '\n';
            line(&pg, text, (size_t)(p - text), 1);
            p = text + sprintf(text, "%38sERR ", "");
            p = error_field(p, listed.g1, set.g1), p = error_field(p, listed.g2, set.g2),
            p += sprintf(p, "     ");
            p = error_field(p, listed.s1, set.s1), p = error_field(p, listed.s2, set.s2);
            /* A blank and a five-character field fill the six columns that sum_fields gives each
               of these values. The seven blanks after the loop pass its 0.0 column and the blank
               before c1. */
            const double pairs[6][2] = {{listed.ad1, set.ad1}, {listed.ad2, set.ad2}, {listed.ad3, set.ad3},
                                        {listed.ad4, set.ad4}, {listed.w1, set.w1},   {listed.w2, set.w2}};
            for (int k = 0; k < 6; ++k)
                *p++ = ' ', p = error_field(p, pairs[k][0], pairs[k][1]);
            p += sprintf(p, "       "), p = error_field(p, listed.c1, set.c1);
            *p++ = ' ', p = error_field(p, listed.c2, set.c2), *p++ = ' ',
            p = error_field(p, listed.c3, set.c3);
            *p++ = '\r', *p++ = '\r';
            line(&pg, text, (size_t)(p - text), 2);
            memset(&listed, 0, sizeof listed), memset(&set, 0, sizeof set);
        }
    }
    fprintf(file,
            "       TOTAL         %7.2f %7.0f %7.0f %7.0f %7.0f %7.0f %7.2f %7.1f %7.2f "
            "%7.1f%8.1f%8.1f%8.1f%8.1f%8.1f%8.1f\n\r\f",
            day.m3, day.g1, day.g2, 0.0, day.s1, day.s2, day.ad1, day.ad2, day.ad3, day.ad4, day.w1, day.w2,
            0.0, day.c1, day.c2, day.c3);
    const long size = ftell(file);
    fclose(file);
    return size;
}

/* The number in columns from–to (1-based) of a line of `length` bytes. */
static double field(const char* line, size_t length, size_t from, size_t to) {
    /* Columns past the end of the line are cut off: 42–46 of a 44-byte line copies three bytes
       from offset 41. A span may cover at most 15 columns, to leave room for the terminator;
       blanks read as 0. */
    char text[16];
    if (from > length) return 0;
    if (to > length) to = length;
    size_t n = to - from + 1;
    memcpy(text, line + from - 1, n);
    text[n] = 0;
    return strtod(text, NULL);
}

struct code_sums {
    int code;
    double v[12];
};

double c_totals_by_mix(const char* const* paths, size_t count) {
    static const size_t columns[12][2] = {{42, 46},   {92, 96},   {97, 101},  {102, 106},
                                          {107, 111}, {112, 116}, {117, 121}, {122, 127},
                                          {128, 132}, {133, 137}, {138, 143}, {144, 149}};
    struct code_sums codes[1000];
    size_t code_count = 0;
    double total = 0;
    for (size_t f = 0; f < count; ++f) {
        FILE* file = fopen(paths[f], "rb");
        if (!file) continue;
        fseek(file, 0, SEEK_END);
        long size = ftell(file);
        fseek(file, 0, SEEK_SET);
        char* bytes = malloc((size_t)size + 1);
        size_t got = fread(bytes, 1, (size_t)size, file);
        fclose(file);
        char line[256];
        size_t length = 0;
        for (size_t i = 0; i < got; ++i) {
            const char c = bytes[i];
            if (c == '\r') continue;
            if (c != '\n') {
                if (length < 255) line[length++] = c;
                continue;
            }
            /* Only a newline leads here, so text after a file's last newline is not counted. */
            line[length] = 0;
            if (memchr(line, ':', length) && !strstr(line, "Print date")) {
                const int code = (int)field(line, length, 20, 24);
                size_t k = 0;
                while (k < code_count && codes[k].code != code)
                    ++k;
                /* After 1000 different codes a new one gets no entry: k then equals code_count and
                   the loop below is skipped, but its m3 still goes into the total. */
                if (k == code_count && code_count < 1000) codes[code_count++] = (struct code_sums){code, {0}};
                for (int c2 = 0; c2 < 12 && k < code_count; ++c2)
                    codes[k].v[c2] += field(line, length, columns[c2][0], columns[c2][1]);
                total += field(line, length, 42, 46);
            }
            length = 0;
        }
        free(bytes);
    }
    return total;
}
