/* Memory type ids of the daemon core. Every typed allocation names one; the
 * per-thread context counts the blocks held of each. Ids are stable: they
 * appear in memory dumps and "show memory" output. */
#ifndef PAL_MEMORY_TYPES_H
#define PAL_MEMORY_TYPES_H

enum mtype_id {
    MTYPE_TMP = 0,
    MTYPE_THREAD_MASTER = 4,
    MTYPE_THREAD = 5,
    MTYPE_LINK_LIST = 6,
    MTYPE_LINK_NODE = 7,
    MTYPE_OV_AVLTREE = 8,
    MTYPE_OV_AVLTREE_NODE = 9,
    MTYPE_HASH = 10,
    MTYPE_HASH_BACKET = 11,
    MTYPE_STREAM = 12,
    MTYPE_STREAM_DATA = 13,
    MTYPE_STREAM_FIFO = 14,
    MTYPE_CONTG_STREAM = 15,
    MTYPE_BUFFER = 16,
    MTYPE_OV_CMSG = 17,
    MTYPE_PREFIX = 18,
    MTYPE_PREFIX_IPV4 = 19,
    MTYPE_PREFIX_IPV6 = 20,
    MTYPE_SOCKUNION = 21,
    MTYPE_IF = 22,
    MTYPE_IF_DB = 23,
    MTYPE_IF_VLAN = 24,
    MTYPE_CONNECTED = 25,
    MTYPE_VECTOR = 31,
    MTYPE_VECTOR_INDEX = 32,
    MTYPE_COMMAND_STRVEC = 35,
    MTYPE_MD5_KEY_STRING = 75,
    MTYPE_MEM_CONTEXT = 697,
    MTYPE_OV = 701,
    MTYPE_OV_IPRANGE = 702,
    MTYPE_OV_MLDP_P2MP_OPAQUE_TLV = 703,
    MTYPE_OV_STAT = 704,
    MTYPE_UNKNOWN = 727,
    MTYPE_OV_CPDP_DB = 728,
    MTYPE_OV_TXTS_FD = 729,
    MTYPE_OV_TXTS_REQ = 730,
    MTYPE_OV_TXTS_COMP_INFO = 731,
    MTYPE_OV_COMP_ID_KEY = 732,
    MTYPE_MAX = 1119
};

/* Module ids that group the types. */
enum mtype_module {
    MTYPE_MODULE_SPECIAL = 0,
    MTYPE_MODULE_NSM = 1,
    MTYPE_MODULE_RIPNG = 3,
    MTYPE_MODULE_OSPF = 4,
    MTYPE_MODULE_OSPF6 = 5,
    MTYPE_MODULE_BGP = 6,
    MTYPE_MODULE_LDP = 7,
    MTYPE_MODULE_PIM = 10,
    MTYPE_MODULE_EIGRP = 17,
    MTYPE_MODULE_BFD = 18,
    MTYPE_MODULE_CFM = 19,
    MTYPE_MODULE_LACP = 20,
    MTYPE_MODULE_TPOAM = 23,
    MTYPE_MODULE_LSPOAM = 24,
    MTYPE_MODULE_LISP = 26,
    MTYPE_MODULE_AVB = 28,
    MTYPE_MODULE_LIB = 31
};

#endif
