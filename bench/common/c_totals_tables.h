/* Plain C floor of the print pipeline's totals tables: one batch line's update of one table
 * file, with the product's locking and durability. */
#ifndef TOVREL_BENCH_C_TOTALS_TABLES_H
#define TOVREL_BENCH_C_TOTALS_TABLES_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* How a line finds its record: the first record (made when the table is empty), with or
 * without the line's type and mix code written into its first two fields; or the record of
 * the line's type and mix code (made when missing). */
enum c_totals_record { c_first_record, c_first_record_keyed, c_record_of_key };

/* Under the table's lock file (its opening and access bytes write-locked, as every opening
 * takes them), reads the table file whole, finds or makes the line's record, adds
 * amounts[0..n) to its number fields after the key, writes the record (and, when it was
 * made, the new count) in place, the header's day of change and the lock file's change
 * count; nothing is flushed to disk (the product's durability of these tables). 0 when it
 * worked. */
int c_add_to_totals_table(const char* path, enum c_totals_record how, const char* type, double sno,
                          const double* amounts, size_t n);

#ifdef __cplusplus
}
#endif

#endif
