/* Plain C baselines of the listing and totals benchmarks: the same lines formatted with
 * snprintf, the same capture files read with stdio and summed. */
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

/* Reads the capture files, keeps the batch lines (a ':' and no "Print date"), and sums m3
 * and G1 … AD2 per mix code from the lines' columns; the m3 total. */
double c_totals_by_mix(const char* const* paths, size_t count);

#ifdef __cplusplus
}
#endif

#endif
