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
/* iface: the simulated interface the stack sends the frame on (opaque) */
typedef int (*LLM_SendCallback)(struct sk_buff *skb, void *iface);
int LLM_RegisterPriorityReceiveCallback(LLM_ReceiveCallback cb, int flags);
int LLM_UnregisterSpecificReceiveCallback(LLM_ReceiveCallback cb);
int LLM_RegisterSendCallback(LLM_SendCallback cb);
int LLM_UnregisterSendCallback(void);

/* The VLAN stack and VN-tag of a frame as the module's parser lays them out. */
typedef struct SLinkSimVlans {
    u8 numVlan;
    SVlan vlan[LLM_MAX_VLANS];
} SLinkSimVlans;

typedef struct SVnTag {
    u16 vifId;
    u16 enable : 1, direction : 1, looped : 1, pointer : 1;
} SVnTag;

/* Per-packet information at the start of a packet's control area (cb). */
#define kRxPktInfoFlagsQuickReturn 1u
typedef struct LLM_RxPktInfo {
    u32 Index;
    union {
        struct {
            void *forwarder_info;
            u8 num_forwarders;
        } fwd;
    } u;
    u32 flags;
    u8 runTimeMode;
} LLM_RxPktInfo;

typedef struct LLM_TxPktInfo {
    u32 Index;
    void *forwarder_info;
    u32 flags;
    u8 runTimeMode;
    u32 user1;
    u32 user2;
} LLM_TxPktInfo;

/* Classifies a frame whose data starts at its Ethernet header: marks the
 * link-layer header there, sets the packet type and the protocol (behind
 * any VLAN tags) and moves the data start to the payload; returns the
 * protocol. */
__be16 LLM_EthernetTypeTrans(struct sk_buff *skb);
/* Normal transmit of a stack frame on its simulated interface (takes it). */
int LLM_CommonXmit(struct sk_buff *skb, void *iface);
/* Sends a ready frame (data at its Ethernet header) on the wire (takes it). */
int LLM_RawTransmit(struct sk_buff *skb);
/* Hands a frame to the module's receive processing; 0 when taken, else
 * not taken (the frame is freed either way). */
int LLM_RouteIncomingPacket(struct sk_buff *skb);
/* Counts a frame as sent on its simulated interface. */
void LLM_SimIfStatUpdate(struct sk_buff *skb, void *iface);
/* Fills the VLAN stack from the tags at `pos` (right after the two MAC
 * addresses), reading at most `len` bytes; returns the bytes the tags use. */
int LLM_ParseOutVlans(const u8 *pos, unsigned int len, SLinkSimVlans *vlans);
/* The multiplex-VLAN switch: on when above 0. */
extern int multiplexvlan_enabled;

#ifdef __cplusplus
}
#endif
#endif
