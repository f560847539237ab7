/* Start/stop log and crash diagnostics of a daemon: a trace of every start
 * and stop, and on a fatal signal the signal details in the system log, a
 * core file written by the debugger and a diagnostic log, before the fault
 * library ends the process. */
#ifndef MCORE_OV_DIAG_H
#define MCORE_OV_DIAG_H

#include <signal.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*ov_crash_cb)(int signo);

/* Installs the fatal-signal handler and empties the start/stop log. Call
 * first of all, before any thread exists. */
void ov_diag_init(ov_crash_cb crash);
void ov_dump_process_start_time(void);
void ov_dump_process_stop_time(void);
int ov_generate_core(int signo);
/* The fatal-signal handler does only async-signal-safe work and hands
 * the report through a pipe to a reporter thread, which this starts (start-up
 * calls it once the process is set up); without it the handler reports
 * itself. 0, or -1 when the thread cannot be made. */
int ov_diag_start_reporter(void);
void ov_fatal_signal_handler(int signo, siginfo_t *info, void *context);

/* The files chosen by ov_diag_init (for tests and the collectors). */
const char *ov_diag_dir(void);
const char *ov_diag_log_name(void);
const char *ov_diag_start_stop_name(void);

#ifdef __cplusplus
}
#endif

#endif
