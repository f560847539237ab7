/* Running a helper program of the port card with an argument vector: no
 * shell sees the arguments, so text from outside (a device name from a
 * kernel table) reaches the program as one argument whatever it holds. */
#ifndef MCORE_OV_SYSTEM_ARGV_H
#define MCORE_OV_SYSTEM_ARGV_H

#ifdef __cplusplus
extern "C" {
#endif

/* Runs argv[0] (looked up on PATH) with the NULL-terminated vector and
 * waits for it; once more after a failure, and a second failure is logged
 * to the port's error log as ov_system does. Returns the wait status (0:
 * exited with 0), or -1 when the program could not be started. */
int ov_system_argv(const char *const argv[]);

#ifdef __cplusplus
}
#endif

#endif
