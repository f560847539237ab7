/*
 * The device client's port-card paths: the optional root from PROTOEMU_ROOT
 * followed by the path, by the system's one rule (ov_port_path).
 */
#ifndef KAPI_PATH_H
#define KAPI_PATH_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes root + abs_path into out; returns out, or NULL (out emptied) when
 * it does not fit. */
char *kapi_path(const char *abs_path, char *out, size_t size);

#ifdef __cplusplus
}
#endif
#endif
