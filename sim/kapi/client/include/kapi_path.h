/*
 * The settings point of the C side: every absolute port-card path is the
 * optional root from PROTOEMU_ROOT followed by the path, the same rule as
 * the library's EmProto_Path.
 */
#ifndef KAPI_PATH_H
#define KAPI_PATH_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes root + abs_path into out; returns out, or NULL when it does not fit. */
char *kapi_path(const char *abs_path, char *out, size_t size);

#ifdef __cplusplus
}
#endif
#endif
