/* "show memory" output and memory dumps over the per-thread counts of the
 * typed allocator. */
#ifndef MCORE_OV_MEMORY_H
#define MCORE_OV_MEMORY_H

#include <stdint.h>

#include "pal_memory.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Separator and end of a module's type list. */
#define OV_MEM_LIST_SEPARATOR 0xfffe
#define OV_MEM_LIST_END 0xffff

struct ov_mem_module_types {
    int module;             /* 0: the library's list */
    const uint16_t *types;  /* NULL ends the table */
};

/* The module lists, ended by an entry without a list. */
extern const struct ov_mem_module_types ov_mem_module_lists[];
const uint16_t *ov_mem_module_list(int module);

/* What a show command prints. */
enum ov_mem_show_what {
    OV_MEM_SHOW_ALL,    /* "show memory", "show memory all": library + daemon module */
    OV_MEM_SHOW_LIB,    /* "show memory lib" */
    OV_MEM_SHOW_MODULE  /* a module command: that module's list */
};

/* Called with each formatted piece of output. */
typedef void (*ov_mem_print_fn)(void *arg, const char *text);

/* Prints the header and, for every context (thread 0 to count - 1), the
 * rows of the chosen lists; line_end is "\r\n" for a terminal session. */
void ov_mem_show(ov_mem_print_fn print, void *arg, const char *line_end,
                 struct pal_mem_ctx *const *contexts, int count, enum ov_mem_show_what what,
                 int module);

/* The module command a daemon of this module id gets, or NULL (the MPLS-TP,
 * MPLS OAM and LISP daemons have none). */
const char *ov_mem_module_command(int module);

/* Appends the main context's counts to a file; 0, or -1 when the file
 * cannot be opened. */
int ov_mem_dump_file(const char *path, int module);

#ifdef __cplusplus
}
#endif

#endif
