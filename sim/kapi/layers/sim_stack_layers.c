/*
 * Stand-ins for the port's stack-layer modules (ethstack, mplsstack,
 * gachstack): the Ethernet layer (Ethernet and VLAN protocols), the MPLS
 * layer and the G-ACh layer, registered with pktstack as the port's own
 * modules would. Next-protocol values: Ethernet types on the Ethernet layer,
 * SIM_MPLS_NEXT_* on the MPLS layer, channel types on the G-ACh layer.
 */
#include <linux/module.h>
#include <linux/kernel.h>

#include "ov_proto_stack.h"
#include "sim_stack_layers.h"

/* Holds up to 15 letters, one per encapsulation call in call order, plus the NUL. */
static char encap_trace[16];
static int encap_trace_len;

/* trace adds no terminator, so it is written here. The caller gets the static buffer itself, which
   later encapsulations overwrite. */
const char *sim_stack_encap_trace(void)
{
    encap_trace[encap_trace_len] = 0;
    return encap_trace;
}

void sim_stack_encap_trace_clear(void)
{
    encap_trace_len = 0;
}

static void trace(char c)
{
    if (encap_trace_len < (int)sizeof(encap_trace) - 1)
        encap_trace[encap_trace_len++] = c;
}

/* Reads a big-endian value: 0x81 0x00 gives 0x8100. */
static u16 rd16(const unsigned char *p)
{
    return (u16)((p[0] << 8) | p[1]);
}

/* Consumes n header bytes, or returns -1 and changes nothing if fewer remain. The parsers save the
   old data pointer first, because they read the header after this has moved past it. */
static int take(struct proto_sk_buff *skb, int n)
{
    if (skb->remaining_data_len < n)
        return -1;
    skb->data += n;
    skb->remaining_data_len = (s16)(skb->remaining_data_len - n);
    return 0;
}

/* ---- Ethernet ------------------------------------------------------------- */
static int eth_parse(struct proto_sk_buff *skb)
{
    unsigned char *h = skb->data;

    if (take(skb, ETH_HLEN))
        return PROTO_RX_CONTINUE;
    skb->mac = h;
    /* The Ethernet type follows the two 6-byte addresses and selects the next protocol. */
    return rd16(h + 12);
}

/* The tag's TPID was already consumed as the previous header's type, so data starts at the TCI and
   the next type is at byte 2. Stacked tags come through here one by one, each adding to
   vlan_count. */
static int vlan_parse(struct proto_sk_buff *skb)
{
    unsigned char *h = skb->data;

    if (take(skb, 4))
        return PROTO_RX_CONTINUE;
    skb->vlan_count++;
    return rd16(h + 2);
}

/* Writes the 14-byte header at write_position, with info->nlpf as its type; above a VLAN tag that
   is 0x8100, stored as 0x81 0x00. The return value and the growth of data_written_till_now are
   both the bytes written. */
static int eth_encap(struct tx_buf_stack_specific *s, struct tx_stack_node_info *info, void *context)
{
    struct sim_eth_ctx *c = context;
    unsigned char *w = (unsigned char *)info->write_position;

    (void)s;
    trace('E');
    memcpy(w, c->dst, ETH_ALEN);
    memcpy(w + 6, c->src, ETH_ALEN);
    w[12] = (unsigned char)(info->nlpf >> 8);
    w[13] = (unsigned char)info->nlpf;
    s->data_written_till_now += ETH_HLEN;
    return ETH_HLEN;
}

/* Must equal what eth_encap writes; the same holds for the other length callbacks and their
   encapsulators. */
static int eth_len(void *context)
{
    (void)context;
    return ETH_HLEN;
}

/* A VLAN node's context is the tag (SVlan, host order): its TCI, then the
 * next type (the following tag's TPID or the payload's type). */
static int vlan_encap(struct tx_buf_stack_specific *s, struct tx_stack_node_info *info, void *context)
{
    const SVlan *v = context;
    unsigned char *w = (unsigned char *)info->write_position;

    trace('V');
    w[0] = (unsigned char)(v->tci >> 8);
    w[1] = (unsigned char)v->tci;
    w[2] = (unsigned char)(info->nlpf >> 8);
    w[3] = (unsigned char)info->nlpf;
    s->data_written_till_now += 4;
    return 4;
}

static int vlan_len(void *context)
{
    (void)context;
    return 4;
}

/* Connects VLAN to its own layer under type 0x8100, the value a parser returns when a tag follows. */
static struct layer_connector eth_tx_caps[] = {
    {LAYER_ETHERNET, PUI_VLAN, 0, LAYER_ETHERNET, ETH_P_8021Q},
};

static struct layer eth_layer = {
    .li = LAYER_ETHERNET,
    .num_tx_capability = 1,
    .pui_hash_size = 2,
    .nlpf_hash_size = 16,
    .tx_capability_db = eth_tx_caps,
};

static struct proto_registration_item eth_proto = {
    .pk_process_cb = eth_parse,
    .encap_cb = eth_encap,
    .get_encap_length = eth_len,
    .li = LAYER_ETHERNET,
    .pui = PUI_ETHERNET,
};

static struct proto_registration_item vlan_proto = {
    .pk_process_cb = vlan_parse,
    .encap_cb = vlan_encap,
    .get_encap_length = vlan_len,
    .li = LAYER_ETHERNET,
    .pui = PUI_VLAN,
};

/* ---- MPLS ----------------------------------------------------------------- */
static int mpls_parse(struct proto_sk_buff *skb)
{
    unsigned char *h = skb->data;

    if (take(skb, 4))
        return PROTO_RX_CONTINUE;
    /* Set at the first label alone, so it keeps pointing at the top of the stack while further
       labels are parsed. */
    if (!skb->mplsh)
        skb->mplsh = (struct ov_mpls_header *)h;
    skb->mpls_count++;
    /* The lowest bit of the third byte marks the bottom of the stack; while it is clear, another
       label follows. */
    if (!(h[2] & 1))
        return SIM_MPLS_NEXT_LABEL;
    /* The first payload byte is needed below, so an empty payload cannot be classified. */
    if (skb->remaining_data_len < 1)
        return PROTO_RX_CONTINUE;
    /* MPLS has no type field, so the first payload nibble decides: 0x45 gives 4 and thus IPv4,
       0x10 gives 1 and thus G-ACh. The byte is not consumed, as it belongs to the next header. */
    switch (skb->data[0] >> 4) {
    case 1:
        return SIM_MPLS_NEXT_GACH;
    case 4:
        return SIM_MPLS_NEXT_IPV4;
    default:
        return SIM_MPLS_NEXT_OTHER;
    }
}

static int mpls_encap(struct tx_buf_stack_specific *s, struct tx_stack_node_info *info, void *context)
{
    struct sim_mpls_ctx *c = context;
    unsigned char *w = (unsigned char *)info->write_position;
    /* Label in the top 20 bits, then 3 bits of traffic class, the bottom bit and the TTL. Label
       16, class 0 and TTL 64 at the bottom give 0x00010140. The bottom bit stays clear just when
       another label follows, which is what mpls_parse tests. */
    u32 word = (c->label << 12) | ((u32)(c->tc & 7) << 9) | (info->nlpf == SIM_MPLS_NEXT_LABEL ? 0 : 0x100) | c->ttl;

    trace('M');
    w[0] = (unsigned char)(word >> 24);
    w[1] = (unsigned char)(word >> 16);
    w[2] = (unsigned char)(word >> 8);
    w[3] = (unsigned char)word;
    s->data_written_till_now += 4;
    return 4;
}

static int mpls_len(void *context)
{
    (void)context;
    return 4;
}

static struct layer_connector mpls_tx_caps[] = {
    {LAYER_MPLS, 0, 0, LAYER_MPLS, SIM_MPLS_NEXT_LABEL},
};

/* Labels are reached on receive from the Ethernet layer by the MPLS unicast type; mpls_tx_caps
   covers a label on top of another. */
static struct layer_connector mpls_rx_caps[] = {
    {LAYER_MPLS, 0, 0, LAYER_ETHERNET, ETH_P_MPLS_UC},
};

static struct layer mpls_layer = {
    .li = LAYER_MPLS,
    .num_tx_capability = 1,
    .pui_hash_size = 1,
    .nlpf_hash_size = 8,
    .tx_capability_db = mpls_tx_caps,
};

static struct proto_registration_item mpls_proto = {
    .pk_process_cb = mpls_parse,
    .encap_cb = mpls_encap,
    .get_encap_length = mpls_len,
    .li = LAYER_MPLS,
    .pui = 0,
    .rx_capability_item_count = 1,
    .rx_capability = mpls_rx_caps,
};

/* ---- G-ACh ---------------------------------------------------------------- */
static int gach_parse(struct proto_sk_buff *skb)
{
    unsigned char *h = skb->data;

    if (take(skb, 4))
        return PROTO_RX_CONTINUE;
    skb->nh.gach = (struct gachhdr *)h;
    /* A first nibble other than 1 is not a G-ACh header, so no channel type is returned. */
    if (GACH_TYPE(skb->nh.gach) != 1)
        return PROTO_RX_CONTINUE;
    return rd16(h + 2);
}

static int gach_encap(struct tx_buf_stack_specific *s, struct tx_stack_node_info *info, void *context)
{
    struct sim_gach_ctx *c = context;
    unsigned char *w = (unsigned char *)info->write_position;

    trace('G');
    /* First nibble 1 and version 0: the nibble by which mpls_parse and gach_parse recognise this
       header. */
    w[0] = 0x10;
    w[1] = 0;
    w[2] = (unsigned char)(c->channel_type >> 8);
    w[3] = (unsigned char)c->channel_type;
    s->data_written_till_now += 4;
    return 4;
}

static int gach_len(void *context)
{
    (void)context;
    return 4;
}

/* Matches the value mpls_parse returns for a first nibble of 1. */
static struct layer_connector gach_rx_caps[] = {
    {LAYER_GACH, 0, 0, LAYER_MPLS, SIM_MPLS_NEXT_GACH},
};

static struct layer gach_layer = {
    .li = LAYER_GACH,
    .pui_hash_size = 1,
    .nlpf_hash_size = 16,
};

static struct proto_registration_item gach_proto = {
    .pk_process_cb = gach_parse,
    .encap_cb = gach_encap,
    .get_encap_length = gach_len,
    .li = LAYER_GACH,
    .pui = 0,
    .rx_capability_item_count = 1,
    .rx_capability = gach_rx_caps,
};

/* ---- registration, in the port's load order ------------------------------ */
int sim_ethstack_register(void)
{
    int r;

    /* registered again after an unregistration: the sizes are masks now */
    eth_layer.pui_hash_size = 2;
    eth_layer.nlpf_hash_size = 16;
    /* The layer goes first, then its protocols. The first error skips the remaining steps and is
       returned. */
    r = register_layer(&eth_layer);
    if (!r)
        r = register_protocol(&eth_proto);
    if (!r)
        r = register_protocol(&vlan_proto);
    return r;
}

/* Reverse of the registration order, so the protocols leave before their layer does. */
void sim_ethstack_unregister(void)
{
    unregister_protocol(&vlan_proto);
    unregister_protocol(&eth_proto);
    unregister_layer(&eth_layer);
}

int sim_mplsstack_register(void)
{
    int r;

    /* Restored on each registration for the reason given in sim_ethstack_register. */
    mpls_layer.pui_hash_size = 1;
    mpls_layer.nlpf_hash_size = 8;
    r = register_layer(&mpls_layer);
    if (!r)
        r = register_protocol(&mpls_proto);
    return r;
}

void sim_mplsstack_unregister(void)
{
    unregister_protocol(&mpls_proto);
    unregister_layer(&mpls_layer);
}

int sim_gachstack_register(void)
{
    int r;

    /* These sizes too are set anew before each register_layer call. */
    gach_layer.pui_hash_size = 1;
    gach_layer.nlpf_hash_size = 16;
    r = register_layer(&gach_layer);
    if (!r)
        r = register_protocol(&gach_proto);
    return r;
}

void sim_gachstack_unregister(void)
{
    unregister_protocol(&gach_proto);
    unregister_layer(&gach_layer);
}

/* Returns the static object itself, not a copy, whether or not it is registered at the time. */
struct layer *sim_gach_layer(void)
{
    return &gach_layer;
}
