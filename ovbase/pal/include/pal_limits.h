/* The descriptor limits, raised when a creator runs out of descriptors
 * instead of failing: the daemons' socket and pipe creators (pal_sock.h) and
 * the readers of the port card's files. */
#ifndef PAL_LIMITS_H
#define PAL_LIMITS_H

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raises the limit that the error names (EMFILE: the process's descriptor
 * limit, ENFILE: the system's file table, on the port card only). 0 when a
 * limit was raised, -1 when it could not be. Raises of several threads are
 * serialised: each reads and writes the limit whole. */
int pal_raise_fd_limit(int error);

/* fopen(3); NULL for errors other than the limits. */
FILE *ov_fopen(const char *path, const char *mode);

#ifdef __cplusplus
}
#endif

#endif
