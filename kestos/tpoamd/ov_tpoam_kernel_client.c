/* The client of the tpoam kernel module in high performance mode: the
 * protocol device of protocol 0, one command per session operation, the
 * one-second statistics poll, the drain of the module's reports and their
 * routing to the worker that owns the router, the handling of one report
 * there, and the admission of at most 1,000 sessions in kernel reception
 * per worker with its pending list.
 *
 * Every thread of the daemon issues its commands on the port's one
 * descriptor: they are serialised here, and a device busy with another
 * command of the protocol is asked again a few times. A command that
 * fails leaves the mirrored session state and the admission counts as
 * they were. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kdev_client.h"
#include "ov_kern_tpoam_common.h"
#include "ov_cursor.h"
#include "ov_tpoam_cccv.h"
#include "pal_memory.h"

#define SM_FMT "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] "
#define SM_ARGS(r, s) (r)->router_index, (r)->iface_index, (r)->range_index, (s)
#define KERN OV_TPOAM_LOG_KERNEL
#define NOTE(...) ov_tpoam_assert_record("tpoamd/ov_tpoam_kernel_client", __LINE__, __VA_ARGS__)

#define DRAIN_ROOM 0xFFFFu
#define STATS_LEN (OV_TPOAM_STAT_MAX * 4)
#define STATS_PERIOD_MS 1000
#define SOCKET_POLL_MS 10
#define BUSY_TRIES 5
#define DRAINS_PER_POLL 16
#define RECORD_MIN ((uint32_t)sizeof(struct ov_tpoam_user_msg))

int (*ov_tpoam_kernel_device_ioctl)(int fd, unsigned int cmd, void *arg, size_t length) = kdev_ioctl;

static pthread_mutex_t command_lock = PTHREAD_MUTEX_INITIALIZER; /* one command on the device at a time */
static uint8_t *drain_buffer;                                      /* the reading thread's; one per process */
static struct thread *socket_poll[OV_PORT_NONE];                   /* off the card: each port's readiness poll */

/* One command on a whole argument block ({u32 data_len, data}), which
 * holds the device's reply afterwards. 0 (or more) or -errno. */
static int command_block(unsigned int code, void *block, size_t size)
{
    struct ov_tpoam_master *m = ov_tpoam_master_current();
    if (!m || m->kernel_fd < 0)
        return -EBADF;
    int rc = -EIO;
    pthread_mutex_lock(&command_lock);
    for (int i = 0; i < BUSY_TRIES; i++) {
        errno = 0;
        int r = ov_tpoam_kernel_device_ioctl(m->kernel_fd, code, block, size);
        rc = r >= 0 ? r : -(errno ? errno : EIO);
        if (rc != -EBUSY)
            break;
    }
    pthread_mutex_unlock(&command_lock);
    return rc;
}

/* One record of a session or channel command. */
static int command(unsigned int code, const void *record, uint32_t length)
{
    uint8_t block[4 + sizeof(struct ov_tpoam_up_param)];
    if (length > sizeof block - 4)
        return -EINVAL;
    memcpy(block, &length, 4);
    memcpy(block + 4, record, length);
    return command_block(code, block, 4 + (size_t)length);
}

static uint32_t config_index(const struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    return (uint32_t)r->kernel_config_base + sm_id;
}

/* ---- admission -------------------------------------------------------------------- */

void ov_tpoam_kernel_unpend(struct ov_tpoam_cccv *cc)
{
    struct ov_tpoam_child *c = ov_tpoam_child_current();
    if (!cc->kernel_pending_node)
        return;
    struct listnode *node = cc->kernel_pending_node;
    pal_mem_free(MTYPE_OV_TPOAM_CCCV_PEND_SESSION, node->data);
    if (c)
        listnode_free(c->kernel_pending_list, node);
    cc->kernel_pending_node = NULL;
}

void ov_tpoam_kernel_leave_reception(struct ov_tpoam_cccv *cc)
{
    struct ov_tpoam_child *c = ov_tpoam_child_current();
    if (cc->kernel_state == OV_TPOAM_KERN_RECEIVING && c) {
        c->app_session_count = c->app_session_count > 0 ? c->app_session_count - 1 : 0;
        c->app_pkt_count = c->app_pkt_count >= cc->pkts_per_sec ? c->app_pkt_count - cc->pkts_per_sec : 0;
    }
    /* Out of the count: should the hand-over fail, the next good packet
     * tries again without counting it twice. */
    if (cc->kernel_state == OV_TPOAM_KERN_RECEIVING)
        cc->kernel_state = OV_TPOAM_KERN_INIT;
}

void ov_tpoam_kernel_pend_session(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    struct ov_tpoam_child *c = ov_tpoam_child_current();
    if (!cc || !c || cc->kernel_pending_node)
        return;
    struct ov_tpoam_kernel_pending_entry *e = pal_mem_zalloc(MTYPE_OV_TPOAM_CCCV_PEND_SESSION, sizeof *e);
    if (!e)
        return;
    e->range = r;
    e->sm_id = sm_id;
    cc->kernel_pending_node = listnode_append(c->kernel_pending_list, e);
    if (!cc->kernel_pending_node) {
        pal_mem_free(MTYPE_OV_TPOAM_CCCV_PEND_SESSION, e);
        return;
    }
    cc->tx_suppress |= OV_TPOAM_TX_KERNEL_HOLD;
    ov_tpoam_cc_timers_stop(cc, 0);
}

void process_next_pending_session(void)
{
    struct ov_tpoam_child *c = ov_tpoam_child_current();
    if (!c || !c->kernel_pending_list->head)
        return;
    struct listnode *node = c->kernel_pending_list->head;
    struct ov_tpoam_kernel_pending_entry *e = node->data;
    listnode_free(c->kernel_pending_list, node);
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(e->range, e->sm_id);
    if (cc) {
        cc->kernel_pending_node = NULL;
        cc->tx_suppress &= (uint8_t)~OV_TPOAM_TX_KERNEL_HOLD;
        start_rx_kernel(e->range, e->sm_id);
        ov_tpoam_log(KERN, 7, SM_FMT "Pending -> Active : App session count = %d\n", SM_ARGS(e->range, e->sm_id),
                     (int)c->app_session_count);
    }
    pal_mem_free(MTYPE_OV_TPOAM_CCCV_PEND_SESSION, e);
}

/* ---- session commands ------------------------------------------------------------------ */

/* The hardware address of the LSP/PW's Linux interface: as NSM reported
 * it, else as the system knows it. */
static void iface_mac(const struct ov_tpoam_iface *iface, uint8_t mac[6])
{
    memset(mac, 0, 6);
    if (!iface || !iface->gen)
        return;
    if (iface->gen->hw_len == 6) {
        memcpy(mac, iface->gen->hw_addr, 6);
        return;
    }
    const struct interface *ifp = iface->gen->ifp;
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    if (!ifp || !if_indextoname(ifp->ifindex, ifr.ifr_name))
        return;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (ioctl(fd, SIOCGIFHWADDR, &ifr) == 0)
        memcpy(mac, ifr.ifr_hwaddr.sa_data, 6);
    close(fd);
}

static void opaque(const struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint8_t out[OV_TPOAM_OPAQUE_LEN])
{
    const uint32_t words[4] = {r->router_index, r->iface_index, r->range_index, sm_id};
    memcpy(out, words, sizeof words);
}

int add_tpoam_session_kernel(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc)
        return -EINVAL;
    struct ov_tpoam_add_param p;
    memset(&p, 0, sizeof p);
    p.config_index = config_index(r, sm_id);
    const struct interface *ifp = r->iface && r->iface->gen ? r->iface->gen->ifp : NULL;
    p.if_index = ifp ? ifp->ifindex : 0;
    p.label_stack_size = 2;
    ov_tpoam_get_in_labels_from_smid(r, sm_id, &p.incoming_label[0], &p.incoming_label[1]);
    iface_mac(r->iface, p.src_mac);
    opaque(r, sm_id, p.opaque);
    int rc = command(OV_TPOAM_ADD, &p, sizeof p);
    if (rc < 0)
        NOTE(SM_FMT "add_tpoam_session_kernel failed.\n", SM_ARGS(r, sm_id));
    ov_tpoam_log(KERN, 6, "ADD: Conf Idx %d , IfIndex %d , InLabel[%d-%d] Src MAC %X%X%X%X%X%X \n",
                 (int)p.config_index, (int)p.if_index, (int)p.incoming_label[0], (int)p.incoming_label[1],
                 p.src_mac[0], p.src_mac[1], p.src_mac[2], p.src_mac[3], p.src_mac[4], p.src_mac[5]);
    if (rc >= 0)
        cc->kernel_state = OV_TPOAM_KERN_ADDED;
    return rc;
}

int start_rx_kernel(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc)
        return -EINVAL;
    uint32_t idx = config_index(r, sm_id);
    int rc = command(OV_TPOAM_START_RX, &idx, sizeof idx);
    if (rc < 0)
        NOTE(SM_FMT "Start RX : config_idx = %d \n", SM_ARGS(r, sm_id), (int)idx);
    cc->tx_suppress &= (uint8_t)~OV_TPOAM_TX_KERNEL_HOLD;
    ov_tpoam_log(KERN, 7, SM_FMT "Starting Tx timer in start_rx_kernel : Config Idx = %d \n", SM_ARGS(r, sm_id),
                 (int)idx);
    /* The daemon keeps sending once a second while the module receives;
     * the peer's packets reach it on the interface's own path. */
    ov_tpoam_cc_tx_timer_start(cc, r, sm_id, 1);
    struct ov_tpoam_child *c = ov_tpoam_child_current();
    if (rc >= 0 && cc->kernel_state != OV_TPOAM_KERN_RECEIVING) {
        cc->kernel_state = OV_TPOAM_KERN_RECEIVING;
        if (c) {
            c->app_session_count++;
            c->app_pkt_count += cc->pkts_per_sec;
        }
    }
    ov_tpoam_log(KERN, 7, SM_FMT " Start RX Kernel : Config Idx = %d sess count %d, pkt count %d\n",
                 SM_ARGS(r, sm_id), (int)idx, c ? (int)c->app_session_count : 0, c ? (int)c->app_pkt_count : 0);
    return rc;
}

int ov_tpoam_kernel_up_session(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t timeout_ms,
                               uint32_t in_len, const uint8_t *in_pkt)
{
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc || !cc->cc_packet)
        return -EINVAL;
    struct ov_tpoam_up_param p;
    memset(&p, 0, sizeof p);
    p.config_index = config_index(r, sm_id);
    p.tx_interval = r->cc_type == OV_TPOAM_CC_Y1731 ? (uint32_t)r->cc_tx_interval_ms : cc->tx_interval_ms;
    p.timeout_interval = timeout_ms;
    if (r->iface)
        memcpy(p.dst_mac, r->iface->dut_mac, sizeof p.dst_mac);
    const uint32_t out_len = stream_get_endp(cc->cc_packet);
    p.out_pkt_len = out_len < OV_TPOAM_MAX_PKT_LEN ? out_len : OV_TPOAM_MAX_PKT_LEN;
    memcpy(p.out_pkt, cc->cc_packet->data, p.out_pkt_len);
    p.in_pkt_len = in_len < OV_TPOAM_MAX_PKT_LEN ? in_len : OV_TPOAM_MAX_PKT_LEN;
    memcpy(p.in_pkt, in_pkt, p.in_pkt_len);
    int rc = command(OV_TPOAM_UP, &p, sizeof p);
    if (rc < 0) {
        NOTE(SM_FMT "Add params failed.\n", SM_ARGS(r, sm_id));
    } else {
        ov_tpoam_cc_timers_stop(cc, 1);
        cc->kernel_state = OV_TPOAM_KERN_UP;
        cc->tx_suppress |= OV_TPOAM_TX_KERNEL_HOLD;
    }
    ov_tpoam_log(KERN, 7, SM_FMT "UP Session : Config Idx %d ,Tx Intv %d, Timeout %d ,Out Pkt Len %d , In Pkt Len %d\n",
                 SM_ARGS(r, sm_id), (int)p.config_index, (int)p.tx_interval, (int)p.timeout_interval,
                 (int)p.out_pkt_len, (int)p.in_pkt_len);
    return rc;
}

int ov_tpoam_kernel_delete_session(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    uint32_t idx = config_index(r, sm_id);
    int rc = command(OV_TPOAM_DELETE, &idx, sizeof idx);
    if (rc < 0)
        NOTE(SM_FMT "Delete from kernel failed : config_idx = %d \n", SM_ARGS(r, sm_id), (int)idx);
    ov_tpoam_log(KERN, 7, SM_FMT " Delete Kernel : Config Idx = %d\n", SM_ARGS(r, sm_id), (int)idx);
    return rc;
}

int ov_tpoam_kernel_down_session(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    uint32_t idx = config_index(r, sm_id);
    int rc = command(OV_TPOAM_DOWN, &idx, sizeof idx);
    if (rc < 0)
        NOTE(SM_FMT "Down kernel failed : config_idx = %d \n", SM_ARGS(r, sm_id), (int)idx);
    else if (cc)
        cc->kernel_state = OV_TPOAM_KERN_ADDED;
    ov_tpoam_log(KERN, 7, SM_FMT " Down Kernel : Config Idx = %d\n", SM_ARGS(r, sm_id), (int)idx);
    return rc;
}

static int pause_resume(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int tx, int rx, int resume)
{
    if (!tx && !rx)
        return -1;
    struct ov_tpoam_pause_resume_tx_rx_param p;
    memset(&p, 0, sizeof p);
    p.config_index = config_index(r, sm_id);
    p.apply_on_tx = tx ? 1 : 0;
    p.apply_on_rx = rx ? 1 : 0;
    int rc = command(resume ? OV_TPOAM_RESUME_TX_RX : OV_TPOAM_PAUSE_TX_RX, &p, sizeof p);
    if (resume) {
        if (rc < 0)
            NOTE(SM_FMT "Resume_tx = %d , Resume_rx = %d\n", SM_ARGS(r, sm_id), p.apply_on_tx, p.apply_on_rx);
        ov_tpoam_log(KERN, 7, SM_FMT "Resume Tx/Rx Kernel : Config Idx = %d, Resume Tx %d , Resume Rx %d\n",
                     SM_ARGS(r, sm_id), (int)p.config_index, p.apply_on_tx, p.apply_on_rx);
    } else {
        if (rc < 0)
            NOTE(SM_FMT "Pause_tx = %d , Pause_rx = %d failed.\n", SM_ARGS(r, sm_id), p.apply_on_tx, p.apply_on_rx);
        ov_tpoam_log(KERN, 7, SM_FMT "Pause Tx/Rx Kernel : Config Idx = %d, Pause Tx %d , Pause Rx %d\n",
                     SM_ARGS(r, sm_id), (int)p.config_index, p.apply_on_tx, p.apply_on_rx);
    }
    return rc;
}

int ov_tpoam_kernel_pause_tx_rx(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int tx, int rx)
{
    return pause_resume(r, sm_id, tx, rx, 0);
}

int ov_tpoam_kernel_resume_tx_rx(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int tx, int rx)
{
    return pause_resume(r, sm_id, tx, rx, 1);
}

static int set_channel(uint16_t channel_type, uint8_t flag, uint8_t slot)
{
    struct ov_tpoam_set_channel_type_param p;
    memset(&p, 0, sizeof p);
    p.action = OV_TPOAM_CHANNEL_ENABLE;
    p.flag = flag;
    p.local_index = slot;
    p.channel_type = channel_type;
    return command(OV_TPOAM_SET_CHANNEL_TYPE, &p, sizeof p);
}

int ov_tpoam_kernel_set_bfd_channel(uint16_t channel_type)
{
    if (set_channel(channel_type, 0, channel_type == OV_TPOAM_CH_BFD_CC ? 1 : 3) < 0)
        NOTE("OV_TPOAM_SET_CHANNEL_TYPE failed for BFD CC 0x%X \n", channel_type);
    ov_tpoam_log(KERN, 5, "BFD CC registered as %X \n", channel_type);
    return 0;
}

int ov_tpoam_kernel_set_y1731_channel(uint16_t channel_type)
{
    if (set_channel(channel_type, OV_TPOAM_CHANNEL_FLAG_Y1731, 2) < 0)
        NOTE("OV_TPOAM_SET_CHANNEL_TYPE failed for Y1731 CCCV %d\n", channel_type);
    ov_tpoam_log(KERN, 5, "Y1731 CCCV registered as %X \n", channel_type);
    return 0;
}

/* ---- statistics ------------------------------------------------------------------------ */

int ov_tpoam_kernel_poll_stats(struct thread *t)
{
    (void)t;
    struct ov_tpoam_master *m = ov_tpoam_master_current();
    if (!m)
        return 1;
    uint8_t block[4 + STATS_LEN];
    memset(block, 0, sizeof block);
    const uint32_t room = STATS_LEN;
    memcpy(block, &room, 4);
    if (command_block(OV_PROTO_GET_STATS, block, sizeof block) < 0) {
        NOTE("Get learned info ioctl failed.\n");
        return 1;
    }
    uint32_t tx, rx;
    memcpy(&tx, block + 4 + 4 * OV_TPOAM_PKT_TX, 4);
    memcpy(&rx, block + 4 + 4 * OV_TPOAM_PKT_RX_PROCESSED, 4);
    if (tx != m->kernel_last_tx_count) {
        ov_tpoam_count(OV_TPOAM_CNT_CCCV_TX, (int32_t)(tx - m->kernel_last_tx_count));
        m->kernel_last_tx_count = tx;
    }
    if (rx != m->kernel_last_rx_count) {
        ov_tpoam_count(OV_TPOAM_CNT_CCCV_RX, (int32_t)(rx - m->kernel_last_rx_count));
        m->kernel_last_rx_count = rx;
    }
    return 1;
}

/* ---- draining and routing ---------------------------------------------------------------- */

static uint16_t get16(const uint8_t *p)
{
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}
static uint32_t get32(const uint8_t *p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

int ov_tpoam_kernel_parse_batch(const uint8_t *buffer, uint32_t size)
{
    if (size < 4)
        return 0;
    uint32_t data_len = get32(buffer);
    /* Only what the buffer holds is read. */
    if (data_len > size - 4) {
        NOTE(" Drained length %u is larger than the buffer (%u).\n", data_len, size - 4);
        return 0;
    }
    if (data_len <= 2)
        return 0;
    const uint8_t *d = buffer + 4;
    int routed = 0;
    uint32_t parsed = 0;
    if (data_len != 4) {
        while (parsed + OV_TPOAM_USER_MSG_RECORD_HDR <= data_len) {
            const uint16_t type = get16(d + parsed), len = get16(d + parsed + 2);
            if (type == OV_PROTO_MSG_END_MARKER) {
                NOTE(" END Marker found where a record was expected (data_len = %d, parsed_data_len =%d)\n",
                     (int)data_len, (int)parsed);
                return routed;
            }
            if (len < RECORD_MIN || parsed + OV_TPOAM_USER_MSG_RECORD_HDR + len > data_len) {
                NOTE(" Kernel record of length %d does not fit (data_len = %d, parsed_data_len =%d)\n", len,
                     (int)data_len, (int)parsed);
                return routed;
            }
            const uint8_t *rec = d + parsed + OV_TPOAM_USER_MSG_RECORD_HDR;
            const uint32_t w[4] = {get32(rec + 4), get32(rec + 8), get32(rec + 12), get32(rec + 16)};
            ov_tpoam_log(KERN, 6, "Config Index: %d Type: %s len %d \n\n", (int)get32(rec),
                         type == OV_TPOAM_USER_MSG_RX_TIMEOUT   ? "Timeout"
                         : type == OV_TPOAM_USER_MSG_PKT_CHANGE ? "Pkt Change"
                                                                 : "Unexpected type",
                         len);
            ov_tpoam_log(KERN, 6, "Target session:Rtr %d ,Intf %d, PW Range %d, State Machine %d\n", (int)w[0],
                         (int)w[1], (int)w[2], (int)w[3]);
            ov_tpoam_kernel_route_trigger(type, get32(rec), w[0], w[1], w[2], w[3], len - RECORD_MIN,
                                          rec + RECORD_MIN);
            routed++;
            parsed += len + OV_TPOAM_USER_MSG_RECORD_HDR;
            if (parsed >= data_len - 4)
                break;
        }
    }
    if (data_len - parsed != 2)
        NOTE(" After parsing the remaining length is not 2 (data_len = %d, parsed_data_len =%d)\n", (int)data_len,
             (int)parsed);
    if (parsed + 2 <= data_len && get16(d + parsed) != OV_PROTO_MSG_END_MARKER)
        NOTE(" END Marker (%X) was absent at end of triggered message. Instead got %X\n", OV_PROTO_MSG_END_MARKER,
             get16(d + parsed));
    return routed;
}

int handle_kernel_message(struct ov_io_ctx *io)
{
    if (!drain_buffer)
        drain_buffer = malloc(4 + DRAIN_ROOM);
    if (!drain_buffer) {
        if (io)
            io->drained = 1;
        return 1;
    }
    uint32_t room = DRAIN_ROOM;
    memcpy(drain_buffer, &room, 4);
    int rc = command_block(OV_PROTO_GET_MESSAGES, drain_buffer, 4 + (size_t)DRAIN_ROOM);
    uint32_t data_len = get32(drain_buffer);
    if (rc < 0) {
        NOTE(" Assert on trying to get triggered data. (ret = %d)\n", rc);
        /* Nothing new is in the buffer: the next readiness asks again. */
        if (io)
            io->drained = 1;
        return 1;
    }
    if (data_len <= 2) {
        ov_tpoam_log(KERN, 8, "Kernel socket : No more data (This length= %d),will schedule for poll again.\n\n",
                     (int)data_len);
        if (io)
            io->drained = 1;
        return 1;
    }
    ov_tpoam_log(KERN, 7, "Kernel triggered message : Length %d\n\n", (int)data_len);
    ov_tpoam_kernel_parse_batch(drain_buffer, 4 + DRAIN_ROOM);
    return 1;
}

int ov_tpoam_kernel_route_trigger(uint32_t type, uint32_t config, uint32_t router, uint32_t iface, uint32_t range,
                                  uint32_t sm_id, uint32_t packet_len, const uint8_t *packet)
{
    const uint32_t size = (OV_TPOAM_KERNEL_TRIGGER_HDR + packet_len) & 0xFFFFu;
    if (size < OV_TPOAM_KERNEL_TRIGGER_HDR)
        return 0;
    uint8_t *msg = calloc(1, size);
    if (!msg)
        return 0;
    const uint32_t words[7] = {type, config, router, iface, range, sm_id, packet_len};
    memcpy(msg, words, sizeof words);
    if (packet_len)
        memcpy(msg + OV_TPOAM_KERNEL_TRIGGER_HDR, packet, size - OV_TPOAM_KERNEL_TRIGGER_HDR);
    const int workers = ov_msg_runtime_get()->thread_count;
    const int thread = workers > 0 ? (int)(((uint64_t)router + ov_port_get()) % (uint64_t)workers) + 1 : 0;
    ov_tpoam_log(KERN, 7, "Route kernel trigger: Type %d , Config Idx %d , SM : %d.%d.%d.%d , DataLen %d ,Thread %d.\n",
                 (int)type, (int)config, (int)router, (int)iface, (int)range, (int)sm_id, (int)packet_len, thread);
    if (ov_thread_msg_send(NULL, thread, 1, 1, msg, (uint16_t)size, OV_PRIO_FRAME, OV_TPOAM_MSG_KERNEL_TRIGGER, 0) < 0)
        free(msg);
    return 0;
}

void ov_tpoam_kernel_trigger_msg(void *payload, uint16_t size)
{
    if (payload)
        handle_kernel_trigger(payload, size);
    free(payload);
}

int handle_kernel_trigger(const uint8_t *payload, uint32_t size)
{
    if (size < OV_TPOAM_KERNEL_TRIGGER_HDR)
        return -1;
    uint32_t w[7];
    memcpy(w, payload, sizeof w);
    const uint32_t type = w[0], config = w[1], rindex = w[2], iidx = w[3], ridx = w[4], sm_id = w[5];
    uint32_t packet_len = w[6];
    if (packet_len > size - OV_TPOAM_KERNEL_TRIGGER_HDR)
        packet_len = size - OV_TPOAM_KERNEL_TRIGGER_HDR;
    const uint8_t *packet = payload + OV_TPOAM_KERNEL_TRIGGER_HDR;
    ov_tpoam_log(KERN, 4,
                 "Child recieved trigger type %d , config idx %d , rtr %d , iface %d , pw range %d sm %d datalen %d \n",
                 (int)type, (int)config, (int)rindex, (int)iidx, (int)ridx, (int)sm_id, (int)packet_len);
    struct ov_tpoam_router *router = ov_tpoam_router_find(rindex);
    if (!router) {
        ov_tpoam_log(KERN, 2, "Kernel trigger %d.%d.%d.%d Router not found,rejected.\n", (int)rindex, (int)iidx,
                     (int)ridx, (int)sm_id);
        return -1;
    }
    struct ov_tpoam_iface *iface = ov_tpoam_iface_find(router, iidx);
    if (!iface) {
        ov_tpoam_log(KERN, 2, "Kernel trigger %d.%d.%d.%d Active MPLS-TP interface not found,rejected.\n", (int)rindex,
                     (int)iidx, (int)ridx, (int)sm_id);
        return -1;
    }
    struct ov_tpoam_lsp_pw_range *r = ov_tpoam_range_find(iface->ranges, ridx);
    if (!r) {
        ov_tpoam_log(KERN, 2, "Kernel trigger %d.%d.%d.%d PW Range not found,rejected.\n", (int)rindex, (int)iidx,
                     (int)ridx, (int)sm_id);
        return -1;
    }
    if ((uint32_t)r->kernel_config_base + sm_id != config) {
        ov_tpoam_log(KERN, 2,
                     "Kernel trigger %d.%d.%d.%d Config Idx does not match(expected %d,got %d),rejected. Doing very "
                     "fast enable/disable??\n",
                     (int)rindex, (int)iidx, (int)ridx, (int)sm_id, (int)(r->kernel_config_base + sm_id), (int)config);
        return -1;
    }
    /* After a wrap of the 16-bit configuration index a report may name an
     * LSP/PW the range does not have, or a range without continuity check. */
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (sm_id >= ov_tpoam_cccv_sm_count(r) || !cc ||
        (r->cc_type != OV_TPOAM_CC_BFD && r->cc_type != OV_TPOAM_CC_BFD_CCCV && r->cc_type != OV_TPOAM_CC_Y1731)) {
        ov_tpoam_log(KERN, 2, "Kernel trigger %d.%d.%d.%d names no continuity check session,rejected.\n", (int)rindex,
                     (int)iidx, (int)ridx, (int)sm_id);
        return -1;
    }
    if (type != OV_TPOAM_USER_MSG_RX_TIMEOUT && type != OV_TPOAM_USER_MSG_PKT_CHANGE) {
        ov_tpoam_log(KERN, 2, "Kernel trigger %d.%d.%d.%d of unknown type %d,rejected.\n", (int)rindex, (int)iidx,
                     (int)ridx, (int)sm_id, (int)type);
        return -1;
    }
    /* The module puts a session to sleep whenever it reports on it. */
    cc->kernel_state = OV_TPOAM_KERN_ADDED;
    const int bfd = r->cc_type != OV_TPOAM_CC_Y1731;
    if (type == OV_TPOAM_USER_MSG_RX_TIMEOUT) {
        if (bfd)
            ov_tpoam_bfd_timeout(r, sm_id);
        else
            ov_tpoam_y1731_timeout(r, sm_id);
    } else if (packet_len >= 4) {
        struct ov_port_ctx *pc = ov_port_ctx_current();
        const uint32_t level = pc ? pc->trace_level : 0;
        if (pc && level != 0)
            pc->trace_level = 8;
        struct ov_rd k;
        ov_rd_init(&k, packet, packet_len);
        const uint16_t channel = ov_rd_u16_at(&k, 2);
        if (bfd)
            ov_tpoam_bfd_cc_rcv(r, sm_id, packet + 4, packet_len - 4, channel);
        else
            ov_tpoam_y1731_cccv_rcv(r, sm_id, packet + 4, packet_len - 4, channel);
        if (pc)
            pc->trace_level = level;
    }
    cc = ov_tpoam_cccv_of(r, sm_id);
    if (cc && cc->kernel_state == OV_TPOAM_KERN_ADDED) {
        struct ov_tpoam_child *c = ov_tpoam_child_current();
        if (c && c->app_session_count < OV_TPOAM_KERNEL_SESSIONS_MAX)
            start_rx_kernel(r, sm_id);
        else
            ov_tpoam_kernel_pend_session(r, sm_id);
    }
    return 0;
}

/* ---- switching on and off ------------------------------------------------------------------ */

static int is_socket(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

/* Off the port card the device is a socket of the module host, which
 * answers requests and announces nothing: its readiness is polled. */
static int socket_poll_cb(struct thread *t)
{
    (void)t;
    struct ov_tpoam_master *m = ov_tpoam_master_current();
    for (int i = 0; m && m->kernel_fd >= 0 && i < DRAINS_PER_POLL; i++) {
        pthread_mutex_lock(&command_lock);
        int ready = kdev_poll(m->kernel_fd, POLLIN, 0);
        pthread_mutex_unlock(&command_lock);
        if (ready <= 0 || !(ready & POLLIN))
            break;
        handle_kernel_message(NULL);
    }
    return 1;
}

int ov_tpoam_kernel_open(int protocol)
{
    char path[20];
    snprintf(path, sizeof path, OV_TPOAM_DEVICE_FORMAT, protocol);
    int fd = kdev_open(path, O_RDWR);
    if (fd < 0) {
        NOTE("Kernel socket open for [%s] failed.\n", path);
        return -1;
    }
    ov_tpoam_log(KERN, 5, "Kernel sock %d opened\n", fd);
    if (!drain_buffer)
        drain_buffer = malloc(4 + DRAIN_ROOM);
    return fd;
}

int ov_tpoam_kernel_init(void)
{
    struct ov_tpoam_master *m = ov_tpoam_master_current();
    if (!m)
        return 1;
    m->kernel_fd = ov_tpoam_kernel_open(OV_TPOAM_PROTOCOL_ID);
    if (m->kernel_fd > 0) {
        if (is_socket(m->kernel_fd)) {
            const uint16_t port = ov_port_get();
            if (port < OV_PORT_NONE && !socket_poll[port])
                socket_poll[port] = ov_timer_add_msec(socket_poll_cb, NULL, SOCKET_POLL_MS);
        } else if (ov_register_readfd(m->kernel_fd) == 0) {
            ov_register_read(m->kernel_fd, handle_kernel_message, NULL);
        }
    }
    ov_tpoam_kernel_set_bfd_channel(OV_TPOAM_CH_BFD_CC);
    ov_tpoam_kernel_set_bfd_channel(OV_TPOAM_CH_BFD_PW);
    ov_tpoam_kernel_set_y1731_channel(OV_TPOAM_CH_Y1731);
    if (!m->kernel_stats_timer)
        m->kernel_stats_timer = ov_timer_add_msec(ov_tpoam_kernel_poll_stats, NULL, STATS_PERIOD_MS);
    return 1;
}

void ov_tpoam_kernel_close(void)
{
    struct ov_tpoam_master *m = ov_tpoam_master_current();
    if (!m)
        return;
    const uint16_t port = ov_port_get();
    if (port < OV_PORT_NONE && socket_poll[port]) {
        thread_cancel(socket_poll[port]);
        socket_poll[port] = NULL;
    }
    if (m->kernel_fd >= 0) {
        if (!is_socket(m->kernel_fd))
            ov_unregister_fd(m->kernel_fd);
        kdev_close(m->kernel_fd);
        m->kernel_fd = -1;
    }
    if (m->kernel_stats_timer) {
        thread_cancel(m->kernel_stats_timer);
        m->kernel_stats_timer = NULL;
    }
}
