/* The BFD session state machine of the daemons: one transition table of the
 * state-table library (ov_state_table.h) that lspoamd's sessions (RFC 5880,
 * 5884, 5885, S-BFD of RFC 7880) and tpoamd's MPLS-TP continuity check
 * (RFC 6428) both apply. The table gives each event's next state and the
 * action; each daemon carries out the actions in its own way (its frames,
 * timers, counters and clients), so an action names what happened, not how
 * a daemon answers it.
 *
 * States are RFC 5880's (the Sta values of section 4.1) and lspoamd's
 * waiting for a local address; events are the received packet's state,
 * the detection times (sections 6.8.4, 6.8.5), the life of a session and
 * the two faults that take an MPLS-TP session down (RFC 6428: a CV from
 * another source, mis-connectivity; an alarm's path down). Where section
 * 6.8.6 changes nothing the table has a row that keeps the state. */
#ifndef MCORE_OV_BFD_MACHINE_H
#define MCORE_OV_BFD_MACHINE_H

#include <stdint.h>

#include "ov_state_table.h"

#ifdef __cplusplus
extern "C" {
#endif

/* States and events, with their names as logged. */
enum ov_bfd_state {
    BFD_ADMIN_DOWN = 0,
    BFD_DOWN = 1,
    BFD_INIT = 2,
    BFD_UP = 3,
    BFD_AWAITING_IP = 4,
    BFD_SESSION_DELETED = 5,
    UNKNOWN_STATE = 6,
    MAX_STATE = 7
};
enum ov_bfd_event {
    /* The received packet's state: PEER_ADMIN_DOWN + Sta. */
    PEER_ADMIN_DOWN = 0,
    PEER_DOWN = 1,
    PEER_INIT = 2,
    PEER_UP = 3,
    DETECT_CTRL_TIMEOUT = 4,
    DETECT_ECHO_TIMEOUT = 5,
    SESS_CREATE = 6,
    SESS_STOP = 7,
    IP_ADDR_REMOVED = 8,
    IP_ADDR_RECIEVED = 9,
    UNKNOWN_EVENT = 10,
    MAX_EVENT = 11,
    /* lspoamd's own events besides RFC 5880's, applied without the
     * machine's trace: a session's (re)start, and what the event service and
     * the interface's stop do to it. */
    BFD_EV_START = 12,      /* Down, or AdminDown for an administratively down session */
    BFD_EV_FORCE_DOWN = 13, /* a requested diagnostic, a pause, the interface's stop */
    BFD_EV_ADMIN_DOWN = 14, /* set admin down: only an Up session */
    BFD_EV_ADMIN_UP = 15,   /* set admin up: only an AdminDown one, which goes to Init */
    /* tpoamd's MPLS-TP faults: an Up session's CV shows another source
     * (diagnostic 9), an alarm takes the path down (diagnostic 5). */
    BFD_EV_PATH_DOWN = 16,
    BFD_EV_MISCONNECTED = 17,
    BFD_EVENT_COUNT = 18
};
extern const char *const ov_bfd_state_names[MAX_STATE + 1];
extern const char *const ov_bfd_event_names[BFD_EVENT_COUNT];

/* What decides the rows whose next state depends on the session: an S-BFD
 * initiator goes up on a reflector's Up (RFC 7880 7.2), and a session made
 * administratively down starts in AdminDown. */
enum { BFD_FACT_SBFD = 0x1, BFD_FACT_ADMIN = 0x2 };

/* The actions of the rows. */
enum ov_bfd_action {
    BFD_A_NONE,            /* the state stays */
    BFD_A_INIT,            /* Down -> Init on the peer's Down */
    BFD_A_UP,              /* to Up */
    BFD_A_PEER_ADMIN_DOWN, /* the peer went AdminDown: Down, diagnostic 3 (6.8.6) */
    BFD_A_PEER_DOWN,       /* the peer went Down while Up: Down, diagnostic 3 (6.8.6) */
    BFD_A_DETECT,          /* the detection time passed: Down, diagnostic 1 (6.8.4) */
    BFD_A_ECHO,            /* the Echo detection time passed: Down, diagnostic 2 (6.8.5) */
    BFD_A_STOP,            /* the session ends */
    BFD_A_AWAIT_IP,        /* the local address went away */
    BFD_A_ADDRESS_BACK,    /* the local address is back */
    BFD_A_REPOLL,          /* Up, and the peer restarted (Init): the intervals may be polled again */
    BFD_A_PATH_DOWN,       /* Down, diagnostic 5 */
    BFD_A_MISCONNECTED,    /* Down, diagnostic 9, for the mis-connectivity time */
    BFD_A_COUNT
};

/* The machine's table. */
const struct ov_st_table *ov_bfd_machine(void);

/* The event of a received packet's state (RFC 5880 4.1 Sta, 0 to 3). */
static inline uint32_t ov_bfd_peer_event(uint8_t sta) { return (uint32_t)PEER_ADMIN_DOWN + (sta & 3u); }

#ifdef __cplusplus
}
#endif

#endif
