/* The BFD session state machine of the daemons (ov_bfd_machine.h), row by
 * row. */
#include "ov_bfd_machine.h"

/* Indexed by state number, so the order must follow the state values; MAX_STATE itself has a name,
   hence the extra entry. */
const char *const ov_bfd_state_names[MAX_STATE + 1] = {
    "BFD_ADMIN_DOWN", "BFD_DOWN",            "BFD_INIT",      "BFD_UP",
    "BFD_AWAITING_IP", "BFD_SESSION_DELETED", "UNKNOWN_STATE", "MAX_STATE",
};

/* Indexed by event number. START and the names after it follow MAX_EVENT, so the bound is
   BFD_EVENT_COUNT and not MAX_EVENT. */
const char *const ov_bfd_event_names[BFD_EVENT_COUNT] = {
    "PEER_ADMIN_DOWN", "PEER_DOWN",  "PEER_INIT",       "PEER_UP",          "DETECT_CTRL_TIMEOUT", "DETECT_ECHO_TIMEOUT",
    "SESS_CREATE",     "SESS_STOP",  "IP_ADDR_REMOVED", "IP_ADDR_RECIEVED", "UNKNOWN_EVENT",       "MAX_EVENT",
    "START",           "FORCE_DOWN", "ADMIN_DOWN",      "ADMIN_UP",         "PATH_DOWN",           "MISCONNECTED",
};

#define F_SBFD BFD_FACT_SBFD
#define F_ADMIN BFD_FACT_ADMIN
/* Marks a row that may run an action but keeps the state. */
#define SAME OV_ST_UNCHANGED

#define IN(s) OV_ST_IN(s)
/* Leaves out BFD_SESSION_DELETED, so no row applies to a deleted session. */
#define ANY (IN(BFD_ADMIN_DOWN) | IN(BFD_DOWN) | IN(BFD_INIT) | IN(BFD_UP) | IN(BFD_AWAITING_IP))
/* The states that SESS_STOP acts on; an AdminDown session or one waiting for its address has
   nothing to stop. */
#define RUNNING (IN(BFD_DOWN) | IN(BFD_INIT) | IN(BFD_UP))

/* The when and unless columns test facts about the session: BFD_EV_START leads to AdminDown with
   F_ADMIN and to Down without it. A normal session comes up in two steps: Down hears PEER_DOWN and
   goes to Init, then PEER_INIT or PEER_UP takes it to Up. A Down session with F_SBFD goes up on
   PEER_UP directly; that row overlaps the later one which ignores PEER_UP in Down, so keep it
   ahead. A session awaiting its address has no rows for packets or timeouts and leaves only by
   IP_ADDR_RECIEVED, BFD_EV_START or BFD_EV_FORCE_DOWN. */
static const struct ov_st_row rows[] = {
    /* state(s)                              event                 when     unless   action                 next */
    /* RFC 5880 6.8.6: the received packet's state. */
    {IN(BFD_DOWN),                           PEER_DOWN,            0,       0,       BFD_A_INIT,            BFD_INIT},
    {IN(BFD_DOWN) | IN(BFD_INIT),            PEER_INIT,            0,       0,       BFD_A_UP,              BFD_UP},
    {IN(BFD_INIT),                           PEER_UP,              0,       0,       BFD_A_UP,              BFD_UP},
    {IN(BFD_DOWN),                           PEER_UP,              F_SBFD,  0,       BFD_A_UP,              BFD_UP},
    {IN(BFD_INIT) | IN(BFD_UP),              PEER_ADMIN_DOWN,      0,       0,       BFD_A_PEER_ADMIN_DOWN, BFD_DOWN},
    {IN(BFD_UP),                             PEER_DOWN,            0,       0,       BFD_A_PEER_DOWN,       BFD_DOWN},
    /* Where it changes nothing: an AdminDown session discards the packet,
     * a Down one waits for the peer's Down or Init, an Init one for Init or
     * Up; an Up one whose peer restarted (Init) may poll again. */
    {IN(BFD_ADMIN_DOWN) | IN(BFD_DOWN),      PEER_ADMIN_DOWN,      0,       0,       BFD_A_NONE,            SAME},
    {IN(BFD_ADMIN_DOWN) | IN(BFD_INIT),      PEER_DOWN,            0,       0,       BFD_A_NONE,            SAME},
    {IN(BFD_ADMIN_DOWN),                     PEER_INIT,            0,       0,       BFD_A_NONE,            SAME},
    {IN(BFD_UP),                             PEER_INIT,            0,       0,       BFD_A_REPOLL,          SAME},
    {IN(BFD_ADMIN_DOWN) | IN(BFD_DOWN) | IN(BFD_UP), PEER_UP,      0,       0,       BFD_A_NONE,            SAME},
    /* 6.8.4 and 6.8.5: the detection times of a session that is not down. */
    {IN(BFD_INIT) | IN(BFD_UP),              DETECT_CTRL_TIMEOUT,  0,       0,       BFD_A_DETECT,          BFD_DOWN},
    {IN(BFD_ADMIN_DOWN) | IN(BFD_DOWN),      DETECT_CTRL_TIMEOUT,  0,       0,       BFD_A_NONE,            SAME},
    {IN(BFD_UP),                             DETECT_ECHO_TIMEOUT,  0,       0,       BFD_A_ECHO,            BFD_DOWN},
    /* RFC 6428: an alarm's path down, a mis-connected CV. */
    {IN(BFD_INIT) | IN(BFD_UP),              BFD_EV_PATH_DOWN,     0,       0,       BFD_A_PATH_DOWN,       BFD_DOWN},
    {IN(BFD_ADMIN_DOWN) | IN(BFD_DOWN),      BFD_EV_PATH_DOWN,     0,       0,       BFD_A_NONE,            SAME},
    {IN(BFD_UP),                             BFD_EV_MISCONNECTED,  0,       0,       BFD_A_MISCONNECTED,    BFD_DOWN},
    {IN(BFD_ADMIN_DOWN) | IN(BFD_DOWN) | IN(BFD_INIT), BFD_EV_MISCONNECTED, 0, 0,    BFD_A_NONE,            SAME},
    /* The session's life. */
    {RUNNING,                                SESS_STOP,            0,       0,       BFD_A_STOP,            BFD_DOWN},
    {ANY & ~IN(BFD_AWAITING_IP),             IP_ADDR_REMOVED,      0,       0,       BFD_A_AWAIT_IP,        BFD_AWAITING_IP},
    {ANY,                                    IP_ADDR_RECIEVED,     0,       0,       BFD_A_ADDRESS_BACK,    BFD_DOWN},
    {ANY,                                    BFD_EV_START,         F_ADMIN, 0,       BFD_A_NONE,            BFD_ADMIN_DOWN},
    {ANY,                                    BFD_EV_START,         0,       F_ADMIN, BFD_A_NONE,            BFD_DOWN},
    {ANY,                                    BFD_EV_FORCE_DOWN,    0,       0,       BFD_A_NONE,            BFD_DOWN},
    {IN(BFD_UP),                             BFD_EV_ADMIN_DOWN,    0,       0,       BFD_A_NONE,            BFD_ADMIN_DOWN},
    {IN(BFD_ADMIN_DOWN),                     BFD_EV_ADMIN_UP,      0,       0,       BFD_A_NONE,            BFD_INIT},
};

/* The state count ends at BFD_AWAITING_IP, so the names after it in the name array are not states
   of this machine. The row count comes from the array, so a new row needs no change here. */
static const struct ov_st_table table = {
    rows, sizeof rows / sizeof rows[0], ov_bfd_state_names, BFD_AWAITING_IP + 1, ov_bfd_event_names,
    BFD_EVENT_COUNT, 0, "state",
};

/* The table is constant and shared by all callers; a session's current state is not kept in it. */
const struct ov_st_table *ov_bfd_machine(void) { return &table; }
