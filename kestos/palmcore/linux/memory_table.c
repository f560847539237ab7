/* The process-wide memory type table. Rows are in no particular order of
 * ids; row 0 is the placeholder and the table ends with MTYPE_MAX. Each
 * daemon's own types join here as its object kinds arrive. */
#include <stddef.h>

#include "pal_memory.h"

#define ROW(id, desc, module) { id, #id, desc, module }

const struct mtype_row mtype_table[] = {
    { 0, NULL, "Unknown", MTYPE_MODULE_SPECIAL },
    ROW(MTYPE_TMP, "Temporary memory", MTYPE_MODULE_SPECIAL),
    ROW(MTYPE_THREAD_MASTER, "Thread master", MTYPE_MODULE_LIB),
    ROW(MTYPE_THREAD, "Thread", MTYPE_MODULE_LIB),
    ROW(MTYPE_LINK_LIST, "Link List", MTYPE_MODULE_LIB),
    ROW(MTYPE_LINK_NODE, "Link Node", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_AVLTREE, "AVL tree", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_AVLTREE_NODE, "AVL tree node", MTYPE_MODULE_LIB),
    ROW(MTYPE_HASH, "Hash", MTYPE_MODULE_LIB),
    ROW(MTYPE_HASH_BACKET, "Hash Bucket", MTYPE_MODULE_LIB),
    ROW(MTYPE_STREAM, "Stream", MTYPE_MODULE_LIB),
    ROW(MTYPE_STREAM_DATA, "Stream data", MTYPE_MODULE_LIB),
    ROW(MTYPE_STREAM_FIFO, "Stream FIFO", MTYPE_MODULE_LIB),
    ROW(MTYPE_CONTG_STREAM, "Contiguous stream", MTYPE_MODULE_LIB),
    ROW(MTYPE_BUFFER, "Buffer", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_CMSG, "Control message", MTYPE_MODULE_LIB),
    ROW(MTYPE_PREFIX, "Prefix", MTYPE_MODULE_LIB),
    ROW(MTYPE_PREFIX_IPV4, "Prefix IPv4", MTYPE_MODULE_LIB),
    ROW(MTYPE_PREFIX_IPV6, "Prefix IPv6", MTYPE_MODULE_LIB),
    ROW(MTYPE_SOCKUNION, "Socket union", MTYPE_MODULE_LIB),
    ROW(MTYPE_IF, "Interface", MTYPE_MODULE_LIB),
    ROW(MTYPE_IF_DB, "Interface database", MTYPE_MODULE_LIB),
    ROW(MTYPE_IF_VLAN, "Interface VLAN list", MTYPE_MODULE_LIB),
    ROW(MTYPE_CONNECTED, "Connected", MTYPE_MODULE_LIB),
    ROW(MTYPE_VECTOR, "Vector", MTYPE_MODULE_LIB),
    ROW(MTYPE_VECTOR_INDEX, "Vector index", MTYPE_MODULE_LIB),
    ROW(MTYPE_COMMAND_STRVEC, "Command strvec", MTYPE_MODULE_LIB),
    ROW(MTYPE_BUFFER_BUCKET, "Buffer bucket", MTYPE_MODULE_LIB),
    ROW(MTYPE_BUFFER_DATA, "Buffer data", MTYPE_MODULE_LIB),
    ROW(MTYPE_BUFFER_IOV, "Buffer iov", MTYPE_MODULE_LIB),
    ROW(MTYPE_VTY, "VTY", MTYPE_MODULE_LIB),
    ROW(MTYPE_VTY_HIST, "VTY history", MTYPE_MODULE_LIB),
    ROW(MTYPE_VTY_OUT_BUF, "VTY output buffer", MTYPE_MODULE_LIB),
    ROW(MTYPE_COMMAND_NODE, "Command node", MTYPE_MODULE_LIB),
    ROW(MTYPE_COMMAND_DESC, "Command desc", MTYPE_MODULE_LIB),
    ROW(MTYPE_HOST, "Host config", MTYPE_MODULE_LIB),
    ROW(MTYPE_CONFIG, "Config", MTYPE_MODULE_LIB),
    ROW(MTYPE_CONFIG_PASSWORD, "Config password", MTYPE_MODULE_LIB),
    ROW(MTYPE_MD5_KEY_STRING, "MD5 Key string", MTYPE_MODULE_LIB),
    ROW(MTYPE_MEM_CONTEXT, "Context", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV, "Orva Extension", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_IPRANGE, "IP range", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_MLDP_P2MP_OPAQUE_TLV, "Opaque value TLV", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_STAT, "Statistics record", MTYPE_MODULE_LIB),
    ROW(MTYPE_UNKNOWN, "Unknown", MTYPE_MODULE_SPECIAL),
    ROW(MTYPE_OV_CPDP_DB, "CP/DP database", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_TXTS_FD, "Tx timestamp socket", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_TXTS_REQ, "Tx timestamp request", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_TXTS_COMP_INFO, "Tx timestamp component", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_COMP_ID_KEY, "Tracked component id", MTYPE_MODULE_LIB),
    ROW(MTYPE_NSM_CLIENT, "NSM client", MTYPE_MODULE_LIB),
    ROW(MTYPE_NSM_CLIENT_HANDLER, "NSM client connection", MTYPE_MODULE_LIB),
    ROW(MTYPE_NSM_MESSAGE_HANDLER, "NSM message stream", MTYPE_MODULE_LIB),
    ROW(MTYPE_NSM_MESSAGE_ENTRY, "NSM message stream peer", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_BDOOR_MSG_BUF, "Daemon frame holder", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_GEN_IFACE, "Generic interface", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_GEN_ROUTER, "Generic router", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_PENDING_IFACE, "Pending interface", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_PENDING_IFACE_MAP, "Pending interface map entry", MTYPE_MODULE_LIB),
    ROW(MTYPE_MPLS_TRANSPORT_IN_DB, "Transport label incoming database", MTYPE_MODULE_LIB),
    ROW(MTYPE_MPLS_TRANSPORT_IN_DB_NODE, "Transport label incoming request", MTYPE_MODULE_LIB),
    ROW(MTYPE_MPLS_TRANSPORT_OUT_DB, "Transport label outgoing database", MTYPE_MODULE_LIB),
    ROW(MTYPE_MPLS_TRANSPORT_OUT_DB_NODE, "Transport label outgoing request", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_DLC, "Dynamic label change", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_PQ, "Packet queue", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_PQ_STORAGE, "Packet queue slots", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_TARRAY, "Timer array", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_TARRAY_SLOTS, "Timer array slots", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_TARRAY_EVENT, "Timer array event", MTYPE_MODULE_LIB),
    ROW(MTYPE_LSPOAM_TUNNEL_FEC_ENTRY, "Tunnel FEC entry", MTYPE_MODULE_LSPOAM),
    ROW(MTYPE_LSPOAM_CONFIGURED_TUNNEL_ENTRY, "Configured tunnel", MTYPE_MODULE_LSPOAM),
    ROW(MTYPE_LSPOAM_TUNNEL_KEY_ENTRY, "Tunnel id entry", MTYPE_MODULE_LSPOAM),
    ROW(MTYPE_LSPOAM_TUNNEL_LABEL_ENTRY, "Tunnel label entry", MTYPE_MODULE_LSPOAM),
    ROW(MTYPE_LSPOAM_TUNNEL_FEC, "Tunnel FEC", MTYPE_MODULE_LSPOAM),
    ROW(MTYPE_LSPOAM_TUNNEL_BFD_DISC_ENTRY, "Tunnel BFD discriminator entry", MTYPE_MODULE_LSPOAM),
    ROW(MTYPE_OV_PER_SESSION_OWNER, "Per-session statistics owner", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_PER_SESSION_STATS, "Per-session statistics record", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_PER_SESSION_ITEMS, "Per-session statistics items", MTYPE_MODULE_LIB),
    ROW(MTYPE_OV_PER_SESSION_BUFFER, "Per-session statistics value", MTYPE_MODULE_LIB),
    ROW(MTYPE_MAX, "Invalid type", MTYPE_MODULE_SPECIAL),
};

const size_t mtype_table_size = sizeof mtype_table / sizeof mtype_table[0];

const struct mtype_row *mtype_lookup(int type)
{
    if (type < 0 || type > MTYPE_MAX) {
        return NULL;
    }
    for (size_t i = 1; i < mtype_table_size; ++i) {
        if (mtype_table[i].id == (uint32_t)type) {
            return &mtype_table[i];
        }
    }
    return NULL;
}
