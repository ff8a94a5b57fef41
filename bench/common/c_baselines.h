/* Plain C floors of the listing and totals benchmarks: the same lines formatted with
 * snprintf; the same capture files read, cut, written and summed into the same files. */
#ifndef TOVREL_BENCH_C_BASELINES_H
#define TOVREL_BENCH_C_BASELINES_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One listed batch with the numbers of its line. */
struct c_batch {
    char time[9], cno[6], type[16];
    int bno, sno, first_of_truck;
    double m3, g1, g2, s1, s2, c1, c2, c3, w1, w2, ad1, ad2, ad3, ad4;
    double mg1, mg2, ms1, ms2, tg1, tg2, rs1, rs2;
};

/* Writes the listing of `count` batches (page heading every `kan` lines, a truck block of
 * sums and error fields after each truck, the day summary) to `path`; its size in bytes. */
long c_write_listing(const struct c_batch* batches, size_t count, int kan, const char* path);

/* A number as the plant's files write it (digits, a point, a sign; blanks around) as a
 * double; they write nothing else into their number columns. */
double c_plain_number(const char* text, size_t n);

/* What the totals job by mix does, plainly: reads the capture files, keeps columns 1-163
 * of every batch line into `folder`/TOTAL.TXT, fills `folder`/typeTOT.DBF with one record a
 * kept line (numbers parsed and written back with snprintf), sums the amounts per mix code
 * into `folder`/typeTOT1.DBF and writes the per-mix lines to `folder`/RETOT.TXT. The two
 * tables are flushed to disk before they are renamed into place, TOTAL.TXT and RETOT.TXT
 * are not (the product's durability). The m3 total, or -1 when a file cannot be written. */
double c_totals_job(const char* const* paths, size_t count, const char* folder);

#ifdef __cplusplus
}
#endif

#endif
