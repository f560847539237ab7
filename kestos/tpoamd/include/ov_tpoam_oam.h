/* The on-demand OAM functions of an LSP/PW: AIS and LCK alarms (RFC 6427,
 * Y.1731), delay and loss measurement (RFC 6374 in this daemon's message
 * layout, Y.1731 DMM/DMR/1DM and LMM/LMR), LSP ping and traceroute for
 * static LSPs and PWs (RFC 6426), the learned-information answers they
 * feed and the command line. Their Y.1731 PDUs arrive through the OpCode
 * dispatch of continuity check and are written by its encoders
 * (ov_tpoam_cccv.h).
 *
 * Each function keeps its state of an LSP/PW in a block of its own, hung
 * on the LSP/PW record (alarm, dm, lm, ping) and made when first needed.
 * Everything runs on the worker that owns the LSP/PW's router. */
#ifndef TPOAMD_OV_TPOAM_OAM_H
#define TPOAMD_OV_TPOAM_OAM_H

#include <sys/time.h>

#include "ov_tpoam_cccv.h"
#include "ov_tpoam_psc.h"

#ifdef __cplusplus
extern "C" {
#endif

enum ov_tpoam_oam_mtype {
    MTYPE_OV_TPOAM_ALARM = 1080,
    MTYPE_OV_TPOAM_DM = 1081,
    MTYPE_OV_TPOAM_LM = 1082,
    MTYPE_OV_TPOAM_PING = 1083,
    MTYPE_OV_TPOAM_TRACE_HOP = 1084
};

#define OV_TPOAM_SM_FMT "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] "
#define OV_TPOAM_SM_ARGS(r, s) (r)->router_index, (r)->iface_index, (r)->range_index, (uint32_t)(s)

/* ---- clocks ------------------------------------------------------------- */

/* The wall clock (gettimeofday unless a test sets another). */
extern int (*ov_tpoam_time_of_day)(struct timeval *tv);
/* Seconds x 1,000,000 + microseconds of the wall clock, modulo 2^32. */
uint32_t ov_tpoam_time_usec(void);
/* The kernel receive time of the frame being handled (the wall clock when
 * the frame carried none). */
void ov_tpoam_pkt_rx_timestamp(struct timeval *tv);
/* Set by the receive path around the hand-over of one frame. */
void ov_tpoam_pkt_rx_timestamp_set(const struct timeval *tv);

/* ---- a series of queries (delay and loss measurement) --------------------- */

#define OV_TPOAM_QUERY_INTERVAL_MS 1000
/* The count and interval of a series as asked for, made ones it can run. */
void ov_tpoam_query_series(uint32_t *iterations, uint32_t *interval_ms);

/* ---- timer arguments ---------------------------------------------------- */

struct ov_tpoam_sm_thread_arg *ov_tpoam_sm_arg_new(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
void ov_tpoam_sm_arg_free(struct ov_tpoam_sm_thread_arg *a);
/* Cancels the timer in *slot; its argument is returned (keep) or freed. */
struct ov_tpoam_sm_thread_arg *ov_tpoam_sm_timer_stop(struct thread **slot, int keep);

/* ---- AIS and LCK (ov_tpoam_alarm.c) ---------------------------------------- */

enum { OV_TPOAM_ALARM_IETF = 1, OV_TPOAM_ALARM_Y1731 = 2 };

/* The alarm trigger's parameter record (8 bytes). */
#define OV_TPOAM_ALARM_BIT_AIS 0x1
#define OV_TPOAM_ALARM_BIT_LCK 0x2
#define OV_TPOAM_ALARM_BIT_LINK_DOWN 0x4

struct ov_tpoam_alarm_start {
    uint32_t ais_mode; /* OV_TPOAM_ALARM_IETF or OV_TPOAM_ALARM_Y1731 */
    uint32_t lck_mode;
    uint32_t ais_period_ms;
    uint32_t lck_period_ms;
    uint8_t ais_priority;
    uint8_t lck_priority;
    uint8_t link_down;
    uint8_t fast_clear;
};

#define OV_TPOAM_FAULT_LINK_DOWN 0x2
struct ov_tpoam_alarm {
    uint8_t ais_active;
    uint8_t lck_active;
    uint8_t ais_rx;
    uint8_t lck_rx;
    uint32_t ais_rx_duration_us;
    uint32_t lck_rx_duration_us;
    uint32_t ais_rx_start_us;
    uint32_t lck_rx_start_us;
    uint32_t ais_tx_count;
    uint32_t ais_rx_count;
    uint32_t ais_burst_count;
    uint32_t lck_tx_count;
    uint32_t lck_rx_count;
    uint32_t lck_burst_count;
    uint8_t fault_flags;
    uint32_t ais_rx_timeout_ms;
    uint32_t lck_rx_timeout_ms;
    struct ov_tpoam_alarm_start alarm_settings;
    struct thread *ais_tx_timer;
    struct thread *ais_rx_timer;
    struct thread *lck_tx_timer;
    struct thread *lck_rx_timer;
    struct stream *ais_packet;
    struct stream *lck_packet;
};

#define OV_TPOAM_ALARM_PACKET_LEN 17
struct ov_tpoam_alarm *ov_tpoam_alarm_of(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
int handle_alarm_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *params);
void handle_ais_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_alarm_start *s);
void handle_lck_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_alarm_start *s);
void ov_tpoam_handle_ais_clear(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_alarm_start *s);
void ov_tpoam_handle_lck_clear(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_alarm_start *s);
void ov_tpoam_fault_oam_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg, uint32_t length,
                            uint16_t channel_type);
/* The IETF fault message or the Y.1731 PDU, `length` bytes of it received. */
void ov_tpoam_ais_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg, uint32_t length);
void ov_tpoam_lck_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg, uint32_t length);
void ov_tpoam_deinitialize_alarm_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
/* The refresh timer byte of an IETF message for a period, in seconds. */
uint8_t ov_tpoam_fault_refresh_byte(uint32_t period_ms);
uint32_t ov_tpoam_fault_refresh_ms(uint8_t refresh);
struct stream *ov_tpoam_build_ietf_ais(struct ov_tpoam_lsp_pw_range *r, uint32_t first, uint32_t second,
                                       uint8_t priority, uint32_t period_ms, uint8_t link_down);
struct stream *ov_tpoam_build_ietf_lkr(struct ov_tpoam_lsp_pw_range *r, uint32_t first, uint32_t second,
                                       uint8_t priority, uint32_t period_ms);
int handle_ais_tx_tmr(struct thread *t);
int handle_lck_tx_tmr(struct thread *t);
int ov_tpoam_ais_fast_clear_tmr(struct thread *t);
int ov_tpoam_lck_fast_clear_tmr(struct thread *t);
int ov_tpoam_ais_rx_timeout(struct thread *t);
int ov_tpoam_lck_rx_timeout(struct thread *t);
void ov_tpoam_alarm_register(void);

/* ---- delay measurement (ov_tpoam_dm.c) -------------------------------------- */

enum { OV_TPOAM_DM_IETF = 1, OV_TPOAM_DM_Y1731 = 2 };
enum { OV_TPOAM_REPLY_NONE = 1, OV_TPOAM_REPLY_EXPECTED = 2 };
enum { OV_TPOAM_TS_NTP = 1, OV_TPOAM_TS_PTP = 2 };
#define OV_TPOAM_NTP_OFFSET 2208988800u
#define OV_TPOAM_IETF_DM_LEN 44

struct ov_tpoam_dm_param {
    uint32_t dm_type;
    uint32_t reply_mode;
    uint32_t iterations;
    uint32_t interval_ms;
    uint32_t timestamp_format;
    uint16_t pad_length;
    uint8_t pad_response;
    uint8_t priority;
    uint32_t response_timeout_ms;
};

struct ov_tpoam_dm_time {
    uint32_t format; /* OV_TPOAM_TS_NTP or OV_TPOAM_TS_PTP */
    uint32_t seconds;
    uint32_t fraction; /* NTP: 1/2^32 s; PTP: ns */
};

struct ov_tpoam_delay {
    uint32_t sec;
    uint32_t nsec;
};

struct ov_tpoam_dm {
    uint8_t dm_active;
    uint8_t owed; /* a learned-information answer waits for this measurement's record */
    struct ov_tpoam_dm_param dm_param;
    struct thread *dm_tx_timer;
    struct thread *dm_wait_timer;
    struct stream *dm_request;
    struct stream *dm_response;
    uint32_t dm_queries_rcvd;
    struct ov_tpoam_dm_time dm_tx_time;
    struct ov_tpoam_dm_time dm_tx_time_sw;
    uint32_t dm_queries_sent;
    uint32_t dm_responses;
    uint16_t dm_session_id;
    struct ov_tpoam_delay dm_last_strict, dm_last_loose;
    struct ov_tpoam_delay dm_strict_total, dm_loose_total;
    struct ov_tpoam_delay dm_strict_min, dm_loose_min;
    struct ov_tpoam_delay dm_strict_max, dm_loose_max;
    struct ov_tpoam_delay dm_strict_var, dm_loose_var;
};

void ov_tpoam_dm_param_defaults(struct ov_tpoam_dm_param *p);
/* The 28-byte record of the trigger message (processor order). */
void ov_tpoam_dm_param_read(const uint8_t *bytes, struct ov_tpoam_dm_param *p);
struct ov_tpoam_dm *ov_tpoam_dm_of(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
/* 1 when a result record will follow, else 2. */
int ov_tpoam_dm_start(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_dm_param *p);
int handle_dm_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *params);
void ov_tpoam_ietf_dm_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg, uint32_t length,
                          uint16_t channel_type);
void ov_tpoam_y1731_1dm_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pdu, uint32_t length,
                            uint16_t channel_type);
void ov_tpoam_y1731_dm_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pdu, uint32_t length,
                           uint16_t channel_type);
/* The responder: T1 as the query carried it, the padding to copy back. */
void ov_tpoam_handle_dm_query(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint16_t channel_type,
                              struct ov_tpoam_dm_time t1, int response_required, uint32_t pad, const uint8_t *msg,
                              uint32_t length);
void ov_tpoam_handle_dm_response(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_dm_time t3,
                                 struct ov_tpoam_dm_time t1, struct ov_tpoam_dm_time t2);
void ov_tpoam_dm_complete(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
int ov_tpoam_ietf_dm_tx_tmr(struct thread *t);
int ov_tpoam_dm_response_timeout(struct thread *t);
int ov_tpoam_dm_txtimestamp_read(struct ov_err_read *record);
/* The transmit-timestamp report in a control buffer: 0 and the counter and
 * tag when both are there, -2 otherwise. */
int ov_tpoam_dm_txtimestamp_parse(const uint8_t *control, uint32_t length, uint64_t *counter, uint32_t *tag);
void ov_tpoam_deinitialize_dm_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
/* NTP time into IEEE PTP form, in place. */
void ov_tpoam_dm_time_normalize(struct ov_tpoam_dm_time *t);
uint32_t ov_tpoam_ntp_frac_to_ns(uint32_t fraction);
uint32_t ov_tpoam_usec_to_ntp_frac(uint32_t usec);
int ov_tpoam_delay_cmp(struct ov_tpoam_delay a, struct ov_tpoam_delay b);
/* a - b as a magnitude; 1 when the true difference was negative. */
int ov_tpoam_delay_sub(struct ov_tpoam_delay a, struct ov_tpoam_delay b, struct ov_tpoam_delay *out);
struct ov_tpoam_delay ov_tpoam_delay_add(struct ov_tpoam_delay a, struct ov_tpoam_delay b);
void ov_tpoam_dm_register(void);

/* ---- loss measurement (ov_tpoam_lm.c) -------------------------------------- */

enum { OV_TPOAM_LM_IETF = 1, OV_TPOAM_LM_Y1731 = 2 };
#define OV_TPOAM_IETF_LM_LEN 52

struct ov_tpoam_lm_param {
    uint64_t start_tx_count;
    uint64_t tx_step;
    uint64_t start_rx_count;
    uint64_t rx_step;
    uint32_t lm_type;
    uint32_t reply_mode;
    uint32_t iterations;
    uint32_t interval_ms;
    uint32_t response_timeout_ms;
    uint8_t priority;
    uint8_t counters_64bit;
};

struct ov_tpoam_lm {
    uint8_t lm_active;
    uint8_t owed;
    struct ov_tpoam_lm_param lm_param;
    struct thread *lm_tx_timer;
    struct thread *lm_wait_timer;
    struct stream *lm_request;
    struct stream *lm_response;
    uint64_t lm_data_rx;
    uint64_t lm_data_tx;
    uint32_t lm_queries_sent;
    uint32_t lm_responses;
    uint64_t lm_tx_count;
    uint64_t lm_last_my_tx;
    uint64_t lm_last_dut_rx;
    uint64_t lm_last_dut_tx;
    uint32_t lm_last_remote_64bit;
    uint16_t lm_session_id;
};

void ov_tpoam_lm_param_defaults(struct ov_tpoam_lm_param *p);
void ov_tpoam_lm_param_read(const uint8_t *bytes, struct ov_tpoam_lm_param *p);
struct ov_tpoam_lm *ov_tpoam_lm_of(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
int ov_tpoam_lm_start(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_lm_param *p);
int handle_lm_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *params);
void ov_tpoam_ietf_lm_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg, uint32_t length,
                          uint16_t channel_type);
void ov_tpoam_y1731_lm_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pdu, uint32_t length,
                           uint16_t channel_type);
int ov_tpoam_ietf_lm_tx_tmr(struct thread *t);
int ov_tpoam_lm_response_timeout(struct thread *t);
void ov_tpoam_lm_counters_init(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
void ov_tpoam_deinitialize_lm_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
uint64_t ov_tpoam_ntohll(uint64_t v);
void ov_tpoam_lm_register(void);

/* ---- LSP ping and traceroute (ov_tpoam_lsp_ping.c) ------------------------- */

enum { OV_TPOAM_PING_IDLE = 0, OV_TPOAM_PING_SENT = 1, OV_TPOAM_PING_TIMED_OUT = 2, OV_TPOAM_PING_EGRESS = 3,
       OV_TPOAM_PING_OTHER = 4 };
enum { OV_TPOAM_PING_MODE_NONE = 0, OV_TPOAM_PING_MODE_PING = 2, OV_TPOAM_PING_MODE_TRACE = 3 };
enum { OV_TPOAM_ENCAP_GACH = 1, OV_TPOAM_ENCAP_IP_UDP = 2 };
/* The folded switches of the trigger. */
#define PING_F_VALIDATE_FEC 0x01
#define PING_F_VALIDATE_REVERSE 0x02
#define PING_F_SOURCE_ID 0x04
#define PING_F_DEST_ID 0x08
#define PING_F_DSMAP 0x10
#define PING_F_DDMAP 0x20
#define PING_F_DS_I 0x40
#define PING_F_DS_N 0x80

struct ov_tpoam_ping_param {
    uint8_t flags; /* the folded switches */
    uint8_t trigger_type;
    uint8_t encapsulation;
    uint32_t ttl;
    uint32_t response_timeout_ms;
    uint8_t pad_action;
    uint8_t pad_length;
    uint8_t send_reply_tos;
    uint8_t reply_tos;
    uint8_t ds_addr_type;
    uint32_t ds_ingress_if;
    uint32_t ds_egress_if;
    uint32_t ds_address;
    uint32_t ds_if_address;
};

struct ov_tpoam_traceroute_hop {
    uint32_t replier;
    uint32_t return_code, return_subcode;
    uint32_t hop_ttl;
    char ds_text[OV_TPOAM_HOP_DS_TEXT];
    char multipath_text[OV_TPOAM_HOP_DS_TEXT];
    char ds_labels_text[OV_TPOAM_HOP_LABELS_TEXT];
    uint16_t ddmap_return_code, ddmap_return_subcode;
    uint32_t if_addr_type, if_address, if_interface;
    char ingress_labels_text[OV_TPOAM_HOP_LABELS_TEXT];
    uint16_t errored_tlv_type;
};

struct ov_tpoam_ping {
    struct stream *ping_request;
    uint32_t ping_seq;
    struct thread *ping_timer;
    uint8_t ping_state;
    uint8_t ping_mode;
    uint8_t ping_encap;
    uint8_t ping_flags;
    uint8_t owed;
    uint16_t ping_max_ttl;
    uint16_t ping_ttl;
    uint32_t ping_timeout_ms;
    uint32_t ping_ts_offset; /* the request's TimeStamp Sent */
    struct timeval ping_sent_time;
    struct list *ping_hops;
};

void ov_tpoam_ping_param_read(const uint8_t *bytes, struct ov_tpoam_ping_param *p);
struct ov_tpoam_ping *ov_tpoam_ping_of(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
int ov_tpoam_lsp_ping_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *params);
int ov_tpoam_lsp_ping_start(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_ping_param *p);
void ov_tpoam_lsp_ping_channel_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg,
                                   uint32_t length, uint16_t channel_type);
void ov_tpoam_lsp_ping_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg, uint32_t length,
                           uint16_t channel_type, const uint8_t *ip_header, const uint8_t *udp_header);
/* The return code of a Target FEC sub-TLV (`length` bytes of it, header
 * included) for the LSP/PW: 1 malformed, 3 egress, 4 no mapping. */
uint8_t ov_tpoam_validate_target_fec(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *sub_tlv,
                                     uint32_t length, int reverse);
int ov_tpoam_lsp_ping_handle_echo_request_timeout_per_sm(struct thread *t);
int ov_tpoam_deinitialize_lsp_ping_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
int ov_tpoam_lsp_ping_stop(struct ov_tpoam_lsp_pw_range *r);
void ov_tpoam_lsp_ping_register(void);

/* ---- learned information (ov_tpoam_learned.c) ------------------------------- */

enum { OV_TPOAM_LI_PING = 0, OV_TPOAM_LI_TRACE = 1, OV_TPOAM_LI_LM = 2, OV_TPOAM_LI_DM = 3, e_MaxLearnedInfoType = 4 };

int initialize_learned_info_holder(struct ov_tpoam_router *router, int type, uint32_t modules,
                                   const struct ov_lib_frame *request, int more_fragments);
void learned_info_reply_set_initial_refcount(struct ov_tpoam_router *router, int type, uint32_t count,
                                             uint32_t modules);
/* Where the record goes in the open answer of its kind, or none. */
uint8_t *get_next_append_position(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t modules, int type,
                                  uint32_t size);
void reply_learned_info_record_appended(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int type,
                                        uint32_t modules);
/* The labels and kind (1 LSP, 2 PW) every result record begins with. */
void ov_tpoam_result_labels(struct ov_wr *record, uint32_t out1, uint32_t out2, uint32_t in1, uint32_t in2, int lsp);
/* An LSP/PW that owed a record of the open answer will not give it (its
 * measurement was aborted or it goes): it is counted off. */
void ov_tpoam_learned_info_count_off(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int type, uint32_t modules);
void ov_tpoam_pack_sm_learned_info_entry(uint8_t *record, struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
int ov_tpoam_cccv_learned_info_request(struct ov_lib_frame *frame);
int ov_tpoam_rtr_lsp_ping_trigger(struct ov_lib_frame *frame);
int ov_tpoam_rtr_lm_trigger(struct ov_lib_frame *frame);
int ov_tpoam_rtr_dm_trigger(struct ov_lib_frame *frame);
int ov_tpoam_rtr_alarm_trigger(struct ov_lib_frame *frame);

/* ---- command line (ov_tpoam_cli.c) --------------------------------------------- */

void ov_tpoam_cli_init(void);
/* Runs a frame built by a command as if it had come on the framed channel
 * (network order, frame header included). */
extern void (*ov_tpoam_cli_frame_sink)(uint8_t *frame, uint32_t length);

/* Joins all of the above to the daemon. */
void ov_tpoam_oam_register(void);

#ifdef __cplusplus
}
#endif

#endif
