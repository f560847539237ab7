/* Port-card facts the platform layer needs before anything else: where the
 * port card's files are, and whether the port card's own kernel runs. */
#ifndef PAL_PORT_H
#define PAL_PORT_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the optional root (environment variable PROTOEMU_ROOT) followed by
 * the absolute port-card path into out. Returns out, or NULL when the result
 * does not fit (out then holds an empty text). */
char *pal_path(char *out, size_t size, const char *absolute_path);

/* 1 when the port card's kernel runs. Socket options, control messages and
 * ioctls that only that kernel knows are used only then; a stock kernel gives
 * their numbers other meanings. */
int pal_port_kernel_detected(void);

/* Tests that stand in for the port kernel (fake socket calls) force the
 * answer; -1 returns to detection. */
void pal_port_kernel_set_override(int detected);

#ifdef __cplusplus
}
#endif

#endif
