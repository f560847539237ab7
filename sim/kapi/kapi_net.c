/* Packet-type handlers, netfilter hooks and buffer copies of the stand-in
 * kernel. */
#include <kapi/kapi.h>

/* Shared worker of skb_clone and skb_copy_expand. The result has its own data area of headroom +
   len + tailroom bytes, so writes to one buffer do not show in the other. The caller owns it; a
   failed allocation gives NULL and leaves the source as it was. */
static struct sk_buff *skb_copy_with_room(const struct sk_buff *s, unsigned int headroom,
                                          unsigned int tailroom, gfp_t flags)
{
    struct sk_buff *n = alloc_skb(headroom + s->len + tailroom, flags);

    if (!n) return NULL;
    /* Reserving comes before skb_put, because it moves the start of the still empty data area. The
       gap it opens also takes the link header below. */
    skb_reserve(n, (int)headroom);
    memcpy(skb_put(n, s->len), s->data, s->len);
    n->dev = s->dev;
    n->protocol = s->protocol;
    n->pkt_type = s->pkt_type;
    n->ovflags = s->ovflags;
    /* headers keep their offsets from the data */
    if (s->mac_header && (unsigned int)(s->data - s->mac_header) <= headroom)
        n->mac_header = n->data - (s->data - s->mac_header);
    /* The memcpy above covers bytes from s->data on, so a link header in front of data needs its
       own copy. With 14 such bytes and a headroom of 32, it lands at n->data - 14; with a headroom
       of 10 the check above has left n->mac_header alone and nothing is copied. */
    if (s->mac_header && n->mac_header && s->mac_header < s->data)
        memcpy(n->mac_header, s->mac_header, (size_t)(s->data - s->mac_header));
    if (s->network_header) n->network_header = n->data + (s->network_header - s->data);
    if (s->transport_header) n->transport_header = n->data + (s->transport_header - s->data);
    memcpy(n->cb, s->cb, sizeof n->cb);
    n->ip_summed = s->ip_summed;
    return n;
}

/* Unlike the Linux call of this name, this duplicates the data too instead of sharing it. */
struct sk_buff *skb_clone(struct sk_buff *s, gfp_t flags)
{
    return skb_copy_with_room(s, skb_headroom(s), skb_tailroom(s), flags);
}

struct sk_buff *skb_copy_expand(const struct sk_buff *s, int newheadroom, int newtailroom, gfp_t flags)
{
    if (newheadroom < 0 || newtailroom < 0) return NULL;
    return skb_copy_with_room(s, (unsigned int)newheadroom, (unsigned int)newtailroom, flags);
}

/* Builds a buffer as a driver would hand it up: mac_header at the first frame byte, data and
   network_header net_off bytes further. A 60-byte frame with net_off 14 ends with len 46. The type
   comes in host order. */
struct sk_buff *kapi_skb_from_frame(struct net_device *dev, const void *frame, unsigned int len,
                                    unsigned int net_off, u16 type)
{
    struct sk_buff *s;

    if (net_off > len) return NULL;
    s = alloc_skb(len + 64, GFP_ATOMIC);
    if (!s) return NULL;
    skb_reserve(s, 32);
    memcpy(skb_put(s, len), frame, len);
    /* Both resets record the current data position, so one must run before the pull and the other
       after it. */
    skb_reset_mac_header(s);
    skb_pull(s, net_off);
    skb_reset_network_header(s);
    s->dev = dev;
    s->protocol = cpu_to_be16(type);
    return s;
}

/* ---- packet-type table ------------------------------------------------ */
static struct list_head ptype_table[OV_PTYPE_HASH_SIZE];
/* Set by the first ptype_head call; both callers hold ptype_lock around it. */
static int ptype_ready;
static pthread_mutex_t ptype_lock = PTHREAD_MUTEX_INITIALIZER;

/* Call with ptype_lock held. The mask needs OV_PTYPE_HASH_SIZE to be a power of two. Handlers for
   every device hash with a NULL device, and unrelated keys may share a bucket. */
static struct list_head *ptype_head(__be16 type, const struct net_device *dev)
{
    if (!ptype_ready) {
        for (int i = 0; i < OV_PTYPE_HASH_SIZE; i++) INIT_LIST_HEAD(&ptype_table[i]);
        ptype_ready = 1;
    }
    return &ptype_table[jhash_2words(type, (u32)(uintptr_t)dev, 0) & (OV_PTYPE_HASH_SIZE - 1)];
}

/* Links the caller's own structure, which must therefore stay alive until dev_remove_pack. */
void dev_add_pack(struct packet_type *pt)
{
    pthread_mutex_lock(&ptype_lock);
    /* added at the head: the entry's back link is the list head itself */
    list_add(&pt->list, ptype_head(pt->type, pt->dev));
    pthread_mutex_unlock(&ptype_lock);
}

void dev_remove_pack(struct packet_type *pt)
{
    pthread_mutex_lock(&ptype_lock);
    list_del_init(&pt->list);
    pthread_mutex_unlock(&ptype_lock);
}

static void deliver_list(struct list_head *head, struct sk_buff *skb, int any_dev)
{
    struct packet_type *pt, *n;

    list_for_each_entry_safe(pt, n, head, list) {
        if (pt->type != skb->protocol) continue;
        /* The two passes take disjoint entries, so a handler is not called twice when both keys
           fall into one bucket. */
        if (any_dev ? pt->dev != NULL : pt->dev != skb->dev) continue;
        /* Each handler gets a reference of its own and has to drop it. */
        pt->func(skb_get(skb), skb->dev, pt, skb->dev);
    }
}

/* Uses up the caller's reference. The lock covers just the bucket lookup, so a handler may itself
   add or remove packet types without deadlock. */
void kapi_netif_receive_skb(struct sk_buff *skb)
{
    pthread_mutex_lock(&ptype_lock);
    struct list_head *any = ptype_head(skb->protocol, NULL);
    struct list_head *own = ptype_head(skb->protocol, skb->dev);
    pthread_mutex_unlock(&ptype_lock);
    deliver_list(any, skb, 1);
    /* Without a device both keys are equal, and a second pass would deliver again to the handlers
       with a NULL device. */
    if (own != any || skb->dev) deliver_list(own, skb, 0);
    kfree_skb(skb);
}

int netif_rx(struct sk_buff *skb)
{
    kapi_netif_receive_skb(skb);
    return NET_RX_SUCCESS;
}

/* ---- netfilter -------------------------------------------------------- */
static LIST_HEAD(nf_hooks);
static pthread_mutex_t nf_lock = PTHREAD_MUTEX_INITIALIZER;
static int nf_fail_next;

void kapi_nf_fail_register(int n)
{
    nf_fail_next = n;
}

/* Keeps nf_hooks sorted by rising priority, with equal priorities in order of registration: 5 goes
   between 0 and 10. The link lives inside ops, so ops must outlast its registration. */
int nf_register_net_hook(struct net *net, const struct nf_hook_ops *ops)
{
    struct nf_hook_ops *o = (struct nf_hook_ops *)ops, *pos;

    (void)net;
    if (nf_fail_next > 0) {
        nf_fail_next--;
        return -ENOMEM;
    }
    pthread_mutex_lock(&nf_lock);
    list_for_each_entry(pos, &nf_hooks, kapi_entry)
        if (pos->priority > o->priority) break;
    /* If no entry has a higher priority, pos->kapi_entry is the list head itself and this appends
       at the end, also for an empty list. */
    list_add_tail(&o->kapi_entry, &pos->kapi_entry);
    pthread_mutex_unlock(&nf_lock);
    return 0;
}

void nf_unregister_net_hook(struct net *net, const struct nf_hook_ops *ops)
{
    struct nf_hook_ops *o = (struct nf_hook_ops *)ops;

    (void)net;
    pthread_mutex_lock(&nf_lock);
    if (o->kapi_entry.next) /* never registered: nothing to unlink */
        list_del_init(&o->kapi_entry);
    pthread_mutex_unlock(&nf_lock);
}

/* Runs the matching hooks by priority; the first verdict other than NF_ACCEPT ends the walk and is
   returned. */
unsigned int kapi_nf_hook_run(u8 pf, unsigned int hooknum, struct sk_buff *skb)
{
    struct nf_hook_ops *o;
    struct nf_hook_state st = {(u8)hooknum, pf, skb ? skb->dev : NULL, NULL};

    list_for_each_entry(o, &nf_hooks, kapi_entry) {
        if (o->pf != pf || o->hooknum != hooknum) continue;
        unsigned int v = o->hook(o->priv, skb, &st);
        if (v != NF_ACCEPT) return v;
    }
    return NF_ACCEPT;
}
