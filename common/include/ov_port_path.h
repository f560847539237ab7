/* The settings point of the system: every absolute port-card path is
 * prefixed with the root from PROTOEMU_ROOT (unset or empty: the real
 * paths), and host-wide side effects (halting the machine) are allowed only
 * on a port card (PROTOEMU_PORT_CARD=1). Safe to call from a signal handler:
 * no allocation, no locks. */
#ifndef OV_PORT_PATH_H
#define OV_PORT_PATH_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes root + absolute into out (size bytes), the root from PROTOEMU_ROOT.
 * 0, or -1 (out emptied) when it does not fit. */
int ov_port_path(char* out, size_t size, const char* absolute);

/* The rule itself, for a root the caller has (null or empty: the real
 * paths): the root without its trailing separators, then the absolute path.
 * Every part of the system that opens a port-card path uses it: the C
 * libraries, the daemon core's platform layer, the device client and the
 * library's settings point. */
int ov_port_path_root(char* out, size_t size, const char* root, const char* absolute);

/* 1 when host-wide side effects may be carried out, else 0. */
int ov_port_host_side_effects(void);

#ifdef __cplusplus
}
#endif

#endif
