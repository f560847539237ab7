/*
 * Stand-in for the port NIC driver "ovnam", the link-layer module's calls
 * that pktstack uses, and the port kernel's packet taps.
 *
 * Frames arrive either from the test (ovnam_sim_receive) or from an
 * AF_PACKET socket on a network interface (ovnam_sim_attach); frames the
 * driver accepts for transmit are recorded and, when attached, sent on that
 * interface. Each received frame fills the oldest buffer posted to queue 0
 * and is reported with 4 CRC bytes appended, as the port's NIC does.
 */
#ifndef KAPI_OVNAM_SIM_H
#define KAPI_OVNAM_SIM_H

#include <kapi/kapi.h>
#include "ovnam.h"
#include "ov_llm.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OVNAM_SIM_CRC_LEN 4
#define OVNAM_SIM_MIN_LEN 60

struct ovnam_sim_config {
    unsigned int queues;
    unsigned int depth_max;
    unsigned int buf_size; /* buffer length the NIC starts with */
    unsigned int align_base;
    unsigned int align_remainder;
    unsigned int tx_ring; /* frames the NIC holds before it reports full */
};

/* Back to a fresh NIC with the given (or, for NULL, default) geometry. */
void ovnam_sim_reset(const struct ovnam_sim_config *cfg);

/* A frame arrives: 0 when it filled a buffer, -1 when dropped. */
int ovnam_sim_receive(const void *frame, unsigned int len);

unsigned int ovnam_sim_posted(unsigned int q);
unsigned int ovnam_sim_rx_pending(void);
int ovnam_sim_irq_enabled(void);
/* Results of the latest receive polls, oldest first; returns how many. */
int ovnam_sim_poll_history(int *out, int max);
/* Cookie of the frame delivered last and of the buffer posted last. */
void *ovnam_sim_last_rx_cookie(void);
void *ovnam_sim_last_fill_cookie(void);
unsigned long ovnam_sim_fill_count(void);

/* The next `times` transmits report full (-1: every one). */
void ovnam_sim_tx_full(int times);
/* The next transmit returns `result` (a failure other than full). */
void ovnam_sim_tx_fail_once(int result);
unsigned int ovnam_sim_tx_count(void);
/* Frame i as it went to the wire (transmit header and CRC removed). */
int ovnam_sim_tx_frame(unsigned int i, unsigned char *out, unsigned int max);
unsigned int ovnam_sim_tx_in_flight(void);
unsigned long ovnam_sim_tx_complete_calls(void);
void ovnam_sim_tx_clear(void);

/* Frames handed to Linux through the link-layer module. */
unsigned long ovnam_sim_injected(void);
/* Frames given to the packet taps: count, and frame i with its type. */
unsigned int ovnam_sim_captured(void);
int ovnam_sim_captured_frame(unsigned int i, unsigned char *out, unsigned int max, int *pkt_type);

/* VLAN stack the link-layer module reports for an interface (NULL: none). */
void ovnam_sim_set_vlans(u32 if_index, const SLinkMgrSimVlans *v);

/* The link-layer module's own receive and transmit of a stack frame, with
 * the hooks registered through LLM_Register*: deliver returns 0 when the
 * receive hook took the frame, 1 when the module delivered it; xmit returns
 * the send hook's result (0 without one). Both take the buffer. */
int ovnam_sim_llm_deliver(struct sk_buff *skb);
int ovnam_sim_llm_xmit(struct sk_buff *skb);
/* The same with the simulated interface the stack sends on. */
int ovnam_sim_llm_xmit_on(struct sk_buff *skb, void *iface);

/* What the link-layer module's own calls did: frames sent on the wire
 * (LLM_CommonXmit, LLM_RawTransmit), frames handed to its receive processing
 * (LLM_RouteIncomingPacket, with the receive information's flags and
 * run-time mode), and frames counted on simulated interfaces. */
unsigned int ovnam_sim_llm_wire_count(void);
int ovnam_sim_llm_wire_frame(unsigned int i, unsigned char *out, unsigned int max);
unsigned int ovnam_sim_llm_stack_count(void);
int ovnam_sim_llm_stack_frame(unsigned int i, unsigned char *out, unsigned int max, u32 *flags, u8 *mode);
unsigned long ovnam_sim_llm_simif_count(void);
void ovnam_sim_llm_clear(void);
/* The next LLM_RouteIncomingPacket returns `result` (not taken when not 0). */
void ovnam_sim_llm_route_result_once(int result);

/* AF_PACKET back end on a network interface: 0 or -errno. */
int ovnam_sim_attach(const char *ifname);
void ovnam_sim_detach(void);

#ifdef __cplusplus
}
#endif
#endif
