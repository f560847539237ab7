/* Internal functions of libfaultlog, reachable by its tests through the
 * static variant; hidden in the shared library. */
#ifndef FAULTLOG_INTERNAL_H
#define FAULTLOG_INTERNAL_H

#include <signal.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Size of a message line area: 254 characters, a newline, a NUL. */
#define FAULTLOG_LINE_AREA 255
/* Path areas of the directory copy. */
#define FAULTLOG_PATH_AREA 255

void faultlog_notify_watchdog(int action);
/* Writes the dated directory (root-prefixed) into buffer (size bytes). */
int faultlog_gen_dest_dir_name(char* buffer, size_t size);
int faultlog_copy_file(const char* source, const char* destination);
int faultlog_copy_dirs(const char* source, const char* destination);
void faultlog_print_file(const char* path);
void faultlog_print_siginfo(const siginfo_t* info);
void faultlog_is_ovvm_port(void);
void faultlog_initialize(void);
/* The message writer: one line to standard error. */
void faultlog_write(const char* format, ...) __attribute__((format(printf, 1, 2)));

#ifdef __cplusplus
}
#endif

#endif
