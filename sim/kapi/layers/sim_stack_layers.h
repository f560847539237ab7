/* Stand-in stack-layer modules (Ethernet, MPLS, G-ACh) for pktstack. */
#ifndef SIM_STACK_LAYERS_H
#define SIM_STACK_LAYERS_H

#include "ov_proto_stack.h"

#ifdef __cplusplus
extern "C" {
#endif

/* next-protocol values of the MPLS layer */
enum {
    SIM_MPLS_NEXT_LABEL = 1,
    SIM_MPLS_NEXT_GACH = 2,
    SIM_MPLS_NEXT_IPV4 = 4,
    SIM_MPLS_NEXT_OTHER = 5,
};

struct sim_eth_ctx {
    unsigned char dst[6];
    unsigned char src[6];
};

struct sim_mpls_ctx {
    u32 label;
    u8 tc;
    u8 ttl;
};

struct sim_gach_ctx {
    u16 channel_type;
};

int sim_ethstack_register(void);
void sim_ethstack_unregister(void);
int sim_mplsstack_register(void);
void sim_mplsstack_unregister(void);
int sim_gachstack_register(void);
void sim_gachstack_unregister(void);
struct layer *sim_gach_layer(void);

/* Order in which the layers wrote their headers: 'E', 'V', 'M', 'G'. */
const char *sim_stack_encap_trace(void);
void sim_stack_encap_trace_clear(void);

#ifdef __cplusplus
}
#endif
#endif
