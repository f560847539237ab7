/* "show memory" and the memory dump file. */
#include "ov_memory.h"

#include <stdio.h>
#include <string.h>

#include "core_format.h"

static const uint16_t ov_mem_lib_types[] = {
    MTYPE_TMP, MTYPE_THREAD_MASTER, MTYPE_THREAD, OV_MEM_LIST_SEPARATOR,
    MTYPE_LINK_LIST, MTYPE_LINK_NODE, MTYPE_VECTOR, MTYPE_VECTOR_INDEX, MTYPE_OV_AVLTREE,
    MTYPE_OV_AVLTREE_NODE, MTYPE_HASH, MTYPE_HASH_BACKET, OV_MEM_LIST_SEPARATOR,
    MTYPE_STREAM, MTYPE_STREAM_DATA, MTYPE_STREAM_FIFO, MTYPE_CONTG_STREAM, MTYPE_BUFFER,
    OV_MEM_LIST_SEPARATOR,
    MTYPE_PREFIX, MTYPE_PREFIX_IPV4, MTYPE_PREFIX_IPV6, MTYPE_SOCKUNION, MTYPE_OV_IPRANGE,
    MTYPE_IF, MTYPE_IF_DB, MTYPE_IF_VLAN, MTYPE_CONNECTED, OV_MEM_LIST_SEPARATOR,
    MTYPE_COMMAND_STRVEC, MTYPE_MD5_KEY_STRING, MTYPE_MEM_CONTEXT, MTYPE_OV, MTYPE_OV_STAT,
    MTYPE_UNKNOWN, OV_MEM_LIST_END
};

static const uint16_t ov_mem_lspoam_types[] = {
    MTYPE_LSPOAM_TUNNEL_FEC_ENTRY, MTYPE_LSPOAM_CONFIGURED_TUNNEL_ENTRY,
    MTYPE_LSPOAM_TUNNEL_KEY_ENTRY, MTYPE_LSPOAM_TUNNEL_LABEL_ENTRY, MTYPE_LSPOAM_TUNNEL_FEC,
    MTYPE_LSPOAM_TUNNEL_BFD_DISC_ENTRY, OV_MEM_LIST_SEPARATOR,
    MTYPE_BFD_MPLS_FWD_TABLE_DATA, MTYPE_OV_BFD_IFACE, MTYPE_OV_BFD_ROUTER,
    MTYPE_BFD_THREAD_COMM_DATA, MTYPE_BFD_UNCONFIGURED_CON_IF_DATA, MTYPE_LSPOAM_EGRESS_PING_DATA,
    MTYPE_OV_BFD_PEER_MAC, MTYPE_LSPOAM_PORT_INSTANCE, MTYPE_LSPOAM_THREAD_PORT_INSTANCE,
    MTYPE_LSPOAM_TUNNEL_INFO, MTYPE_LSPOAM_SERVICE_INFO, MTYPE_LSPOAM_PQ_PACKET,
    MTYPE_LSPOAM_LABEL_STACK, MTYPE_LSPOAM_EGRESS_PING_CONFIG, MTYPE_LSPOAM_INGRESS_TR_DATA,
    MTYPE_LSPOAM_INGRESS_TR_CONFIG, MTYPE_LSPOAM_LSP_PING_INSTANCE_T,
    MTYPE_LSPOAM_PER_LSPPW_TIMER_ARGS, MTYPE_LSPOAM_TRACEROUTE_LI_HOP,
    MTYPE_LSPOAM_TRIGGERED_LSP_PING_DB_DATA_T, MTYPE_LSPOAM_DSM_TLV_LABEL_STACK,
    MTYPE_OV_BFD_SESSION, MTYPE_OV_BFD_SESSION_MPLS_INFO, MTYPE_OV_BFD_PACKET,
    MTYPE_OV_BFD_ES_PAUSED_DEL_SESS, MTYPE_OV_BFD_SOCK_PAIR, MTYPE_LSPOAM_INGRESS_PING_DATA,
    MTYPE_LSPOAM_INGRESS_PING_CONFIG, MTYPE_OV_BFD_IFACE_SESSIONS, MTYPE_OV_SBFD_RESPONDER,
    MTYPE_OV_SBFD_INITIATOR, MTYPE_OV_SBFD_LEARNED, MTYPE_OV_BFD_THREAD_PORT,
    MTYPE_LSPOAM_IFACE_OAM, MTYPE_LSPOAM_STORED_REQUEST, OV_MEM_LIST_END
};

/* The daemons' own lists join as their types arrive; until then their
 * modules show an empty list. */
static const uint16_t ov_mem_empty_types[] = { OV_MEM_LIST_END };

const struct ov_mem_module_types ov_mem_module_lists[] = {
    { 0, ov_mem_lib_types },
    { MTYPE_MODULE_TPOAM, ov_mem_empty_types },
    { MTYPE_MODULE_LSPOAM, ov_mem_lspoam_types },
    { MTYPE_MODULE_LISP, ov_mem_empty_types },
    { 0, NULL },
};

const uint16_t *ov_mem_module_list(int module)
{
    for (const struct ov_mem_module_types *m = ov_mem_module_lists; m->types != NULL; ++m) {
        if (m->module == module) {
            return m->types;
        }
    }
    return NULL;
}

const char *ov_mem_module_command(int module)
{
    static const struct { int module; const char *command; } commands[] = {
        { MTYPE_MODULE_NSM, "show memory nsm" }, { MTYPE_MODULE_BGP, "show memory bgp" },
        { MTYPE_MODULE_OSPF, "show memory ospf" }, { MTYPE_MODULE_LDP, "show memory ldp" },
        { MTYPE_MODULE_PIM, "show memory pim" }, { MTYPE_MODULE_RIPNG, "show memory ipv6 rip" },
        { MTYPE_MODULE_OSPF6, "show memory ipv6 ospf" }, { MTYPE_MODULE_EIGRP, "show memory eigrp" },
        { MTYPE_MODULE_BFD, "show memory bfd" }, { MTYPE_MODULE_CFM, "show memory cfm" },
        { MTYPE_MODULE_LACP, "show memory lacp" }, { MTYPE_MODULE_AVB, "show memory avb" },
    };
    for (size_t i = 0; i < sizeof commands / sizeof commands[0]; ++i) {
        if (commands[i].module == module) {
            return commands[i].command;
        }
    }
    return NULL;
}

static void ov_mem_show_list(ov_mem_print_fn print, void *arg, const char *line_end, int thread,
                             const struct pal_mem_ctx *ctx, const uint16_t *types)
{
    char line[128];
    for (const uint16_t *t = types; t != NULL; ++t) {
        if (*t == OV_MEM_LIST_SEPARATOR || *t == OV_MEM_LIST_END) {
            core_snprintf(line, sizeof line, "------------------------------ ------------%s",
                          line_end);
            print(arg, line);
            if (*t == OV_MEM_LIST_END) {
                return;
            }
            continue;
        }
        const struct mtype_row *row = *t <= MTYPE_MAX ? ctx->types[*t].row : NULL;
        char id[16];
        const char *label;
        if (row != NULL) {
            label = row->desc != NULL ? row->desc : row->name;
        } else if (*t == MTYPE_UNKNOWN) {
            label = "Unknown";
        } else {
            core_snprintf(id, sizeof id, "%d", *t);
            label = id;
        }
        core_snprintf(line, sizeof line, "%6d %-30.30s:%12d%s", thread, label,
                      (int)pal_mem_count(ctx, *t), line_end);
        print(arg, line);
    }
}

void ov_mem_show(ov_mem_print_fn print, void *arg, const char *line_end,
                 struct pal_mem_ctx *const *contexts, int count, enum ov_mem_show_what what,
                 int module)
{
    char header[256];
    core_snprintf(header, sizeof header,
                  "Thread Memory type                     Alloc cells     Alloc bytes%s"
                  "====== ============================== ============ ===============%s",
                  line_end, line_end);
    print(arg, header);
    const uint16_t *lib = ov_mem_module_list(0);
    const uint16_t *own = ov_mem_module_list(module);
    for (int i = 0; i < count; ++i) {
        if (contexts[i] == NULL) {
            continue;
        }
        if (what != OV_MEM_SHOW_MODULE) {
            ov_mem_show_list(print, arg, line_end, i, contexts[i], lib);
        }
        if (what != OV_MEM_SHOW_LIB && own != NULL && module != 0) {
            ov_mem_show_list(print, arg, line_end, i, contexts[i], own);
        }
    }
}

static void ov_mem_dump_list(FILE *f, const struct pal_mem_ctx *ctx, const uint16_t *types)
{
    for (const uint16_t *t = types; t != NULL && *t != OV_MEM_LIST_END; ++t) {
        if (*t == OV_MEM_LIST_SEPARATOR || *t > MTYPE_MAX || ctx->types[*t].row == NULL) {
            continue;
        }
        const struct mtype_row *row = ctx->types[*t].row;
        fprintf(f, "%s\t%u\n", row->desc != NULL ? row->desc : row->name, ctx->types[*t].count);
    }
}

int ov_mem_dump_file(const char *path, int module)
{
    FILE *f = fopen(path, "a");
    if (f == NULL) {
        return -1;
    }
    const struct pal_mem_ctx *ctx = pal_mem_main_ctx();
    fputs("Memory Dump:\n", f);
    fputs("Memory Library:\n", f);
    if (ctx != NULL) {
        ov_mem_dump_list(f, ctx, ov_mem_module_list(0));
    }
    fputs("Memory Daemon:\n", f);
    if (ctx != NULL && module != 0) {
        ov_mem_dump_list(f, ctx, ov_mem_module_list(module));
    }
    fclose(f);
    return 0;
}
