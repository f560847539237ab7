/*
 * What the port's kernel modules use of the port's link-layer module, which
 * lies outside this tree (a stand-in serves it in user space).
 */
#ifndef OV_LLM_H
#define OV_LLM_H

#include <linux/types.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LLM_MAX_VLANS 6

typedef struct SVlan {
    u16 protocol; /* TPID */
    u16 tci;
} SVlan;

typedef struct SLinkMgrSimVlans {
    u32 numVlan;
    SVlan vlan[LLM_MAX_VLANS];
    u32 num_nonPriorityVlans;
    SVlan nonPriorityVlans[LLM_MAX_VLANS];
} SLinkMgrSimVlans;

/* The VLAN stack of a port interface: 0, or an error. */
int getSimnetVlans(u32 if_index, SLinkMgrSimVlans *vlans);

/* Receive hook: returns LLM_RX_NOT_TAKEN to let the module deliver the
 * frame, 0 when the hook took and freed it. */
#define LLM_RX_NOT_TAKEN 5
struct sk_buff;
typedef int (*LLM_ReceiveCallback)(struct sk_buff *skb);
typedef int (*LLM_SendCallback)(struct sk_buff *skb);
int LLM_RegisterPriorityReceiveCallback(LLM_ReceiveCallback cb, int flags);
int LLM_UnregisterSpecificReceiveCallback(LLM_ReceiveCallback cb);
int LLM_RegisterSendCallback(LLM_SendCallback cb);
int LLM_UnregisterSendCallback(void);

#ifdef __cplusplus
}
#endif
#endif
