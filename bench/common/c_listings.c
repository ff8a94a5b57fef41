/*
 * Writes two paged batch listings for a printer, one from recorded batches and one whose amounts
 * are computed from mix designs with a seeded random source. Both run the same path: start opens a
 * temporary file, batch_line prints a batch through line, which breaks pages, block_after decides
 * when a truck's sums are printed and cleared, day_summary closes the listing and finish renames
 * the file. Amounts travel as struct sums, added up per truck and per day. Numbers are rounded by
 * round_half_away before printing, so the listing does not depend on how printf treats halves.
 */
#include "c_listings.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The plant's rounding: halves away from zero on the value's shortest decimal digits (2.675
 * to two places is 2.68). Where the scaled value is far from a half its nearest integer
 * decides; otherwise the shortest digits (15 to 17 significant ones) are rounded as text. */
static double round_half_away(double value, int decimals) {
    static const double powers[] = {1, 10, 100, 1000, 10000};
    const double magnitude = fabs(value) * powers[decimals];
    /* Below 2^43 neighbouring doubles are at most 2^-10 apart, so the scaling error stays well
       under the 0.01 that separates a near half from a clear case. */
    if (magnitude < 0x1p43) {
        const double whole = floor(magnitude), fraction = magnitude - whole;
        if (fabs(fraction - 0.5) >= 0.01) {
            const double digits = whole + (fraction > 0.5 ? 1 : 0);
            /* A plain 0 keeps a small negative value from printing as -0. */
            if (digits == 0) return 0;
            return (value < 0 ? -digits : digits) / powers[decimals];
        }
    }
    char text[40];
    /* Seventeen significant digits bring any finite double back, so the loop ends on a text that
       reads as the same value; 2.675 already does at 15. */
    for (int precision = 15; precision <= 17; ++precision) {
        snprintf(text, sizeof text, "%.*e", precision - 1, fabs(value));
        if (strtod(text, NULL) == fabs(value)) break;
    }
    /* "d.ddde±x": the digits, and how many of them stand before the point. */
    char digits[24];
    size_t n = 0;
    const char* at = text;
    for (; *at != 'e'; ++at)
        if (*at != '.') digits[n++] = *at;
    /* kept is the number of digits that stay. For 2.675 to two places the digits are 2675 and
       zeros, point is 1 and kept is 3: 267 stays, the 5 behind it rounds it up to 268, and 268e-2
       is read back as 2.68. */
    const int point = atoi(at + 1) + 1, kept = point + decimals;
    /* With no digit kept the first one decides: 0.496 to a whole number gives 0, while 0.5 goes on
       and becomes 1. */
    if (kept < 0 || (kept == 0 && digits[0] < '5')) return 0;
    /* No digit lies behind the last kept place, so there is nothing to round, and digits[kept]
       below would lie past the digits filled in. */
    if (kept >= (int)n) return value;
    char rounded[40];
    int length = 0;
    /* The leading 0 takes the carry and stops the loop over nines: 9.995 to two places goes from
       0999 to 1000, which is 10. */
    rounded[length++] = '0';
    memcpy(rounded + length, digits, (size_t)kept), length += kept;
    if (digits[kept] >= '5') {
        int i = length - 1;
        while (rounded[i] == '9')
            rounded[i--] = '0';
        ++rounded[i];
    }
    length += snprintf(rounded + length, sizeof rounded - (size_t)length, "e%d", -decimals);
    const double result = strtod(rounded, NULL);
    return result == 0 ? 0 : (value < 0 ? -result : result);
}

/* A number field of `width`: the value rounded as the plant rounds, then printed with
 * fewer decimals where it does not fit, "*" all over where no form fits. */
static char* put(char* out, int width, int decimals, double value) {
    /* Each try rounds the value itself, not an already rounded figure. In a field of 4 with 2
       decimals, 12.5 first gives 12.50, too long, then 12.5, which fits. The result is exactly
       width characters without a closing zero, so callers go on from the returned pointer. */
    for (int places = decimals; places >= 0; --places) {
        char text[64];
        const int n = snprintf(text, sizeof text, "%*.*f", width, places, round_half_away(value, places));
        if (n <= width) {
            memcpy(out, text, (size_t)n);
            return out + n;
        }
    }
    memset(out, '*', (size_t)width);
    return out + width;
}

/* Fields of the same form, each after a blank when `spaced`. */
static char* put_all(char* out, int spaced, int width, int decimals, const double* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (spaced) *out++ = ' ';
        out = put(out, width, decimals, values[i]);
    }
    return out;
}

/* Indents are cut from this string with a precision such as %.65s, so it must stay at least as
   long as the widest one used, the 130 in the page heading. */
#define BLANKS                                                                                               \
    "                                                                                "                       \
    "                                                                                "
#define RULE                                                                                                 \
    "--------------------------------------------------------------------------------"                       \
    "--------------------------------------------------------------------------------"
/* The string is split after \x1b because F is a hexadecimal digit: written together, the escape
   would take it in and no longer be the single byte 0x1b. W is no such digit and needs no split. */
#define EMPHASIS_OFF_WIDE                                                                                    \
    "\x1b"                                                                                                   \
    "F"                                                                                                      \
    "\x1bW1"
#define WIDE_OFF "\x1bW0"
/* "출력일 : ", "설정", "오차" and the column heads, code page 949. */
#define OUTPUT_DATE "\xc3\xe2\xb7\xc2\xc0\xcf : "
#define SET_LABEL "\xbc\xb3\xc1\xa4"
#define ERROR_LABEL "\xbf\xc0\xc2\xf7"
#define COLUMNS                                                                                              \
    "  NO     TIME \xc4\xda\xb5\xe5     \xb1\xd4\xb0\xdd      \xc2\xf7\xb7\xae   M3   G1   G2   G3   S1   "  \
    "S2"                                                                                                     \
    "   AD1   AD2   AD3   AD4    W1    W2    W3    C1    C2    C3 M.G1 M.G2 M.G3 M.S1 M.S2 T.G1 T.G2"        \
    " T.G3 R.S1 R.S2"
/* "생산자료 리스트 ", "생산자료 리스트 (배합설계 산출값) ", "생산일보 리스트 ". */
static const char weighed_title[] = "\xbb\xfd\xbb\xea\xc0\xda\xb7\xe1 \xb8\xae\xbd\xba\xc6\xae ";
static const char design_title[] = "\xbb\xfd\xbb\xea\xc0\xda\xb7\xe1 \xb8\xae\xbd\xba\xc6\xae (\xb9\xe8\xc7"
                                   "\xd5\xbc\xb3\xb0\xe8 \xbb\xea\xc3\xe2\xb0\xaa) ";
static const char summary_title[] = "\xbb\xfd\xbb\xea\xc0\xcf\xba\xb8 \xb8\xae\xbd\xba\xc6\xae ";

/* amounts_of, sup_batch and sup_set_sums fill this struct by position, so a field moved or
   inserted here must be moved there as well, and a new one also needs its place in add. */
struct sums {
    double m3, g1, g2, g3, s1, s2, c1, c2, c3, w1, w2, ad1, ad2, ad3, ad4;
};

static void add(struct sums* s, const struct sums* a) {
    s->m3 += a->m3, s->g1 += a->g1, s->g2 += a->g2, s->g3 += a->g3, s->s1 += a->s1, s->s2 += a->s2;
    s->c1 += a->c1, s->c2 += a->c2, s->c3 += a->c3, s->w1 += a->w1, s->w2 += a->w2;
    s->ad1 += a->ad1, s->ad2 += a->ad2, s->ad3 += a->ad3, s->ad4 += a->ad4;
}

struct pages {
    FILE* file;
    const struct c_listing_setup* setup;
    const char* title;
    /* count is the number of lines used on the current page, 0 while its heading is still to come;
       page is the number the next heading prints. */
    int count, page;
};

/* A counted line: before it a form feed once the page is full, the heading on a new page. */
static void line(struct pages* pg, const char* text, size_t length, int counted) {
    /* The check comes before the line is printed, so a form feed appears only when more text
       follows. With a kan of 60 the heading takes 6 and 54 single lines fit. */
    if (pg->count >= pg->setup->kan) {
        fputs("\f\r\n", pg->file);
        pg->count = 0;
    }
    if (pg->count == 0) {
        fprintf(pg->file,
                "%.65s" EMPHASIS_OFF_WIDE "%s" WIDE_OFF
                "\r\n%.65s==============================\r" OUTPUT_DATE "%s%.130sPAGE :%4d\n" RULE
                "\r\n" COLUMNS "\r\n" RULE "\r\n",
                BLANKS, pg->title, BLANKS, pg->setup->date, BLANKS, pg->page);
        /* The heading counts as 6 lines whatever the title, so count is above 0 from here until
           the next form feed. */
        pg->count += 6;
        pg->page += 1;
    }
    fwrite(text, 1, length, pg->file);
    pg->count += counted;
}

/* Both listings print their batches here. They differ in the source of the number, the amounts and
   the readings, and in cno_right, which right-aligns the last text in 4 places. */
static void batch_line(struct pages* pg, const struct c_batch* r, int number, int cno_right,
                       const struct sums* a, const double readings[8]) {
    char text[400];
    char* p = text + sprintf(text, cno_right ? "%4d %-8s %04d  %s    %4s" : "%4d %-8s %04d  %s    %s", number,
                             r->time, r->sno, r->type, r->cno);
    p = put_all(p, 1, 4, 2, &a->m3, 1);
    const double whole[5] = {a->g1, a->g2, a->g3, a->s1, a->s2};
    p = put_all(p, 1, 4, 0, whole, 5);
    const double admixtures[4] = {a->ad1, a->ad2, a->ad3, a->ad4};
    p = put_all(p, 1, 5, 2, admixtures, 4);
    /* The 0 keeps the W3 column filled, for which struct sums has no field. */
    const double rest[6] = {a->w1, a->w2, 0, a->c1, a->c2, a->c3};
    p = put_all(p, 0, 6, 1, rest, 6);
    /* The eight readings spread over ten columns; M.G3 and T.G3 have none and show 0. */
    const double shown[10] = {readings[0], readings[1], 0, readings[2], readings[3],
                              readings[4], readings[5], 0, readings[6], readings[7]};
    p = put_all(p, 1, 4, 1, shown, 10);
    *p++ = '\r';
    line(pg, text, (size_t)(p - text), 1);
}

/* A width of 5 without a blank covers the same columns as the blank and 4 places of a batch line,
   so sums stay under their amounts and gain a digit. G3 is printed as 0 whatever s->g3 holds. */
static char* sum_fields(char* p, const struct sums* s) {
    const double whole[5] = {s->g1, s->g2, 0, s->s1, s->s2};
    p = put_all(p, 0, 5, 0, whole, 5);
    const double admixtures[4] = {s->ad1, s->ad2, s->ad3, s->ad4};
    p = put_all(p, 1, 5, 2, admixtures, 4);
    const double rest[6] = {s->w1, s->w2, 0, s->c1, s->c2, s->c3};
    return put_all(p, 0, 6, 1, rest, 6);
}

static void total_line(struct pages* pg, const struct sums* listed) {
    char text[300];
    /* 18 blanks, TOTAL and 15 blanks make 38 characters, so the m3 sum ends at column 42, where
       the first amount sum begins on this line and on the set line. */
    char* p = put(text + sprintf(text, "%.18sTOTAL%.15s", BLANKS, BLANKS), 4, 2, listed->m3);
    p = sum_fields(p, listed);
    *p++ = '\n';
    line(pg, text, (size_t)(p - text), 1);
}

/* Prints how far listed lies from set in whole percent, always in 5 characters: 103 against 100
   gives 3, 96 gives -4, and 10 percent or more gives a star, as there is room for one digit. A set
   of 0 leaves the field blank, which also avoids dividing by it. */
static char* error_field(char* out, double listed, double set, int blank_when_listed_zero) {
    if (set == 0 || (blank_when_listed_zero && listed == 0)) return out + sprintf(out, "     ");
    const double percent = round_half_away(fabs(listed - set) * 100 / set, 0);
    return out + sprintf(out, "   %c%c", listed >= set ? ' ' : '-',
                         percent >= 10 ? '*' : (char)('0' + (int)percent));
}

/* The set line and the error line below it share the columns of sum_fields. The label's 4 bytes
   after 38 blanks stand where the total line has its m3, so set->m3 is not printed. */
static void set_and_error_lines(struct pages* pg, const struct sums* listed, const struct sums* set) {
    char text[300];
    char* p = sum_fields(text + sprintf(text, "%.38s" SET_LABEL, BLANKS), set);
    *p++ = '\n';
    line(pg, text, (size_t)(p - text), 1);
    p = text + sprintf(text, "%.38s" ERROR_LABEL, BLANKS);
    /* For G1, G2 and S1 a listed sum of 0 leaves the error blank; the other fields show a star
       there when their set amount is above 0. */
    p = error_field(p, listed->g1, set->g1, 1), p = error_field(p, listed->g2, set->g2, 1);
    /* Five blanks hold the place of G3, which gets no error. */
    p += sprintf(p, "     ");
    p = error_field(p, listed->s1, set->s1, 1), p = error_field(p, listed->s2, set->s2, 0);
    const double pairs[6][2] = {{listed->ad1, set->ad1}, {listed->ad2, set->ad2}, {listed->ad3, set->ad3},
                                {listed->ad4, set->ad4}, {listed->w1, set->w1},   {listed->w2, set->w2}};
    /* The blank and the 5 characters of error_field make up the 6 places that these columns have
       in sum_fields. */
    for (int k = 0; k < 6; ++k)
        *p++ = ' ', p = error_field(p, pairs[k][0], pairs[k][1], 0);
    /* Seven blanks are the 6 places of W3 and the one in front of C1. */
    p += sprintf(p, "       "), p = error_field(p, listed->c1, set->c1, 0);
    *p++ = ' ', p = error_field(p, listed->c2, set->c2, 0);
    *p++ = ' ', p = error_field(p, listed->c3, set->c3, 0);
    *p++ = '\r', *p++ = '\r';
    /* Counted as 2 lines, so a page can run one over kan; the next call then starts a new page. */
    line(pg, text, (size_t)(p - text), 2);
}

/* Printed straight to the file and not through line, so it neither counts on a page nor brings a
   heading. It has wider fields of its own, and AD2 and AD4 show one decimal where AD1 and AD3 show
   two. */
static void day_summary(FILE* file, const char* date, const struct sums* d) {
    char text[400];
    char* p = put(text, 7, 2, d->m3);
    const double whole[5] = {d->g1, d->g2, 0, d->s1, d->s2};
    p = put_all(p, 1, 7, 0, whole, 5);
    p = put_all(p, 1, 7, 2, &d->ad1, 1), p = put_all(p, 1, 7, 1, &d->ad2, 1);
    p = put_all(p, 1, 7, 2, &d->ad3, 1), p = put_all(p, 1, 7, 1, &d->ad4, 1);
    const double rest[6] = {d->w1, d->w2, 0, d->c1, d->c2, d->c3};
    p = put_all(p, 0, 8, 1, rest, 6);
    *p = 0;
    /* text is printed with %s, which is why it had to be closed with a zero first; the put
       functions do not write one. */
    fprintf(
        file,
        "\r%.65s" EMPHASIS_OFF_WIDE "%s" WIDE_OFF "\n%.65s==============================\n" OUTPUT_DATE
        "%s\r\n" RULE "\r\n"
        "       TOTAL              M3      G1      G2      G3      S1      S2     AD1     AD2     AD3     AD4"
        "      W1      W2      W3      C1      C2      C3\n" RULE "\r\n       TOTAL  %.7s%s\n" RULE
        "\r\n\r\f",
        BLANKS, summary_title, BLANKS, date, BLANKS, text);
}

/* The listing's file opened new beside its place, after the month table was seen to hold
 * its record; `finish` renames it into place. */
static FILE* start(const struct c_listing_setup* setup, const char* path, char* temporary, size_t size) {
    FILE* monhab = fopen(setup->monhab, "rb");
    unsigned char header[32];
    /* Bytes 4 to 7 hold the record count, low byte first. The top byte is cast so that shifting it
       by 24 cannot run into the sign of an int. */
    const int has_record = monhab && fread(header, 1, 32, monhab) == 32 &&
                           (header[4] | header[5] << 8 | header[6] << 16 | (unsigned)header[7] << 24) > 0;
    if (monhab) fclose(monhab);
    if (!has_record) return NULL;
    snprintf(temporary, size, "%s.new", path);
    return fopen(temporary, "wb");
}

static long finish(FILE* file, const char* temporary, const char* path) {
    /* The size has to be asked for before fclose, which ends the stream. */
    const long size = ftell(file);
    if (fclose(file) != 0 || rename(temporary, path) != 0) return -1;
    return size;
}

/* g3 is set to 0 here and not taken from the record, so recorded listings show 0 in that column. */
static struct sums amounts_of(const struct c_batch* r) {
    const struct sums a = {r->m3, r->g1, r->g2, 0,      r->s1,  r->s2,  r->c1, r->c2,
                           r->c3, r->w1, r->w2, r->ad1, r->ad2, r->ad3, r->ad4};
    return a;
}

/* Whether the truck's block follows record i: after the last, and before an actual record
 * that starts a truck while the truck has listed m3. */
static int block_after(const struct c_batch* records, size_t count, size_t i, const struct sums* listed) {
    /* The first test also keeps records[i + 1] inside the array. Because of the m3 test, a truck
       start with nothing listed yet prints no block, and the set amounts gathered so far carry on
       into the next one. */
    return i + 1 == count || (records[i + 1].actual && records[i + 1].first_of_truck && listed->m3 != 0);
}

/* Lists recorded batches and returns the file's size in bytes, or -1 when it could not be started
   or finished. With a count of 0 the file holds only the day summary, with zero sums. */
long c_write_sil(const struct c_batch* records, size_t count, const struct c_listing_setup* setup,
                 const char* path) {
    char temporary[4096];
    FILE* file = start(setup, path, temporary, sizeof temporary);
    if (!file) return -1;
    struct pages pg = {file, setup, weighed_title, 0, 1};
    /* listed and set belong to the current truck and are cleared after its block; day runs through
       the whole listing. */
    struct sums listed = {0}, set = {0}, day = {0};
    for (size_t i = 0; i < count; ++i) {
        const struct c_batch* r = &records[i];
        const struct sums a = amounts_of(r);
        /* A record that is not actual prints no line; it only adds to the set amounts that the
           truck's listed sums are compared with. */
        if (!r->actual) {
            add(&set, &a);
        } else {
            const double readings[8] = {r->mg1, r->mg2, r->ms1, r->ms2, r->tg1, r->tg2, r->rs1, r->rs2};
            batch_line(&pg, r, r->bno, 0, &a, readings);
            add(&listed, &a), add(&day, &a);
        }
        if (block_after(records, count, i, &listed)) {
            total_line(&pg, &listed);
            set_and_error_lines(&pg, &listed, &set);
            memset(&listed, 0, sizeof listed), memset(&set, 0, sizeof set);
        }
    }
    day_summary(file, setup->date, &day);
    return finish(file, temporary, path);
}

/* The 64-bit Mersenne twister (MT19937-64), as the product's seeded source. */
struct twister {
    uint64_t state[312];
    int at;
};

static void twister_seed(struct twister* t, uint64_t seed) {
    t->state[0] = seed;
    for (int i = 1; i < 312; ++i)
        t->state[i] = 6364136223846793005ULL * (t->state[i - 1] ^ (t->state[i - 1] >> 62)) + (uint64_t)i;
    /* 312 marks the words as used up, so the first call of twister_next renews the state before it
       reads any. */
    t->at = 312;
}

static double twister_next(struct twister* t) {
    if (t->at >= 312) {
        /* The state is renewed in place and in order: from i = 156 on, the word 156 places ahead
           wraps round to one renewed earlier in this loop, so the loop cannot be reordered. */
        for (int i = 0; i < 312; ++i) {
            const uint64_t x =
                (t->state[i] & 0xFFFFFFFF80000000ULL) | (t->state[(i + 1) % 312] & 0x7FFFFFFFULL);
            t->state[i] = t->state[(i + 156) % 312] ^ (x >> 1) ^ ((x & 1) ? 0xB5026F5AA96619E9ULL : 0);
        }
        t->at = 0;
    }
    uint64_t x = t->state[t->at++];
    x ^= (x >> 29) & 0x5555555555555555ULL;
    x ^= (x << 17) & 0x71D67FFFEDA60000ULL;
    x ^= (x << 37) & 0xFFF7EEE000000000ULL;
    x ^= x >> 43;
    /* The top 53 bits fill a double exactly, so the result runs from 0 up to but not including 1. */
    return (double)(x >> 11) * 0x1.0p-53;
}

/* One synthesized amount: per m3 times the volume, moved up or down by a random part of the
 * tolerance, rounded, and snapped up (always a step) or down to a multiple of the increment. */
static double draw(struct twister* t, double per_m3, double volume, double tolerance, double increment,
                   int decimals) {
    /* The number is drawn before the test for 0, so an amount of 0 uses one up too and later
       amounts keep their place in the sequence. */
    const double r = twister_next(t);
    if (per_m3 == 0) return 0;
    /* The third decimal of r picks the direction and r itself the size: 0.4567 gives 456, even, so
       up. With a tolerance of 2 the factor is 1.009134, and 300 per m3 times 6 becomes 1816 after
       rounding. */
    const int up = (long long)(r * 1000) % 2 == 0;
    const double factor = up ? 1 + tolerance * r / 100 : 1 - tolerance * r / 100;
    const double moved = round_half_away(per_m3 * volume * factor, decimals);
    /* Millionths in whole numbers make the remainder exact, which it would not be for doubles with
       an increment such as 0.05. An increment of 0 or less means no snapping. */
    const long long step = llround(increment * 1e6);
    if (step <= 0) return moved;
    const long long whole = llround(moved * 1e6);
    /* The second modulo keeps the remainder from being negative when the amount is. With an
       increment of 5, 1816 has remainder 1 and goes up to 1820 or down to 1815; 1815 itself goes
       up to 1820 or stays. */
    const long long remainder = ((whole % step) + step) % step;
    if (remainder == 0 && !up) return moved;
    return (double)(up ? whole + step - remainder : whole - remainder) / 1e6;
}

/* The surface-dry amounts to weigh from the bins G1-G4, S1, S2 for the design's: the bins'
 * foreign shares as a matrix solved by Gauss-Jordan in bin order; the design's own where the
 * bins cannot give them. */
static void dry_amounts(const struct c_band* band, const double design[6], double dry[6]) {
    double a[6][6] = {{0}}, x[6];
    /* The design amounts are the answer until the very end, so each early return below leaves them
       in place. */
    memcpy(dry, design, sizeof x);
    if (!band) return;
    for (int s = 0; s < 2; ++s)
        for (int g = 0; g < 4; ++g) {
            /* A row is a material and a column a bin. Shares count only between a gravel and a
               sand that the design both uses. */
            if (design[g] == 0 || design[4 + s] == 0) continue;
            a[g][4 + s] = band->gravel_in_sand[s][g];
            a[4 + s][g] = band->sand_in_gravel[s][g];
        }
    for (int bin = 0; bin < 6; ++bin) {
        double foreign = 0;
        for (int m = 0; m < 6; ++m)
            if (m != bin) foreign += a[m][bin];
        /* A bin's own share is what the foreign ones leave of 100, so each column adds up to 100.
           A bin with practically none of its own material cannot supply it, and the design stands. */
        a[bin][bin] = 100 - foreign;
        if (a[bin][bin] < 1e-9) return;
    }
    memcpy(x, design, sizeof x);
    /* Each pass clears column p in the other rows, so x ends up as the solution without back
       substitution. Rows are not swapped; a pivot close to 0 gives up instead. */
    for (int p = 0; p < 6; ++p) {
        const double pivot = a[p][p];
        if (fabs(pivot) < 1e-9) return;
        for (int c = 0; c < 6; ++c)
            a[p][c] /= pivot;
        x[p] /= pivot;
        for (int row = 0; row < 6; ++row) {
            if (row == p) continue;
            const double factor = a[row][p];
            for (int c = 0; c < 6; ++c)
                a[row][c] -= factor * a[p][c];
            x[row] -= factor * x[p];
        }
    }
    /* The shares are percentages, hence the 100. With 5 percent sand in G1 and a design of 1000 G1
       and 800 S1, G1 becomes 100 * 1000 / 95 = 1052.6, which brings 52.6 of sand, and S1 drops to
       747.4. */
    for (int bin = 0; bin < 6; ++bin)
        dry[bin] = 100 * x[bin];
}

/* The mixing waters after the aggregates' surface water h is taken off. */
static void waters(const struct c_sup_inputs* in, const struct c_mix* d, double h, double* w1, double* w2) {
    /* Without water_qc the one design water is shared out by lq1 and lq2; with it the design's two
       waters are used as they are. An lq of 0 gives no water for the single-water cases. */
    const double lq = in->lq1 + in->lq2;
    const double design1 = in->water_qc ? d->water : (lq == 0 ? 0 : d->water * in->lq1 / lq);
    const double design2 = in->water_qc ? d->water2 : (lq == 0 ? 0 : d->water * in->lq2 / lq);
    const double total = in->water_qc ? d->water + d->water2 : d->water;
    const double ratio1 = in->water_qc ? d->water : in->lq1, ratio2 = in->water_qc ? d->water2 : in->lq2;
    *w1 = 0, *w2 = 0;
    /* For a water of 180 shared 2 to 1 and an h of 30, taking it off both gives 100 and 50, off
       the second 120 and 30, and otherwise 90 and 60. Where one design water is 0 the other
       carries all of h, and where both are 0 the results stay 0. */
    if (in->split == C_WATER_BOTH) {
        if (ratio1 + ratio2 == 0) return;
        *w1 = round_half_away((total - h) * ratio1 / (ratio1 + ratio2), 1);
        *w2 = round_half_away((total - h) * ratio2 / (ratio1 + ratio2), 1);
    } else if (in->split == C_WATER_W2 && design1 != 0 && design2 != 0) {
        *w1 = design1, *w2 = design2 - h;
    } else if (design1 != 0) {
        *w1 = design1 - h, *w2 = design2;
    } else if (design2 != 0) {
        *w2 = design2 - h;
    }
}

/* One batch of the synthesized listing: its band (none: NULL), its amounts per m3 and the
 * amounts drawn from them. */
struct sup_batch {
    const struct c_band* band;
    struct sums per_m3, drawn;
};

static struct sup_batch sup_batch(const struct c_sup_inputs* in, const struct c_batch* r,
                                  struct twister* random) {
    struct sup_batch batch = {0};
    /* Takes the digits at 0, 1, 3 and 4 of the time, so 14:35 becomes 1435, the form that is
       compared with the start of a band. */
    const int hhmm = atoi((const char[]){r->time[0], r->time[1], 0}) * 100 +
                     atoi((const char[]){r->time[3], r->time[4], 0});
    /* A band holds from its start up to the start of the next, so the last entry only closes the
       one before it. Writing b + 1 < band_count instead of subtracting keeps a count of 0 from
       wrapping. */
    for (size_t b = 0; !batch.band && b + 1 < in->band_count; ++b)
        if (in->bands[b].start <= hhmm && hhmm < in->bands[b + 1].start) batch.band = &in->bands[b];
    const struct c_band* band = batch.band;
    static const struct c_mix none = {0};
    /* A code that is not in the table falls back to the first mix, and an empty table to a mix of
       zeros. */
    const struct c_mix* d = in->mix_count ? &in->mixes[0] : &none;
    for (size_t m = 0; m < in->mix_count; ++m)
        if (in->mixes[m].code == r->sno) {
            d = &in->mixes[m];
            break;
        }

    const double design[6] = {d->g25, d->g40, 0, 0, d->sand, d->sand2};
    double dry[6], corrected[6], surface_water = 0;
    dry_amounts(band, design, dry);
    /* Each bin gets its dry amount plus the water clinging to it: 800 at 5 percent moisture
       carries 40 and is weighed as 840. The same 40 goes into surface_water, which is later taken
       off the mixing water. The unrounded h is summed and rounded once after the loop. */
    for (int bin = 0; bin < 6; ++bin) {
        const double dry_amount = round_half_away(dry[bin], 1);
        const double h = dry_amount * (band ? band->moisture[bin] : 0) / 100;
        surface_water += h;
        corrected[bin] = round_half_away(dry_amount + round_half_away(h, 1), 0);
    }
    double w1, w2;
    waters(in, d, round_half_away(surface_water, 1), &w1, &w2);
    /* The leading 0 is the m3 field, which has no meaning in amounts per m3. corrected[3], the bin
       G4, has no field and is passed straight to the draws. */
    const struct sums per_m3 = {
        0,         corrected[0], corrected[1], corrected[2], corrected[4], corrected[5],
        d->cement, d->cement2,   d->cement3,   w1,           w2,           d->adm,
        d->adm1,   d->adm2,      d->adm3};
    batch.per_m3 = per_m3;

    /* The draws in their order: G4 and S3 are drawn and not listed. */
    const double amounts[C_SUP_DRAWS] = {
        per_m3.g1, per_m3.g2, per_m3.g3, corrected[3], per_m3.s1,  per_m3.s2,  0,          per_m3.c1,
        per_m3.c2, per_m3.c3, per_m3.w1, per_m3.w2,    per_m3.ad1, per_m3.ad2, per_m3.ad3, per_m3.ad4};
    static const int decimals[C_SUP_DRAWS] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2};
    double x[C_SUP_DRAWS];
    /* Every run of this loop takes one random number, so each batch uses up C_SUP_DRAWS of them.
       Leaving out or reordering a draw would change the amounts that follow for the same seed. */
    for (int k = 0; k < C_SUP_DRAWS; ++k)
        x[k] = draw(random, amounts[k], r->m3, in->tolerance[k], in->increment[k], decimals[k]);
    /* The volume is the record's own and is not drawn. x[3] and x[6] are skipped, the two draws
       that are not listed. */
    const struct sums drawn = {r->m3, x[0],  x[1],  x[2],  x[4],  x[5],  x[7], x[8],
                               x[9],  x[10], x[11], x[12], x[13], x[14], x[15]};
    batch.drawn = drawn;
    return batch;
}

/* A truck's set sums: the amounts per m3 rounded to their places, times its m3. */
static struct sums sup_set_sums(const struct sums* p, double m3) {
#define TIMES(field, places) round_half_away(p->field, places) * m3
    const struct sums s = {m3,           TIMES(g1, 0),  TIMES(g2, 0),  TIMES(g3, 0),  TIMES(s1, 0),
                           TIMES(s2, 0), TIMES(c1, 0),  TIMES(c2, 0),  TIMES(c3, 1),  TIMES(w1, 1),
                           TIMES(w2, 1), TIMES(ad1, 2), TIMES(ad2, 2), TIMES(ad3, 2), TIMES(ad4, 2)};
#undef TIMES
    return s;
}

long c_write_sup(const struct c_batch* records, size_t count, const struct c_listing_setup* setup,
                 const struct c_sup_inputs* in, const char* path) {
    char temporary[4096];
    FILE* file = start(setup, path, temporary, sizeof temporary);
    if (!file) return -1;
    struct twister random;
    /* One source serves the whole listing, so a batch's amounts depend on the seed and on how many
       batches came before it. */
    twister_seed(&random, in->seed);
    struct pages pg = {file, setup, design_title, 0, 1};
    struct sums listed = {0}, set = {0}, day = {0};
    for (size_t i = 0; i < count; ++i) {
        const struct sup_batch b = sup_batch(in, &records[i], &random);
        const struct c_band* band = b.band;
        const double readings[8] = {
            band ? band->moisture[0] : 0,          band ? band->moisture[1] : 0,
            band ? band->moisture[4] : 0,          band ? band->moisture[5] : 0,
            band ? band->sand_in_gravel[0][0] : 0, band ? band->sand_in_gravel[1][1] : 0,
            band ? band->gravel_in_sand[0][0] : 0, band ? band->gravel_in_sand[1][1] : 0};
        /* The number printed is the running position from 1, not the record's bno as in
           c_write_sil, and records are listed whether or not they are actual. */
        batch_line(&pg, &records[i], (int)i + 1, 1, &b.drawn, readings);
        add(&listed, &b.drawn), add(&day, &b.drawn);
        /* Assigned and not added: the truck's set sums are this batch's amounts per m3 times all
           m3 listed so far, so the block shows those of the truck's last batch. That is also why
           only listed is cleared after it. */
        set = sup_set_sums(&b.per_m3, listed.m3);
        if (block_after(records, count, i, &listed)) {
            set_and_error_lines(&pg, &listed, &set);
            memset(&listed, 0, sizeof listed);
        }
    }
    day_summary(file, setup->date, &day);
    return finish(file, temporary, path);
}
