/* The link-layer module's own calls that the forwarder uses: frame
 * classification, transmit, receive processing and the VLAN parser. Frames
 * are recorded for tests instead of reaching a real wire or stack. */
#include <kapi/kapi.h>
#include <kapi/ovnam_sim.h>

int multiplexvlan_enabled;

#define LLM_SIM_MAX 256
struct llm_rec {
    unsigned char *bytes;
    unsigned int len;
    u32 flags;
    u8 mode;
};
static struct llm_rec wire[LLM_SIM_MAX], stack[LLM_SIM_MAX];
static unsigned int wire_n, stack_n;
static unsigned long simif_n;
static int route_result_once;
static pthread_mutex_t llm_lock = PTHREAD_MUTEX_INITIALIZER;

static void record(struct llm_rec *r, unsigned int *n, const unsigned char *from, unsigned int len, u32 flags,
                   u8 mode)
{
    pthread_mutex_lock(&llm_lock);
    if (*n < LLM_SIM_MAX) {
        r[*n].bytes = malloc(len ? len : 1);
        if (r[*n].bytes) {
            memcpy(r[*n].bytes, from, len);
            r[*n].len = len;
            r[*n].flags = flags;
            r[*n].mode = mode;
            (*n)++;
        }
    }
    pthread_mutex_unlock(&llm_lock);
}

static int get(const struct llm_rec *r, unsigned int n, unsigned int i, unsigned char *out, unsigned int max)
{
    int len;

    pthread_mutex_lock(&llm_lock);
    if (i >= n) {
        pthread_mutex_unlock(&llm_lock);
        return -1;
    }
    memcpy(out, r[i].bytes, r[i].len < max ? r[i].len : max);
    len = (int)r[i].len;
    pthread_mutex_unlock(&llm_lock);
    return len;
}

unsigned int ovnam_sim_llm_wire_count(void) { return wire_n; }
unsigned int ovnam_sim_llm_stack_count(void) { return stack_n; }
unsigned long ovnam_sim_llm_simif_count(void) { return simif_n; }

int ovnam_sim_llm_wire_frame(unsigned int i, unsigned char *out, unsigned int max)
{
    return get(wire, wire_n, i, out, max);
}

int ovnam_sim_llm_stack_frame(unsigned int i, unsigned char *out, unsigned int max, u32 *flags, u8 *mode)
{
    int r = get(stack, stack_n, i, out, max);
    if (r >= 0) {
        if (flags) *flags = stack[i].flags;
        if (mode) *mode = stack[i].mode;
    }
    return r;
}

void ovnam_sim_llm_clear(void)
{
    pthread_mutex_lock(&llm_lock);
    for (unsigned int i = 0; i < wire_n; i++) free(wire[i].bytes);
    for (unsigned int i = 0; i < stack_n; i++) free(stack[i].bytes);
    wire_n = stack_n = 0;
    simif_n = 0;
    route_result_once = 0;
    pthread_mutex_unlock(&llm_lock);
}

void ovnam_sim_llm_route_result_once(int result)
{
    route_result_once = result;
}

static int is_tag(u16 tpid)
{
    return tpid == 0x8100 || tpid == 0x9100 || tpid == 0x9200 || tpid == 0x88A8;
}

int LLM_ParseOutVlans(const u8 *pos, unsigned int len, SLinkSimVlans *vlans)
{
    unsigned int off = 0;

    vlans->numVlan = 0;
    while (vlans->numVlan < LLM_MAX_VLANS && off + 4 <= len) {
        u16 tpid = (u16)(pos[off] << 8 | pos[off + 1]);
        if (!is_tag(tpid)) break;
        vlans->vlan[vlans->numVlan].protocol = tpid;
        vlans->vlan[vlans->numVlan].tci = (u16)(pos[off + 2] << 8 | pos[off + 3]);
        vlans->numVlan++;
        off += 4;
    }
    return (int)off;
}

__be16 LLM_EthernetTypeTrans(struct sk_buff *skb)
{
    SLinkSimVlans v;
    const u8 *d = skb->data;
    unsigned int hdr;
    u16 type = 0;

    skb_reset_mac_header(skb);
    if (skb->len < ETH_HLEN) {
        skb->pkt_type = PACKET_OTHERHOST;
        skb->protocol = 0;
        return 0;
    }
    if (d[0] & 1)
        skb->pkt_type = (d[0] & d[1] & d[2] & d[3] & d[4] & d[5]) == 0xff ? PACKET_BROADCAST : PACKET_MULTICAST;
    else
        skb->pkt_type = PACKET_HOST;
    hdr = 12 + (unsigned int)LLM_ParseOutVlans(d + 12, skb->len - 12, &v);
    if (hdr + 2 <= skb->len) type = (u16)(d[hdr] << 8 | d[hdr + 1]);
    hdr = hdr + 2 <= skb->len ? hdr + 2 : skb->len;
    skb_pull(skb, hdr);
    skb_reset_network_header(skb);
    skb->protocol = cpu_to_be16(type);
    return skb->protocol;
}

static void record_from_mac(struct llm_rec *r, unsigned int *n, struct sk_buff *skb, u32 flags, u8 mode)
{
    const unsigned char *from = skb->mac_header && skb->mac_header <= skb->data ? skb->mac_header : skb->data;
    record(r, n, from, (unsigned int)(skb->tail - from), flags, mode);
}

int LLM_CommonXmit(struct sk_buff *skb, void *iface)
{
    (void)iface;
    record(wire, &wire_n, skb->data, skb->len, 0, 0);
    kfree_skb(skb);
    return 0;
}

int LLM_RawTransmit(struct sk_buff *skb)
{
    record(wire, &wire_n, skb->data, skb->len, 0, 0);
    kfree_skb(skb);
    return 0;
}

int LLM_RouteIncomingPacket(struct sk_buff *skb)
{
    const LLM_RxPktInfo *ri = (const LLM_RxPktInfo *)skb->cb;
    int r = route_result_once;

    route_result_once = 0;
    if (!r) record_from_mac(stack, &stack_n, skb, ri->flags, ri->runTimeMode);
    kfree_skb(skb);
    return r;
}

void LLM_SimIfStatUpdate(struct sk_buff *skb, void *iface)
{
    (void)skb;
    (void)iface;
    pthread_mutex_lock(&llm_lock);
    simif_n++;
    pthread_mutex_unlock(&llm_lock);
}
