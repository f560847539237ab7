/* Protection switching of tpoamd: the common layer between the daemon and
 * the per-LSP/PW protection machines of protecting ranges (fault and admin
 * requests, pairing, set-up and tear-down), and the PSC machine of RFC 6378
 * (MPLS-TP linear protection) with its packets and timers. */
#ifndef TPOAMD_OV_TPOAM_PSC_H
#define TPOAMD_OV_TPOAM_PSC_H

#include "ov_state_table.h"
#include "ov_tpoam.h"

#ifdef __cplusplus
extern "C" {
#endif

enum ov_tpoam_psc_mtype {
    MTYPE_OV_TPOAM_PSC_SM = 1060,
    MTYPE_OV_TPOAM_PSC_SM_ARG = 1061,
    MTYPE_OV_TPOAM_SM_THREAD_ARG = 1062
};

/* States of the PSC machine. */
enum ov_tpoam_psc_state {
    PSC_NORMAL = 0,
    PSC_UNAVAILABLE_LOCAL_LO = 1,
    PSC_UNAVAILABLE_LOCAL_SF = 2,
    PSC_UNAVAILABLE_REMOTE_LO = 3,
    PSC_UNAVAILABLE_REMOTE_SF = 4,
    PSC_PROTECTING_LOCAL_SF = 5,
    PSC_PROTECTING_REMOTE_SF = 6,
    PSC_PROTECTING_LOCAL_FS = 7,
    PSC_PROTECTING_LOCAL_MS = 8,
    PSC_PROTECTING_REMOTE_FS = 9,
    PSC_PROTECTING_REMOTE_MS = 10,
    PSC_WTR = 11,
    PSC_DNR = 12,
    PSC_UNKNOWN_STATE = 13,
    PSC_MAX_STATE = 14
};
#define PSC_STATES 13

/* Events: 0-8 local, 9-16 remote. */
enum ov_tpoam_psc_event {
    PSC_EV_LOCAL_CLEAR = 0,
    PSC_EV_LOCAL_LO = 1,
    PSC_EV_LOCAL_SF_P = 2,
    PSC_EV_LOCAL_FS = 3,
    PSC_EV_LOCAL_SF_W = 4,
    PSC_EV_LOCAL_CLEAR_SF_W = 5,
    PSC_EV_LOCAL_CLEAR_SF_P = 6,
    PSC_EV_LOCAL_MS = 7,
    PSC_EV_LOCAL_WTR_EXPIRY = 8,
    PSC_EV_REMOTE_LO = 9,
    PSC_EV_REMOTE_SF_P = 10,
    PSC_EV_REMOTE_FS = 11,
    PSC_EV_REMOTE_SF_W = 12,
    PSC_EV_REMOTE_MS = 13,
    PSC_EV_REMOTE_WTR = 14,
    PSC_EV_REMOTE_DNR = 15,
    PSC_EV_REMOTE_NR = 16,
    PSC_EV_UNKNOWN = 17,
    PSC_EV_MAX = 18
};
#define PSC_EVENTS 17

/* The Request field of the PSC header. */
enum { PSC_REQ_NR = 0, PSC_REQ_DNR = 1, PSC_REQ_WTR = 4, PSC_REQ_MS = 5, PSC_REQ_SF = 10, PSC_REQ_FS = 12,
       PSC_REQ_LP = 14 };

/* What decides the rows whose next state depends on more than the state
 * and the event: the local defects still standing (after the event), the
 * revertive mode, a running WTR timer. */
enum { PSC_F_SF_W = 0x1, PSC_F_SF_P = 0x2, PSC_F_REVERTIVE = 0x4, PSC_F_WTR_RUNNING = 0x8 };

#define PSC_PACKET_LEN 20
#define PSC_HEADER_OFFSET 12
#define PSC_LOCAL_SF_W 0x1
#define PSC_LOCAL_SF_P 0x2

/* The PSC state of one LSP/PW of a protecting range. */
struct ov_tpoam_psc_sm {
    struct ov_tpoam_lsp_pw_range *range;
    uint32_t sm_id;
    struct ov_st_state state; /* the machine's table alone writes it (ov_tpoam_psc_fsm.c) */
    uint8_t prev_state;
    uint8_t cur_event;
    uint8_t last_change_event;
    uint8_t local_flags;
    uint8_t remote_path;
    uint8_t remote_fpath;
    struct thread *wtr_timer;
    struct thread *tx_timer;
    uint32_t transmission_count;
    struct stream *tx_buf;
    uint8_t *tx_hdr;
};

/* The argument of a timer or queued event of one LSP/PW. */
struct ov_tpoam_sm_thread_arg {
    struct ov_tpoam_lsp_pw_range *range;
    uint32_t sm_id;
};

/* ---- PSC machine (ov_tpoam_psc_fsm.c) ----------------------------------- */

int ov_tpoam_initialize_psc_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t outer, uint32_t inner);
int ov_tpoam_deinitialize_psc_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
int ov_tpoam_psc_fsm_run(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int event);
int ov_tpoam_psc_rx(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *payload, uint32_t length);
int ov_tpoam_psc_protecting_active(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
void ov_tpoam_psc_start_transmit(struct ov_tpoam_psc_sm *psc, uint8_t request, uint8_t fpath, uint8_t path, int slow);
int ov_tpoam_psc_send(struct ov_tpoam_psc_sm *psc);
int ov_tpoam_psc_write_header(struct stream *s, uint8_t version, uint8_t request, uint8_t pt, int revertive,
                              uint8_t fpath, uint8_t path, uint16_t tlv_length, uint16_t reserved);
static inline void ov_tpoam_psc_set_version(uint8_t *hdr, uint8_t v) { hdr[0] = (uint8_t)((hdr[0] & ~0xC0) | ((v & 3) << 6)); }
static inline uint8_t ov_tpoam_psc_get_version(const uint8_t *hdr) { return (uint8_t)(hdr[0] >> 6); }
static inline void ov_tpoam_psc_set_request(uint8_t *hdr, uint8_t r) { hdr[0] = (uint8_t)((hdr[0] & ~0x3C) | ((r & 0xF) << 2)); }
static inline uint8_t ov_tpoam_psc_get_request(const uint8_t *hdr) { return (uint8_t)((hdr[0] & 0x3C) >> 2); }
static inline void ov_tpoam_psc_set_pt(uint8_t *hdr, uint8_t pt) { hdr[0] = (uint8_t)((hdr[0] & ~0x03) | (pt & 3)); }
static inline uint8_t ov_tpoam_psc_get_pt(const uint8_t *hdr) { return (uint8_t)(hdr[0] & 0x03); }
const char *ov_tpoam_psc_request_name(uint8_t request);
const char *ov_tpoam_psc_state_name(int state);
const char *ov_tpoam_psc_event_name(int event);
/* The machine's table (RFC 6378 4.3) and a machine's state. */
const struct ov_st_table *ov_tpoam_psc_table(void);
static inline int ov_tpoam_psc_state(const struct ov_tpoam_psc_sm *psc) { return ov_st_get(&psc->state); }
/* The PT of a range's protection type; 0 when it has none. */
uint8_t ov_tpoam_psc_pt(uint32_t psc_flags);

/* ---- G.8031 linear protection (ov_tpoam_aps_g8031_*.c) -------------------- */

enum ov_tpoam_g8031_state {
    G8031_NR_W = 0,
    G8031_NR_P = 1,
    G8031_LO_W = 2,
    G8031_FS_P = 3,
    G8031_SFW_P = 4,
    G8031_SFP_W = 5,
    G8031_MS_P = 6,
    G8031_MS_W = 7,
    G8031_WTR_P = 8,
    G8031_DNR_P = 9,
    G8031_EXER_W = 10,
    G8031_EXER_P = 11,
    G8031_RR_W = 12,
    G8031_RR_P = 13,
    G8031_HALTED = 14
};
#define G8031_STATES 14
/* Events: 0-10 local, 11-30 remote, 31 freeze, 32 none. */
enum { G8031_EV_LOCAL_SFW = 2, G8031_EV_LOCAL_CLEAR = 8, G8031_EV_WTR_EXP = 10, G8031_EV_REMOTE_FIRST = 11,
       G8031_EV_REMOTE_LAST = 30, G8031_EV_FREEZE = 31, G8031_EV_NONE = 32 };
#define G8031_EVENTS 33
/* Request/State codes of the APS PDU. */
enum { G8031_REQ_NR = 0, G8031_REQ_DNR = 1, G8031_REQ_RR = 2, G8031_REQ_EXER = 4, G8031_REQ_WTR = 5,
       G8031_REQ_MSW = 6, G8031_REQ_MS = 7, G8031_REQ_SD = 9, G8031_REQ_SF = 11, G8031_REQ_FS = 13,
       G8031_REQ_SFP = 14, G8031_REQ_LO = 15 };
/* Protection type bits. */
#define G8031_PT_A 0x8
#define G8031_PT_B 0x4
#define G8031_PT_D 0x2
#define G8031_PT_R 0x1
/* The machine's own event beside G.8031's: halting it (a protection-type
 * mismatch), for good. */
#define G8031_EV_HALT 33
/* What a row of the table does besides setting the state: the plain steps
 * send the request of the state they lead to; KEEP keeps the state
 * silently, IGN and INV log an overruled or an invalid request; NONE (no
 * row) logs that there is no state transition. */
enum { G8031_A_NONE, G8031_A_NRW, G8031_A_NRP, G8031_A_LOW, G8031_A_FSP, G8031_A_SFWP, G8031_A_SFPW, G8031_A_MSP,
       G8031_A_MSW, G8031_A_WTRP, G8031_A_DNRP, G8031_A_EXW, G8031_A_EXP, G8031_A_RRW, G8031_A_RRP, G8031_A_PLAIN_END,
       G8031_A_KEEP = G8031_A_PLAIN_END, G8031_A_IGN, G8031_A_INV, G8031_ACTIONS };
/* What decides the rows whose next state depends on more than the state
 * and the event: the revertive mode. */
enum { G8031_F_REVERTIVE = 0x1 };
#define G8031_PACKET_LEN 21
#define G8031_OPCODE_APS 39

struct ov_tpoam_aps_g8031_sm {
    struct ov_tpoam_lsp_pw_range *range;
    uint32_t sm_id;
    struct ov_st_state state; /* the machine's table alone writes it (ov_tpoam_aps_g8031_fsm.c) */
    uint8_t prev_state;
    uint8_t cur_event;
    uint8_t last_change_event;
    uint8_t frozen;
    struct thread *wtr_timer;
    struct thread *tx_timer;
    uint32_t transmission_count;
    struct stream *tx_buf;
    uint8_t *tx_hdr; /* first octet of the Y.1731 APS PDU */
};

int ov_tpoam_initialize_aps_g8031_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t outer,
                                         uint32_t inner);
int ov_tpoam_deinitialize_aps_g8031_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
int ov_tpoam_aps_g8031_fsm_run(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int event);
int ov_tpoam_aps_g8031_rx(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pdu, uint32_t length);
int ov_tpoam_aps_g8031_protecting_active(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
void ov_tpoam_aps_g8031_halt(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
void ov_tpoam_aps_g8031_start_transmit(struct ov_tpoam_aps_g8031_sm *aps, uint8_t request, uint8_t req_signal,
                                       uint8_t bridged_signal, int slow);
int ov_tpoam_aps_g8031_send(struct ov_tpoam_aps_g8031_sm *aps);
const char *ov_tpoam_aps_g8031_request_name(uint8_t request);
const char *ov_tpoam_aps_g8031_state_name(int state);
const char *ov_tpoam_aps_g8031_event_name(int event);
/* The machine's table (G.8031 Annex A) and a machine's state. */
const struct ov_st_table *ov_tpoam_aps_g8031_table(void);
static inline int ov_tpoam_aps_g8031_state(const struct ov_tpoam_aps_g8031_sm *a) { return ov_st_get(&a->state); }
/* The protection type a range sends: A, B for 1:1, D for bidirectional, R
 * when revertive; 0 when the range has no protection type. */
uint8_t ov_tpoam_aps_g8031_pt(uint32_t psc_flags);
static inline void ov_tpoam_aps_g8031_set_request(uint8_t *pdu, uint8_t r) { pdu[4] = (uint8_t)((pdu[4] & 0x0F) | (r << 4)); }
static inline uint8_t ov_tpoam_aps_g8031_get_request(const uint8_t *pdu) { return (uint8_t)(pdu[4] >> 4); }
static inline void ov_tpoam_aps_g8031_set_pt(uint8_t *pdu, uint8_t pt) { pdu[4] = (uint8_t)((pdu[4] & 0xF0) | (pt & 0x0F)); }
static inline uint8_t ov_tpoam_aps_g8031_get_pt(const uint8_t *pdu) { return (uint8_t)(pdu[4] & 0x0F); }
/* The protection state of an LSP/PW, whichever protocol its range runs. */
struct ov_tpoam_aps_g8031_sm *ov_tpoam_aps_g8031_of(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);

/* ---- common layer (ov_tpoam_psc_api.c) ------------------------------------ */

/* Joins the protection layer to the range layer and the packet path. */
void ov_tpoam_protection_register(void);
struct ov_tpoam_lsp_pw_range *set_default_test_params_aps(struct ov_tpoam_lsp_pw_range *r);
int ov_tpoam_initialize_aps_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t outer, uint32_t inner);
int ov_tpoam_deinitialize_aps_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
int ov_tpoam_send_trigger_to_psc(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int request, int from_server);
void ov_tpoam_send_admin_trigger_to_aps_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t trigger, uint32_t sm_id);
int handle_aps_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *trigger_params);
int ov_tpoam_get_psc_sm_event_from_trigger(uint32_t code);
int ov_tpoam_get_aps_g8031_sm_event_from_trigger(uint32_t code);
int ov_tpoam_get_psc_sm_event_from_fault(int request);
int ov_tpoam_get_aps_g8031_sm_event_from_fault(int request);

/* ---- router triggers (ov_tpoam_learned_info.c) ----------------------------- */

typedef int (*ov_tpoam_sm_handler)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *params);
/* 0, or 16 when the router has no interface; *posted counts the accepted. */
int ov_tpoam_post_trigger_to_sms(struct ov_tpoam_router *router, const uint8_t *list, uint32_t length,
                                 ov_tpoam_sm_handler handler, const uint8_t *params, uint32_t modules,
                                 uint32_t *posted);
int ov_tpoam_rtr_aps_trigger(struct ov_lib_frame *frame);
int ov_tpoam_router_request(struct ov_lib_frame *frame, uint8_t subcode);

#ifdef __cplusplus
}
#endif

#endif
