/* libfaultlog: orderly death of a port process. Fatal-signal handlers print
 * the signal information and a back trace to standard error and tell the
 * port's process watchdog what to do with the process; without a watchdog
 * the library halts the machine (halt action, port card only) or exits. It
 * also copies the port's log directories into a dated directory. */
#ifndef FAULTLOG_H
#define FAULTLOG_H

#ifdef __cplusplus
extern "C" {
#endif

#define FAULTLOG_API __attribute__((visibility("default")))

/* Watchdog actions. */
#define FAULTLOG_ACTION_HALT 1
#define FAULTLOG_ACTION_KILL 2
#define FAULTLOG_ACTION_DUMP_HALT 5
#define FAULTLOG_ACTION_DUMP_KILL 6
#define FAULTLOG_ACTION_CUSTOM 16

#define FAULTLOG_CARD_TYPE_OVVM 152

FAULTLOG_API extern int pwatchdog_port;           /* 666 at load */
FAULTLOG_API extern int is_info_printing_enabled; /* 1 at load */
FAULTLOG_API extern int is_ovvm_port;             /* 1 on a virtual test port */

FAULTLOG_API int faultlog_set_watchdog_port(int port);
FAULTLOG_API void faultlog_disable_info_printing(void);
FAULTLOG_API void faultlog_printStack(void* context);
FAULTLOG_API void faultlog_copy_logs(void);
FAULTLOG_API void faultlog_abort2(const char* message, void* context);
FAULTLOG_API void faultlog_abort(const char* message);
FAULTLOG_API void faultlog_print_files(int pid);
FAULTLOG_API void faultlog_install_dump_handlers(int action, int dump);
FAULTLOG_API void faultlog_install_handlers(int action);
FAULTLOG_API void faultlog_install_custom_handler(int signal);

#ifdef __cplusplus
}
#endif

#endif
