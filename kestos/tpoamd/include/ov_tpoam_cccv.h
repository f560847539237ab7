/* Continuity check and connectivity verification of tpoamd: the CC/CV
 * state of every LSP/PW (Y.1731 CCM of ITU-T Y.1731 and BFD CC/CV of
 * RFC 6428 over the G-ACh), the staggered transmit threads of a range, and
 * the client of the tpoam kernel module that carries the continuity check
 * of Up sessions in high performance mode. */
#ifndef TPOAMD_OV_TPOAM_CCCV_H
#define TPOAMD_OV_TPOAM_CCCV_H

#include "ov_bfd_machine.h"
#include "ov_bfd_packet.h"
#include "ov_tpoam.h"
#include "ov_tpoam_psc.h"

#ifdef __cplusplus
extern "C" {
#endif

enum ov_tpoam_cccv_mtype {
    MTYPE_OV_TPOAM_CCCV = 1070,
    MTYPE_OV_TPOAM_CCCV_THREAD_ARR = 1071,
    MTYPE_OV_TPOAM_CCCV_RESTART_THREAD_ARG = 1072,
    MTYPE_OV_TPOAM_CCCV_RANGE = 1073
};

/* cc_type of a range. */
enum { OV_TPOAM_CC_NONE = 0, OV_TPOAM_CC_BFD = 1, OV_TPOAM_CC_BFD_CCCV = 2, OV_TPOAM_CC_Y1731 = 3 };

/* tx_suppress bits: nothing of the daemon's own continuity check is sent
 * while any is set. */
#define OV_TPOAM_TX_PAUSED 0x01
#define OV_TPOAM_TX_KERNEL_HOLD 0x02

/* Y.1731 state and defect bits. */
enum { OV_TPOAM_Y1731_INIT = 0, OV_TPOAM_Y1731_UP = 1, OV_TPOAM_Y1731_DOWN = 2 };
#define OV_TPOAM_Y1731_LOC 0x01
#define OV_TPOAM_Y1731_UNEXPECTED_MEG 0x02
#define OV_TPOAM_Y1731_UNEXPECTED_MEP 0x04
#define OV_TPOAM_Y1731_UNEXPECTED_LEVEL 0x08
#define OV_TPOAM_Y1731_UNEXPECTED_PERIOD 0x10
#define OV_TPOAM_Y1731_MISMATCH 0x1E

/* BFD states (RFC 5880 section 4.1, those of the daemons' BFD machine) and
 * the poll_flags bits. */
enum { OV_TPOAM_BFD_ADMIN_DOWN = BFD_ADMIN_DOWN, OV_TPOAM_BFD_DOWN = BFD_DOWN, OV_TPOAM_BFD_INIT = BFD_INIT,
       OV_TPOAM_BFD_UP = BFD_UP };
#define OV_TPOAM_POLL_RESET 0x01
#define OV_TPOAM_POLL_RX_DECREASE 0x02
#define OV_TPOAM_POLL_TX_INCREASE 0x04
#define OV_TPOAM_POLL_SETTLED 0x08

/* Mirror of the module's session. */
enum { OV_TPOAM_KERN_NONE = 0, OV_TPOAM_KERN_ADDED = 1, OV_TPOAM_KERN_RECEIVING = 2, OV_TPOAM_KERN_INIT = 3,
       OV_TPOAM_KERN_UP = 4 };

/* Frame layout: two label stack entries, the ACH, then the PDU. */
#define OV_TPOAM_CC_PDU_OFFSET 12
#define OV_TPOAM_CCM_PDU_LEN 75
#define OV_TPOAM_CCM_FRAME_LEN 87
#define OV_TPOAM_BFD_LEN 24
#define OV_TPOAM_BFD_FRAME_LEN 36
#define OV_TPOAM_CV_FRAME_SIZE 62
#define OV_TPOAM_MISCONN_MS 3500
#define OV_TPOAM_KERNEL_SESSIONS_MAX 1000u
#define OV_TPOAM_KERNEL_PKTS_MAX 3000u

/* The CC/CV block of one LSP/PW. */
struct ov_tpoam_cccv {
    struct stream *cc_packet;
    struct stream *cv_packet;
    uint16_t cv_packet_len;
    struct thread *t_cccv_restart_timeout_thrs[2];
    uint8_t cur_head_arr_index;
    uint8_t resume_count;
    uint8_t rx_paused;
    uint8_t tx_suppress;
    uint32_t my_disc;
    struct ov_st_state bfd_state; /* the BFD machine's table alone writes it (ov_tpoam_bfd_cc.c) */
    uint16_t y1731_defects;
    uint16_t local_mep_id;
    uint16_t peer_mep_id;
    struct ov_st_state y1731_state; /* the Y.1731 machine's table alone writes it (ov_tpoam_y1731_cc.c) */
    struct thread *rx_timer;
    struct thread *misconn_timer;
    struct thread *tx_timer;
    int rx_fd;
    uint8_t remote_state;
    uint8_t poll_flags;
    uint8_t cv_defect;
    uint8_t remote_diag;
    uint32_t cfg_min_tx_us, cfg_min_rx_us;
    uint32_t tx_interval_ms;
    uint32_t rx_interval_ms;
    uint32_t rx_interval_us;
    uint32_t pending_tx_interval_ms, pending_rx_interval_us, pending_rx_timeout_ms;
    uint8_t rx_seen;
    uint8_t state_changed;
    uint16_t pkts_per_sec;
    uint8_t kernel_state;
    struct listnode *kernel_pending_node;
};

/* The transmit threads of a range. */
struct ov_tpoam_cccv_range {
    uint32_t threads;
    struct thread **cc_thread_timers;
    struct thread **cv_thread_timers;
};

/* The argument of a Y.1731 restart timer. */
struct ov_tpoam_cccv_restart_arg {
    struct ov_tpoam_lsp_pw_range *range;
    uint32_t sm_id;
    uint8_t slot;
};

struct ov_tpoam_kernel_pending_entry {
    struct ov_tpoam_lsp_pw_range *range;
    uint32_t sm_id;
};

/* A broken invariant of our own: the standard assertion message, then the
 * process ends (with or without NDEBUG). */
__attribute__((noreturn)) void ov_tpoam_cccv_fatal(const char *expression, const char *source, int line,
                                                   const char *function);
#define OV_TPOAM_FATAL(cond, source) \
    ((cond) ? (void)0 : ov_tpoam_cccv_fatal(#cond, (source), __LINE__, __func__))

static inline struct ov_tpoam_cccv *ov_tpoam_cccv_of(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    return r && r->sm && sm_id < r->sm_count ? (struct ov_tpoam_cccv *)r->sm[sm_id].cccv : NULL;
}
int ov_tpoam_cccv_kernel_mode(void);
uint32_t ov_tpoam_cccv_sm_count(const struct ov_tpoam_lsp_pw_range *r);
int ov_tpoam_cccv_backlog_had_good(struct ov_tpoam_lsp_pw_range *r, struct ov_tpoam_cccv *cc);
/* Transmit threads of a range of N LSP/PWs at a receive interval. */
uint32_t ov_tpoam_cccv_thread_count(uint32_t n, int32_t rx_interval_ms);
void ov_tpoam_cccv_thread_slice(uint32_t n, uint32_t threads, uint32_t i, uint32_t *first, uint32_t *last);
/* The Y.1731 state of an LSP/PW (OV_TPOAM_Y1731_INIT, _UP, _DOWN). */
static inline int ov_tpoam_y1731_state(const struct ov_tpoam_cccv *cc) { return ov_st_get(&cc->y1731_state); }
/* Detection time of a Y.1731 interval: ceil(3.5 intervals), in ms. */
int32_t ov_tpoam_y1731_detect_ms(uint32_t interval_us);

/* ---- sessions of a range (ov_tpoam_cccv.c) ------------------------------ */

void ov_tpoam_cccv_register(void);
int ov_tpoam_initialize_cccv_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t first, uint32_t second);
int ov_tpoam_deinitialize_cccv_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
int ov_tpoam_cccv_range_start(struct ov_tpoam_lsp_pw_range *r);
int ov_tpoam_cccv_range_stop(struct ov_tpoam_lsp_pw_range *r);
int ov_tpoam_cc_send_one(struct ov_tpoam_cccv *cc, struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
struct thread *ov_tpoam_cc_tx_timer_start(struct ov_tpoam_cccv *cc, struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id,
                                          int send_now);
void ov_tpoam_cc_timers_stop(struct ov_tpoam_cccv *cc, int also_rx);
/* Restarts a periodic timer of the LSP/PW with another period, keeping its
 * argument (a new one when none runs). */
void ov_tpoam_cc_timer_reperiod(struct thread **field, thread_func fn, struct ov_tpoam_lsp_pw_range *r,
                                uint32_t sm_id, int32_t msec);
/* The period a continuity-check timer gets for `ms`: never under the loop's millisecond. */
int32_t ov_tpoam_cc_period_ms(uint64_t ms);
struct thread *ov_tpoam_cc_timer_new(thread_func fn, struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int32_t msec);
void cleanup_one_per_sm_thr(struct thread **field);
int handle_pdu_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *params);
int ov_tpoam_send_trigger_to_cccv_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint8_t action,
                                     uint8_t direction);
/* Router-wide requests of code 2 that act on CC/CV: sub-codes 4, 13, 14
 * and 15 (the frame stays the caller's). */
int ov_tpoam_cccv_router_trigger(struct ov_lib_frame *frame, uint8_t subcode);
/* Bytes 0-12 of the LSP/PW's learned-information record: local and remote
 * state, the BFD intervals and the peer's diagnostic. */
void ov_tpoam_cccv_learned_bytes(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint8_t *record);

/* ---- Y.1731 (ov_tpoam_y1731_cc.c) --------------------------------------- */

enum { Y1731_OP_CCM = 1, Y1731_OP_AIS = 33, Y1731_OP_LCK = 35, Y1731_OP_APS = 39, Y1731_OP_LMR = 42,
       Y1731_OP_LMM = 43, Y1731_OP_1DM = 45, Y1731_OP_DMR = 46, Y1731_OP_DMM = 47 };
int ov_tpoam_initialize_y1731_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t first,
                                     uint32_t second);
int ov_tpoam_deinitialize_y1731_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
/* The receive handler of channel 0x8902: CCM to the continuity check, AIS
 * and LCK to the alarms, LMM/LMR to loss and DMM/DMR/1DM to delay
 * measurement, APS to G.8031. */
void ov_tpoam_y1731_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pdu, uint32_t length,
                        uint16_t channel_type);
void ov_tpoam_y1731_cccv_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pdu, uint32_t length,
                             uint16_t channel_type);
void ov_tpoam_y1731_timeout(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
int ov_tpoam_y1731_rx_timeout(struct thread *t);
int ov_tpoam_y1731_restart_timeout(struct thread *t);
void cleanup_one_per_sm_cccv_restart_thr(struct thread **slot);
void ov_tpoam_cccv_restart_timers_clear(struct ov_tpoam_cccv *cc);
uint8_t ov_tpoam_y1731_period_code(uint32_t interval_ms);
uint32_t ov_tpoam_y1731_period_ms(uint8_t flags);
uint8_t ov_tpoam_y1731_alarm_period_code(uint32_t period_ms);
int ov_tpoam_y1731_encode_ccm(uint8_t *pdu, uint32_t length, uint8_t level, uint32_t interval_ms, int rdi,
                              uint16_t mep_id, const char *meg_id);
int ov_tpoam_y1731_encode_ais(uint8_t level, uint8_t opcode, uint8_t *out, uint32_t length, uint32_t period_ms);
int ov_tpoam_y1731_encode_lck(uint8_t level, uint8_t opcode, uint8_t *out, uint32_t length, uint32_t period_ms);
/* Time stamps as two 32-bit words each; NULL: zeros. */
int ov_tpoam_y1731_encode_1dm(uint8_t level, uint8_t opcode, uint8_t *out, uint32_t length, uint8_t tlv_offset,
                              const uint32_t tx[2]);
int ov_tpoam_y1731_encode_dm(uint8_t level, uint8_t opcode, uint8_t *out, uint32_t length, uint8_t tlv_offset,
                             const uint32_t txf[2], const uint32_t rxf[2], const uint32_t txb[2]);
int ov_tpoam_y1731_encode_lm(uint8_t level, uint8_t opcode, uint8_t *out, uint32_t length, uint8_t tlv_offset,
                             uint32_t txfcf, uint32_t rxfcf, uint32_t txfcb);
/* 0, or -1 when the PDU is shorter than 16 bytes. */
int ov_tpoam_y1731_decode_lm(const uint8_t *pdu, uint32_t length, uint8_t header[4], uint32_t *txfcf,
                             uint32_t *rxfcf, uint32_t *txfcb);

/* ---- BFD (ov_tpoam_bfd_cc.c) -------------------------------------------- */

int ov_tpoam_initialize_bfd_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t first, uint32_t second);
int ov_tpoam_deinitialize_bfd_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
void ov_tpoam_bfd_cc_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pkt, uint32_t length,
                         uint16_t channel_type);
void ov_tpoam_bfd_cv_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pkt, uint32_t length,
                         uint16_t channel_type);
void ov_tpoam_bfd_ipudp_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pkt, uint32_t length,
                            uint16_t channel_type);
void ov_tpoam_bfd_timeout(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
int ov_tpoam_bfd_rx_timeout(struct thread *t);
int ov_tpoam_bfd_misconn_timeout(struct thread *t);
void ov_tpoam_bfd_enter_misconn(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
void ov_tpoam_bfd_force_down(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
void ov_tpoam_bfd_reset_timers(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int stop_rx);
void ov_tpoam_bfd_negotiate(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_bfd_ctrl *pkt);
int ov_tpoam_bfd_reconfig(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *codes);
int ov_tpoam_cv_defect_inject(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *params);
int ov_tpoam_cv_defect_clear(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *params);
int ov_tpoam_cv_src_mep_id_tlv_encode(struct stream *s, struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
int ov_tpoam_cv_mep_id_check(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *tlv, uint32_t length);
int ov_tpoam_bfd_transmit_cb(struct thread *t);
/* The own state in the CC frame. */
uint8_t ov_tpoam_bfd_state(const struct ov_tpoam_cccv *cc);
/* A receive defect of the alarms that makes BFD CC drop what it receives:
 * "LDI" (AIS with link down), "LKR" (LCK) or NULL (ov_tpoam_alarm.c). */
const char *ov_tpoam_cc_rx_fault(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);

/* ---- kernel client (ov_tpoam_kernel_client.c) ---------------------------- */

/* The command seam: the device's ioctl (the kdev client), unless a test
 * answers the commands. Returns >= 0 or -1 with errno. */
extern int (*ov_tpoam_kernel_device_ioctl)(int fd, unsigned int cmd, void *arg, size_t length);
int ov_tpoam_kernel_init(void);
int ov_tpoam_kernel_open(int protocol);
void ov_tpoam_kernel_close(void);
int add_tpoam_session_kernel(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
int start_rx_kernel(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
int ov_tpoam_kernel_up_session(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t timeout_ms,
                               uint32_t in_len, const uint8_t *in_pkt);
int ov_tpoam_kernel_delete_session(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
int ov_tpoam_kernel_down_session(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
int ov_tpoam_kernel_pause_tx_rx(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int tx, int rx);
int ov_tpoam_kernel_resume_tx_rx(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int tx, int rx);
int ov_tpoam_kernel_set_bfd_channel(uint16_t channel_type);
int ov_tpoam_kernel_set_y1731_channel(uint16_t channel_type);
int ov_tpoam_kernel_poll_stats(struct thread *t);
int handle_kernel_message(struct ov_io_ctx *io);
/* Walks one drained batch (the 4-byte length, then the records and the
 * marker), `size` bytes of buffer in all; routes every record. Returns
 * the number of records routed. */
int ov_tpoam_kernel_parse_batch(const uint8_t *buffer, uint32_t size);
int ov_tpoam_kernel_route_trigger(uint32_t type, uint32_t config_index, uint32_t router, uint32_t iface,
                                  uint32_t range, uint32_t sm_id, uint32_t packet_len, const uint8_t *packet);
/* One routed record, in the worker: payload of a message of type 1. */
int handle_kernel_trigger(const uint8_t *payload, uint32_t size);
void ov_tpoam_kernel_trigger_msg(void *payload, uint16_t size);
void ov_tpoam_kernel_pend_session(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
void process_next_pending_session(void);
/* Takes the LSP/PW off the pending list, freeing its entry. */
void ov_tpoam_kernel_unpend(struct ov_tpoam_cccv *cc);
/* Takes an LSP/PW that came up out of kernel reception: the admission
 * counts drop (state 2 only), the state becomes 3. */
void ov_tpoam_kernel_leave_reception(struct ov_tpoam_cccv *cc);

#define OV_TPOAM_KERNEL_TRIGGER_HDR 28

#ifdef __cplusplus
}
#endif

#endif
