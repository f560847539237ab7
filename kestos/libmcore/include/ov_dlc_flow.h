/* The port's label tracker: traffic flows named by a key of up to four
 * 32-bit words, one flow table per tracker kind (the label map of the
 * dynamic label change, loaded by the same label commands), the kinds the
 * chassis reports ready, and a ready callback per kind that runs in every
 * thread that holds the port's protocol state.
 *
 * Threads: the tracker lives on the main thread. Its flow tables and
 * ready flags are the main thread's; each worker keeps a copy of the ready
 * flags, written by the tracker's shared messages to that worker and read
 * by that worker only. A flow change asked for on a worker travels to the
 * main thread as a shared message; commands that reach a worker's NSM
 * session travel the same way. */
#ifndef MCORE_OV_DLC_FLOW_H
#define MCORE_OV_DLC_FLOW_H

#include <stdint.h>

#include "ov_dynamic_label_change.h"
#include "ov_lib.h"
#include "ov_multivalue_util.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OV_DLC_FLOW_KINDS MAX_TRACKER

/* Results of a flow change. */
enum {
    OV_DLC_FLOW_QUEUE_FAILED = -4,
    OV_DLC_FLOW_NOT_REGISTERED = -7,
    OV_DLC_FLOW_NOT_READY = -8,
    OV_DLC_FLOW_NO_TABLE = -9,
    OV_DLC_FLOW_NO_MATCH = -10,
    OV_DLC_FLOW_IMPLICIT_NULL = -15
};

/* Operations of the tracker's shared messages (32-bit words: operation,
 * kind, then the operation's own words). 0 and 1 are the core's label
 * tracker operations on an id. */
enum { OV_DLC_FLOW_OP_READY = 0, OV_DLC_FLOW_OP_NOT_READY = 1, OV_DLC_FLOW_OP_CHANGE = 2,
       OV_DLC_FLOW_OP_COMMAND = 3 };

/* Runs when the chassis reports the kind ready; the first argument is
 * unused. */
typedef int (*ov_dlc_ready_fn)(void *unused, uint32_t kind);

/* Where the changed flows go: `count` flows of the table from index
 * `first` on, their entries and their new label stack words (none for the
 * implicit-null label 3, which is only reported). 0 or a negative result. */
typedef int (*ov_dlc_flow_sink)(void *arg, uint8_t kind, uint32_t label, uint32_t first, uint32_t count,
                                const struct mplsmap_record *flows, const uint32_t *words);

struct ov_dlc_flow_kind {
    ov_dlc_ready_fn handler; /* none: the kind is not registered */
    uint32_t key_words, prefix_words;
    uint8_t ready;        /* as the chassis last reported it */
    struct mplsmap *flows; /* keys, entries, initial labels as loaded */
    uint8_t *fragments;   /* a command's payload, joined in arrival order */
    uint32_t fragment_len;
};

struct ov_dlc_port_tracker {
    uintptr_t setting;
    uint32_t rows;   /* threads that have a row of copies */
    uint8_t *copies; /* rows x kinds: row i is thread i's copy of the ready flags */
    ov_dlc_flow_sink sink;
    void *sink_arg;
    struct ov_dlc_flow_kind kinds[OV_DLC_FLOW_KINDS];
};

/* The core's label-tracker services (create with the descriptor's
 * setting, the chassis' ready report, the operation on an id). */
void *ov_dlc_tracker_create(uintptr_t setting);
void ov_dlc_tracker_destroy(void *tracker);
/* As destroyed and created anew, in place (a port clear): no kind is
 * registered or ready, no table or fragment is held; the sink stays, and
 * workers keep a valid pointer. */
void ov_dlc_tracker_reset(void *tracker);
void ov_dlc_tracker_ready_report(void *tracker, uint32_t kind, uint8_t value);
void ov_dlc_tracker_op(void *tracker, int operation, uint32_t kind);
/* Puts the three services above into the core's service table. */
void ov_dlc_tracker_use_services(void);

/* 0, or -1 for a kind or key size the tracker cannot hold. A kind whose
 * key size changes loses its flow table. */
int ov_dlc_register_handler(void *tracker, uint32_t kind, ov_dlc_ready_fn handler, uint32_t key_words,
                            uint32_t prefix_words);
/* Non-zero when the chassis reported the kind ready: on a worker from the
 * worker's copy, on the main thread from the tracker. */
int ov_dlc_tracker_ready(void *tracker, uint32_t kind);
/* Sets the label of every flow whose key starts with the first
 * `key_bits` bits of `key` (words, most significant first). On a worker:
 * 0 once the request is on its way, or -4. On the main thread: 0, or one
 * of the negative results above. */
int ov_dlc_change_flow_label(void *tracker, uint32_t kind, const uint32_t *key, uint32_t key_bits,
                             uint32_t label);
/* None: the default, an application-4 frame to the chassis per change. */
void ov_dlc_tracker_set_sink(void *tracker, ov_dlc_flow_sink sink, void *arg);

/* A label command record (32-bit length, context id, kind, command,
 * flags, payload): commands 1 to 3 load the keys, the entries and the
 * initial labels of the kind's table, 6 drops it; flag bit 0 keeps the
 * payload as a fragment. 0, or a negative result. */
int ov_dlc_tracker_command(void *tracker, const uint8_t *record, uint32_t length);
/* Handler of NSM message 35 for the current port's tracker. */
int ov_dlc_tracker_nsm_cb(int type, struct nsm_client_handler *conn, void *body);
/* The handler of the shared messages (priority 2) for a daemon whose
 * port carries this tracker. */
void ov_dlc_tracker_shared_msg(void *payload, uint8_t type, uint8_t extra, uint16_t size);

#ifdef __cplusplus
}
#endif

#endif
