/* Plain C floors of the two production listings: the same bytes as the product's report
 * files, written the plain way (stdio and snprintf into a new file renamed into place). */
#ifndef TOVREL_BENCH_C_LISTINGS_H
#define TOVREL_BENCH_C_LISTINGS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One record of the day: an actual record (its first batch of a truck marked) or the
 * truck's set record. Texts are the record's bytes, trimmed. */
struct c_batch {
    char time[9], cno[6], type[16];
    int bno, sno, actual, first_of_truck;
    double m3, g1, g2, s1, s2, c1, c2, c3, w1, w2, ad1, ad2, ad3, ad4;
    double mg1, mg2, ms1, ms2, tg1, tg2, rs1, rs2;
};

/* What both listings need beside the records: the date as printed (yyyy-mm-dd), the lines
 * a page, and the table whose one record the listing checks (SDBF/MONHAB.DBF). */
struct c_listing_setup {
    const char* date;
    int kan;
    const char* monhab;
};

/* The actual listing: every actual record's line, after each truck its TOTAL, set and
 * error lines, the day summary; paged with a heading. The file's size, or -1. */
long c_write_sil(const struct c_batch* records, size_t count, const struct c_listing_setup* setup,
                 const char* path);

/* A time band as the synthesized listing reads it: its start (hh*100+mm) and readings. */
struct c_band {
    int start;
    double moisture[6];          /* G1, G2, G3, G4, S1, S2 */
    double gravel_in_sand[2][4]; /* [sand][gravel] */
    double sand_in_gravel[2][4]; /* [sand][gravel] */
};

/* One record of the mix file, per m3. */
struct c_mix {
    double code, g25, g40, sand, sand2, cement, cement2, cement3, water, water2, adm, adm1, adm2, adm3;
};

/* The plant's water settings. */
enum c_water_split { C_WATER_W1, C_WATER_W2, C_WATER_BOTH };

/* The 16 draws of a batch in their order: G1 G2 G3 G4 S1 S2 S3 C1 C2 C3 W1 W2 AD1-AD4. */
enum { C_SUP_DRAWS = 16 };

struct c_sup_inputs {
    const struct c_band* bands;
    size_t band_count;
    const struct c_mix* mixes;
    size_t mix_count;
    int water_qc; /* the design's two waters are W1 and W2 (else W1 split by lq1 : lq2) */
    enum c_water_split split;
    double lq1, lq2;
    double tolerance[C_SUP_DRAWS], increment[C_SUP_DRAWS];
    uint64_t seed; /* of the 64-bit Mersenne twister the draws come from */
};

/* The synthesized listing of the actual records: each batch's amounts drawn from its mix
 * design corrected for its time band's bins and moisture, after each truck its set and
 * error lines, the day summary. The file's size, or -1. */
long c_write_sup(const struct c_batch* records, size_t count, const struct c_listing_setup* setup,
                 const struct c_sup_inputs* inputs, const char* path);

#ifdef __cplusplus
}
#endif

#endif
