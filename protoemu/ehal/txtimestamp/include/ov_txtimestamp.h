// Transmit timestamps and tracked components of the in-process protocol
// handlers (OSPFv2, IS-IS). One database per handler numbers the timestamp
// requests, remembers per socket which are still waiting, matches the port
// stack's reports to them and hands each timestamp, as text, to the
// handler's report callback with the component records of the request. The
// same database keeps the ids of the components whose control-plane /
// data-plane timing is tracked.
//
// No lock inside: every call for one database is made under the lock of the
// protocol handler that owns it.
#pragma once

#include <sys/socket.h>

#include <cstddef>
#include <cstdint>

#include "bintree.h"
#include "linklist.h"
#include "ov_err_read.h"

// NSM messages that register and deregister a tracked component.
constexpr int NSM_MSG_CPDP_COMPONENT_TRACK_REGISTER = 27;
constexpr int NSM_MSG_CPDP_COMPONENT_TRACK_DEREGISTER = 28;

// Both parts of a tracked id together hold at most this many bytes.
constexpr std::size_t OV_COMP_ID_MAX = 1040;
// Bytes of a one-part id passed by value.
constexpr std::size_t OV_COMP_ID_SHORT_MAX = 42;

// Flag bit 0 of the database: hardware transmit timestamps are supported.
constexpr uint8_t OV_CPDP_FLAG_TIMESTAMPS = 0x01;

// Port stack interface (only on the port kernel, see pal_port.h).
constexpr int OV_TXTS_SOCKET_LEVEL = 1;
constexpr int OV_TXTS_SO_TIMESTAMP = 50;       // socket option: 1 on, 0 off
constexpr int OV_TXTS_CMSG_REQUEST = 63;       // request control message: 32-bit id
constexpr int OV_TXTS_CMSG_TIMESTAMP = 50;     // report: 4 + 2 timestamp bytes
constexpr int OV_TXTS_CMSG_REQUEST_ID = 65;    // report: 32-bit request id
constexpr unsigned OV_TXTS_CAPS_BIT = 1u << 17;
constexpr unsigned long OV_HWSTATE_IOCTL = 0x40187800ul;
constexpr std::size_t OV_HWSTATE_BUFFER = 24;
constexpr std::size_t OV_TXTS_TIMESTAMP_BYTES = 6;
constexpr std::size_t OV_TXTS_REPORT_CONTROL = 100;

struct ov_comp_id_key {
    uint16_t first_len;
    uint16_t second_len;
    uint8_t bytes[OV_COMP_ID_MAX];
};

// A one-part id as the handlers pass it by value.
struct ov_comp_id_short {
    uint16_t len;
    uint8_t bytes[OV_COMP_ID_SHORT_MAX];
};

// The record a sender attaches and the report callback receives.
struct ov_txtimestamp_comp_info {
    uint8_t kind;
    uint16_t first_len;
    uint16_t second_len;
    uint8_t bytes[];  // first_len + second_len bytes
};

struct ov_txtimestamp_req {
    int32_t id;
    uint8_t timestamp[OV_TXTS_TIMESTAMP_BYTES];
    struct list *items;  // owned; may be none
};

struct ov_txtimestamp_fd {
    int32_t fd;
    struct list *reqs;  // in filing order, which is increasing id order
};

struct ov_cpdp_db;
typedef int (*ov_txtimestamp_report_cb)(void *user, struct ov_cpdp_db *db,
                                        struct ov_txtimestamp_comp_info *item, const char *timestamp);

struct ov_cpdp_db {
    uint8_t flags;
    struct bintree *fd_table;    // ov_txtimestamp_fd by descriptor
    struct bintree *comp_table;  // stored ov_comp_id_key
    int32_t next_req_id;
    void *owner;
    ov_txtimestamp_report_cb report;
    void *user;
};

// Registers an error-queue watch with the calling thread's event loop; the
// daemon core's event loop provides it. Without one, databases with an owner
// register nothing.
typedef int (*ov_register_err_read_fn)(int fd, ov_err_read_cb callback, void *arg);
void ov_txtimestamp_set_err_read_registrar(ov_register_err_read_fn registrar);

// The socket calls, replaceable by a test's fake port stack (NULL restores
// the system's).
struct ov_txtimestamp_sys {
    ssize_t (*sendmsg)(int fd, const struct msghdr *msg, int flags);
    ssize_t (*recvmsg)(int fd, struct msghdr *msg, int flags);
    int (*setsockopt)(int fd, int level, int option, const void *value, socklen_t length);
    int (*open)(const char *path, int flags);
    int (*ioctl)(int fd, unsigned long request, void *argument);
    int (*close)(int fd);
};
void ov_txtimestamp_set_sys(const ov_txtimestamp_sys *sys);

// Databases. NULL when memory ran out.
ov_cpdp_db *ov_cpdp_db_create(void *owner, ov_txtimestamp_report_cb report, void *user);
ov_cpdp_db *ov_cpdp_db_create_for_handler(void *handler, ov_txtimestamp_report_cb report);
void ov_cpdp_db_destroy(ov_cpdp_db *db);
bool ov_cpdp_is_timestamp_supported();

// Sockets and sending; every send returns what sendmsg returned.
int ov_txtimestamp_set_socket(int fd);
int ov_txtimestamp_clear_socket(int fd);
ssize_t ov_txtimestamp_send(ov_cpdp_db *db, int fd, const void *buffer, size_t length, int flags,
                            int32_t id);
ssize_t ov_txtimestamp_sendto(ov_cpdp_db *db, int fd, const void *buffer, size_t length, int flags,
                              const struct sockaddr *destination, socklen_t address_length,
                              int32_t id);
ssize_t ov_txtimestamp_sendmsg(ov_cpdp_db *db, int fd, const struct msghdr *msg, int flags,
                               int32_t id);
// The _req sends take ownership of the component list.
ssize_t ov_txtimestamp_send_req(ov_cpdp_db *db, int fd, const void *buffer, size_t length,
                                int flags, struct list *items);
ssize_t ov_txtimestamp_sendto_req(ov_cpdp_db *db, int fd, const void *buffer, size_t length,
                                  int flags, const struct sockaddr *destination,
                                  socklen_t address_length, struct list *items);
ssize_t ov_txtimestamp_sendmsg_req(ov_cpdp_db *db, int fd, const struct msghdr *msg, int flags,
                                   struct list *items);
// 1 with the id stored; 0 when memory ran out (the list is destroyed).
int ov_txtimestamp_req_add(ov_cpdp_db *db, int fd, int32_t *id, struct list *items);
int ov_txtimestamp_req_remove(ov_cpdp_db *db, int fd, int32_t id);
void ov_txtimestamp_fd_remove(ov_cpdp_db *db, int fd);

// Reports.
int ov_txtimestamp_process(ov_cpdp_db *db, int fd);
int ov_txtimestamp_process_callback(ov_cpdp_db *db, int fd, struct ov_err_read *record);
int ov_txtimestamp_err_read_callback(struct ov_err_read *record);
void ov_txtimestamp_report_hw_state(ov_cpdp_db *db, struct list *items);

// Component lists and tracked components.
struct list *ov_txtimestamp_comp_list_create();
// 1 when appended; 0 for an over-long id or when memory ran out.
int ov_txtimestamp_comp_list_add(struct list *list, ov_comp_id_short id, uint8_t kind);
int ov_txtimestamp_comp_list_add_key(struct list *list, const ov_comp_id_key *key, uint8_t kind);
void ov_txtimestamp_comp_list_merge(struct list *a, struct list *b);
int ov_cpdp_component_track(ov_cpdp_db *db, int type, void *unused, const ov_comp_id_key *key);
bool ov_cpdp_component_is_tracked(ov_cpdp_db *db, uint16_t length, const void *bytes);
struct list *ov_cpdp_component_collect(ov_cpdp_db *db,
                                       int (*predicate)(const ov_comp_id_key *key, void *arg),
                                       void *arg, uint8_t kind);
