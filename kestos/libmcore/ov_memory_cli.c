/* The "show memory" commands of the enable and view nodes. */
#include <string.h>

#include "ov_cli.h"
#include "ov_command.h"
#include "ov_memory.h"
#include "ov_memory_cli.h"
#include "ov_vty.h"

static ov_mem_contexts_fn ov_mem_cli_contexts;

void ov_mem_cli_set_contexts(ov_mem_contexts_fn fn) { ov_mem_cli_contexts = fn; }

static void ov_mem_cli_print(void *arg, const char *text) { vty_print(arg, "%s", text); }

static int ov_mem_cli_show(struct vty *vty, enum ov_mem_show_what what, int module)
{
    struct pal_mem_ctx *main_ctx[1] = { pal_mem_main_ctx() };
    struct pal_mem_ctx *const *contexts = main_ctx;
    int count = 1;
    if (ov_mem_cli_contexts)
        contexts = ov_mem_cli_contexts(&count);
    else if (!main_ctx[0])
        main_ctx[0] = pal_mem_ctx_get();
    if (!contexts || count <= 0)
        return CLI_SUCCESS;
    ov_mem_show(ov_mem_cli_print, vty, VTY_NEWLINE, contexts, count, what, module);
    return CLI_SUCCESS;
}

CLI_DEFUN(ov_mem_cli_show_fn, ov_mem_cli_show_cmd, "show memory",
          "Show running system information\nMemory statistics\n")
{
    return ov_mem_cli_show(vty, OV_MEM_SHOW_ALL, cmd_get_module_id());
}

CLI_DEFUN(ov_mem_cli_all_fn, ov_mem_cli_all_cmd, "show memory all",
          "Show running system information\nMemory statistics\nAll memory statistics\n")
{
    return ov_mem_cli_show(vty, OV_MEM_SHOW_ALL, cmd_get_module_id());
}

CLI_DEFUN(ov_mem_cli_lib_fn, ov_mem_cli_lib_cmd, "show memory lib",
          "Show running system information\nMemory statistics\nLibrary memory\n")
{
    return ov_mem_cli_show(vty, OV_MEM_SHOW_LIB, 0);
}

/* The string is the daemon module's own command, set at installation. */
CLI_DEFUN(ov_mem_cli_module_fn, ov_mem_cli_module_cmd, "show memory",
          "Show running system information\nMemory statistics\nThis daemon's memory\nThis daemon's memory\n")
{
    return ov_mem_cli_show(vty, OV_MEM_SHOW_MODULE, cmd_get_module_id());
}

void ov_mem_cli_init(int install)
{
    if (!install)
        return;
    const char *module_cmd = ov_mem_module_command(cmd_get_module_id());
    static const int nodes[] = { NODE_VIEW, NODE_ENABLE };
    for (size_t i = 0; i < sizeof nodes / sizeof nodes[0]; i++) {
        cmd_install_command(nodes[i], &ov_mem_cli_show_cmd);
        cmd_install_command(nodes[i], &ov_mem_cli_all_cmd);
        cmd_install_command(nodes[i], &ov_mem_cli_lib_cmd);
        if (module_cmd) {
            ov_mem_cli_module_cmd.string = module_cmd;
            cmd_install_command(nodes[i], &ov_mem_cli_module_cmd);
        }
    }
}
