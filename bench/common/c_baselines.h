/* Plain C floor of the totals benchmark: the same capture files read, cut, written and
 * summed into the same files. */
#ifndef TOVREL_BENCH_C_BASELINES_H
#define TOVREL_BENCH_C_BASELINES_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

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
