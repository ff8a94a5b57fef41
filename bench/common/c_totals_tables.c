/*
 * Adds one batch line's amounts into a single record of a DBF table, by reads and writes at byte
 * offsets. One call locks two bytes of the lock file, loads the table whole, takes the field
 * layout from its header, finds or appends the record and writes back just that record and the
 * first eight header bytes. The lock descriptor stays open until the change count is stored, so
 * the table's change and its count fall under the same lock.
 */
#define _GNU_SOURCE /* F_OFD_SETLK */
#include "c_totals_tables.h"

#include "c_baselines.h"

#include <fcntl.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

/* An open-file-description lock belongs to the descriptor, not the process, so two openings within
   one process exclude each other too. F_OFD_SETLK does not wait: a byte locked elsewhere gives -1
   at once. */
static int lock_byte(int fd, off_t byte) {
    struct flock lock;
    /* Clearing also sets l_pid to 0, which the OFD commands require. */
    memset(&lock, 0, sizeof lock);
    lock.l_type = F_WRLCK, lock.l_whence = SEEK_SET, lock.l_start = byte, lock.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &lock);
}

/* Right-aligned and without a terminator, as the next field's bytes follow directly: 12.5 at width
   8 with 2 decimals gives three blanks and 12.50. A number too long for its field fills it with
   asterisks instead of being cut. */
static void put_field_number(char* at, int width, int decimals, double value) {
    char text[64];
    const int n = snprintf(text, sizeof text, "%*.*f", width, decimals, value);
    if (n > width)
        memset(at, '*', (size_t)width);
    else
        memcpy(at, text, (size_t)width);
}

int c_add_to_totals_table(const char* path, enum c_totals_record how, const char* type, double sno,
                          const double* amounts, size_t n) {
    char lock_path[4096];
    snprintf(lock_path, sizeof lock_path, "%s.lck", path);
    const int lock = open(lock_path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lock < 0 || lock_byte(lock, 16) != 0 || lock_byte(lock, 17) != 0) return -1;
    const int fd = open(path, O_RDWR | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) return -1;
    /* The extra room is where a new record is built behind the existing ones. */
    unsigned char* bytes = malloc((size_t)info.st_size + 4096);
    if (pread(fd, bytes, (size_t)info.st_size, 0) != info.st_size) return -1;
    uint32_t count =
        (uint32_t)bytes[4] | (uint32_t)bytes[5] << 8 | (uint32_t)bytes[6] << 16 | (uint32_t)bytes[7] << 24;
    const unsigned header = bytes[8] | (unsigned)bytes[9] << 8, width = bytes[10] | (unsigned)bytes[11] << 8;
    /* The header is 32 bytes, 32 for each field and one end mark: a length of 161 means 4 fields. */
    const int fields = (int)(header - 33) / 32;
    int offsets[64], widths[64], decimals[64];
    char types[64];
    /* Offsets start at 1 because a record's first byte is its deletion flag. */
    for (int f = 0, at = 1; f < fields && f < 64; ++f) {
        const unsigned char* d = bytes + 32 + 32 * f;
        types[f] = (char)d[11], widths[f] = d[16], decimals[f] = d[17], offsets[f] = at;
        at += widths[f];
    }
    /* The line's key as the record holds it. */
    char key[64];
    const int keyed = how != c_first_record;
    int key_width = 0;
    if (keyed) {
        memset(key, ' ', sizeof key);
        memcpy(key, type, strnlen(type, (size_t)widths[0]));
        put_field_number(key + widths[0], widths[1], decimals[1], sno);
        key_width = widths[0] + widths[1];
    }
    uint32_t row = 0;
    /* A miss leaves row equal to count, the place of a new record. In the other two modes row
       stays 0, so a record is made just when the table is empty. */
    if (how == c_record_of_key)
        while (row < count && memcmp(bytes + header + row * width + 1, key, (size_t)key_width) != 0)
            ++row;
    unsigned char* record = bytes + header + row * width;
    const int made = row == count;
    if (made) {
        memset(record, ' ', width);
        ++count;
    }
    if (keyed) memcpy(record + 1, key, (size_t)key_width);
    /* A keyed line leaves its two key fields out. k moves on number fields alone and wraps at n:
       with n = 3 the fourth number field gets amounts[0] again. */
    for (int f = keyed ? 2 : 0, k = 0; f < fields; ++f) {
        if (types[f] != 'N') continue;
        char* at = (char*)record + offsets[f];
        put_field_number(at, widths[f], decimals[f],
                         c_plain_number(at, (size_t)widths[f]) + amounts[(size_t)k++ % n]);
    }
    const time_t now = time(NULL);
    const struct tm* day = localtime(&now);
    unsigned char stamp[8] = {0x03,
                              (unsigned char)(day->tm_year % 100),
                              (unsigned char)(day->tm_mon + 1),
                              (unsigned char)day->tm_mday,
                              (unsigned char)count,
                              (unsigned char)(count >> 8),
                              (unsigned char)(count >> 16),
                              (unsigned char)(count >> 24)};
    /* The eight bytes go out in one write, so the version byte read from the file is put back
       unchanged. */
    stamp[0] = bytes[0];
    int failed = pwrite(fd, record, width, header + row * width) != (ssize_t)width ||
                 pwrite(fd, stamp, sizeof stamp, 0) != (ssize_t)sizeof stamp;
    if (made) {
        const unsigned char end = 0x1a;
        failed = failed || pwrite(fd, &end, 1, header + count * width) != 1;
    }
    free(bytes);
    /* close stands first so that it runs even when a write has failed. */
    failed = close(fd) != 0 || failed;
    /* The change count other openings look at. */
    unsigned char changes[8] = {0};
    uint64_t changed = 0;
    /* An empty lock file gives a short read and the count starts from 0, so the first change
       stores 1. */
    if (pread(lock, changes, sizeof changes, 0) == (ssize_t)sizeof changes)
        for (int i = 0; i < 8; ++i)
            changed |= (uint64_t)changes[i] << (8 * i);
    ++changed;
    for (int i = 0; i < 8; ++i)
        changes[i] = (unsigned char)(changed >> (8 * i));
    failed = pwrite(lock, changes, sizeof changes, 0) != (ssize_t)sizeof changes || failed;
    /* Closing releases both byte locks, so it has to follow the write of the count. */
    close(lock);
    return failed ? -1 : 0;
}
