/* The "show memory" commands over the per-thread memory contexts. */
#ifndef MCORE_OV_MEMORY_CLI_H
#define MCORE_OV_MEMORY_CLI_H

#include "pal_memory.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The contexts of thread 0 (main) to the last worker, and their count.
 * Without a source the commands show the main thread's context. */
typedef struct pal_mem_ctx *const *(*ov_mem_contexts_fn)(int *count);
void ov_mem_cli_set_contexts(ov_mem_contexts_fn fn);

/* Installs "show memory", "show memory all", "show memory lib" and the
 * daemon module's own command (module id of cmd_set_module_id) in the view
 * and enable nodes. */
void ov_mem_cli_init(int install);

#ifdef __cplusplus
}
#endif

#endif
