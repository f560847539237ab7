// Transmit-timestamp requests, their reports and the tracked components.
#include "ov_txtimestamp.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "eSettings.h"
#include "pal_memory.h"
#include "pal_port.h"

namespace {

ssize_t SysSendmsg(int fd, const struct msghdr* msg, int flags) { return ::sendmsg(fd, msg, flags); }
ssize_t SysRecvmsg(int fd, struct msghdr* msg, int flags) { return ::recvmsg(fd, msg, flags); }
int SysSetsockopt(int fd, int level, int option, const void* value, socklen_t length)
{
    return ::setsockopt(fd, level, option, value, length);
}
int SysOpen(const char* path, int flags) { return ::open(path, flags); }
int SysIoctl(int fd, unsigned long request, void* argument) { return ::ioctl(fd, request, argument); }
int SysClose(int fd) { return ::close(fd); }

const ov_txtimestamp_sys kSystem = {SysSendmsg, SysRecvmsg, SysSetsockopt, SysOpen, SysIoctl, SysClose};
const ov_txtimestamp_sys* g_sys = &kSystem;
ov_register_err_read_fn g_registrar = nullptr;

// The library's threads are not the daemon core's: a thread that first
// touches a database gets a memory context of its own, stopped when it ends.
pthread_key_t g_ctx_key;
pthread_once_t g_ctx_once = PTHREAD_ONCE_INIT;

void StopContext(void*) { pal_mem_stop(); }
void MakeContextKey() { pthread_key_create(&g_ctx_key, StopContext); }

void EnsureMemoryContext()
{
    if (pal_mem_ctx_get() != nullptr) {
        return;
    }
    pthread_once(&g_ctx_once, MakeContextKey);
    if (pal_mem_start() != nullptr) {
        pthread_setspecific(g_ctx_key, reinterpret_cast<void*>(1));
    }
}

int FdCompare(void* key, void* data)
{
    const int a = static_cast<ov_txtimestamp_fd*>(key)->fd;
    const int b = static_cast<ov_txtimestamp_fd*>(data)->fd;
    return a < b ? -1 : a > b;
}

int ReqCompare(void* a, void* b)
{
    const int32_t x = static_cast<ov_txtimestamp_req*>(a)->id;
    const int32_t y = static_cast<ov_txtimestamp_req*>(b)->id;
    return x < y ? -1 : x > y;
}

int KeyCompare(void* a, void* b)
{
    const auto* x = static_cast<ov_comp_id_key*>(a);
    const auto* y = static_cast<ov_comp_id_key*>(b);
    if (x->first_len != y->first_len) {
        return x->first_len - y->first_len;
    }
    if (x->second_len != y->second_len) {
        return x->second_len - y->second_len;
    }
    return std::memcmp(x->bytes, y->bytes, static_cast<size_t>(x->first_len) + x->second_len);
}

void FreeCompInfo(void* data)
{
    pal_mem_free(MTYPE_OV_TXTS_COMP_INFO, data);
}

void FreeReq(void* data)
{
    auto* req = static_cast<ov_txtimestamp_req*>(data);
    list_destroy(req->items);
    pal_mem_free(MTYPE_OV_TXTS_REQ, req);
}

void FreeFd(void* data)
{
    auto* rec = static_cast<ov_txtimestamp_fd*>(data);
    list_destroy(rec->reqs);
    pal_mem_free(MTYPE_OV_TXTS_FD, rec);
}

void FreeKey(void* data)
{
    pal_mem_free(MTYPE_OV_COMP_ID_KEY, data);
}

ov_txtimestamp_fd* FindFd(ov_cpdp_db* db, int fd)
{
    ov_txtimestamp_fd key{};
    key.fd = fd;
    return static_cast<ov_txtimestamp_fd*>(bintree_lookup(db->fd_table, &key));
}

// The socket's record, made on its first request.
ov_txtimestamp_fd* GetFd(ov_cpdp_db* db, int fd)
{
    if (ov_txtimestamp_fd* rec = FindFd(db, fd)) {
        return rec;
    }
    auto* rec = static_cast<ov_txtimestamp_fd*>(pal_mem_zalloc(MTYPE_OV_TXTS_FD, sizeof(ov_txtimestamp_fd)));
    if (rec == nullptr) {
        return nullptr;
    }
    rec->fd = fd;
    rec->reqs = list_create();
    if (rec->reqs == nullptr || bintree_insert(db->fd_table, rec, nullptr, nullptr) != 1) {
        FreeFd(rec);
        return nullptr;
    }
    rec->reqs->cmp = ReqCompare;
    rec->reqs->del = FreeReq;
    return rec;
}

void RemoveFd(ov_cpdp_db* db, int fd)
{
    ov_txtimestamp_fd key{};
    key.fd = fd;
    void* removed = nullptr;
    if (bintree_delete(db->fd_table, &key, &removed) == 1) {
        FreeFd(removed);
    }
}

// Files a request; false when memory ran out (the list is destroyed then).
bool FileRequest(ov_cpdp_db* db, int fd, int32_t* id, struct list* items)
{
    EnsureMemoryContext();
    *id = db->next_req_id++;
    ov_txtimestamp_fd* rec = GetFd(db, fd);
    auto* req = static_cast<ov_txtimestamp_req*>(pal_mem_zalloc(MTYPE_OV_TXTS_REQ, sizeof(ov_txtimestamp_req)));
    if (rec == nullptr || req == nullptr) {
        pal_mem_free(MTYPE_OV_TXTS_REQ, req);
        list_destroy(items);
        return false;
    }
    req->id = *id;
    req->items = items;
    if (listnode_append(rec->reqs, req) == nullptr) {
        FreeReq(req);
        return false;
    }
    return true;
}

// Sends msg with the request control message behind the caller's own
// control data. On a stock kernel the packet goes without it: that kernel
// reads the number as another control message.
ssize_t SendWithRequest(int fd, const struct msghdr* msg, int flags, int32_t id)
{
    if (!pal_port_kernel_detected()) {
        return g_sys->sendmsg(fd, msg, flags);
    }
    const size_t own = msg->msg_control != nullptr ? msg->msg_controllen : 0;
    const size_t total = own + CMSG_SPACE(sizeof(int32_t));
    EnsureMemoryContext();
    auto* control = static_cast<unsigned char*>(pal_mem_zalloc(MTYPE_OV_CMSG, total));
    if (control == nullptr) {
        errno = ENOMEM;
        return -1;
    }
    if (own > 0) {
        std::memcpy(control, msg->msg_control, own);
    }
    auto* cmsg = reinterpret_cast<struct cmsghdr*>(control + own);
    cmsg->cmsg_len = CMSG_LEN(sizeof(int32_t));
    cmsg->cmsg_level = OV_TXTS_SOCKET_LEVEL;
    cmsg->cmsg_type = OV_TXTS_CMSG_REQUEST;
    std::memcpy(CMSG_DATA(cmsg), &id, sizeof id);
    struct msghdr copy = *msg;
    copy.msg_control = control;
    copy.msg_controllen = total;
    const ssize_t rc = g_sys->sendmsg(fd, &copy, flags);
    pal_mem_free(MTYPE_OV_CMSG, control);
    return rc;
}

ssize_t SendRequest(ov_cpdp_db* db, int fd, const struct msghdr* msg, int flags, struct list* items)
{
    if (!pal_port_kernel_detected()) {
        // No report can ever complete a request here: send plainly and keep
        // nothing that would wait for one.
        list_destroy(items);
        return g_sys->sendmsg(fd, msg, flags);
    }
    int32_t id = 0;
    if (!FileRequest(db, fd, &id, items)) {
        return g_sys->sendmsg(fd, msg, flags);
    }
    const ssize_t rc = SendWithRequest(fd, msg, flags, id);
    if (db->owner != nullptr && g_registrar != nullptr && FindFd(db, fd) != nullptr) {
        g_registrar(fd, ov_txtimestamp_err_read_callback, db);
    }
    if (rc < 0) {
        ov_txtimestamp_req_remove(db, fd, id);
    }
    return rc;
}

struct msghdr OneVector(struct iovec* iov, const void* buffer, size_t length,
                        const struct sockaddr* destination, socklen_t address_length)
{
    iov->iov_base = const_cast<void*>(buffer);
    iov->iov_len = length;
    struct msghdr msg {};
    msg.msg_name = const_cast<struct sockaddr*>(destination);
    msg.msg_namelen = destination != nullptr ? address_length : 0;
    msg.msg_iov = iov;
    msg.msg_iovlen = 1;
    return msg;
}

void Report(ov_cpdp_db* db, struct list* items, const uint8_t* t)
{
    char text[2 + 2 * OV_TXTS_TIMESTAMP_BYTES + 1];
    std::snprintf(text, sizeof text, "0x%02X%02X%02X%02X%02X%02X", t[0], t[1], t[2], t[3], t[4], t[5]);
    if (items == nullptr || db->report == nullptr) {
        return;
    }
    for (listnode* n = items->head; n != nullptr; n = n->next) {
        if (n->data != nullptr) {
            db->report(db->user, db, static_cast<ov_txtimestamp_comp_info*>(n->data), text);
        }
    }
}

// Completes every request up to the reported id with its timestamp.
int Consume(ov_cpdp_db* db, ov_txtimestamp_fd* rec, int32_t id, const uint8_t* t)
{
    struct list* reqs = rec->reqs;
    if (reqs->head == nullptr) {
        return 0;
    }
    if (static_cast<ov_txtimestamp_req*>(reqs->head->data)->id > id) {
        return 1;
    }
    while (reqs->head != nullptr) {
        auto* req = static_cast<ov_txtimestamp_req*>(reqs->head->data);
        if (req->id > id) {
            return 1;
        }
        std::memcpy(req->timestamp, t, OV_TXTS_TIMESTAMP_BYTES);
        Report(db, req->items, req->timestamp);
        listnode_free(reqs, reqs->head);
        FreeReq(req);
    }
    RemoveFd(db, rec->fd);
    return 0;
}

}  // namespace

void ov_txtimestamp_set_err_read_registrar(ov_register_err_read_fn registrar)
{
    g_registrar = registrar;
}

void ov_txtimestamp_set_sys(const ov_txtimestamp_sys* sys)
{
    g_sys = sys != nullptr ? sys : &kSystem;
}

bool ov_cpdp_is_timestamp_supported()
{
    // The capability names the port stack's timestamps; a stock kernel has
    // none whatever a file says.
    if (!pal_port_kernel_detected()) {
        return false;
    }
    const std::string path = EmProto_Path("/proc/sys/net/ovnam_llm/caps");
    for (;;) {
        FILE* f = std::fopen(path.c_str(), "r");
        if (f != nullptr) {
            unsigned caps = 0;
            if (std::fscanf(f, "%u", &caps) != 1) {
                caps = 0;
            }
            std::fclose(f);
            return (caps & OV_TXTS_CAPS_BIT) != 0;
        }
        // Out of descriptors: raise the exhausted limit by 500 and try again,
        // as long as the limit can be raised.
        if (errno == ENFILE) {
            if (!EmProto_HostSideEffects::RaiseSystemFileMax(500)) {
                return false;
            }
        } else if (errno == EMFILE) {
            if (!EmProto_HostSideEffects::RaiseProcessFileLimit(500)) {
                return false;
            }
        } else {
            return false;
        }
    }
}

ov_cpdp_db* ov_cpdp_db_create(void* owner, ov_txtimestamp_report_cb report, void* user)
{
    EnsureMemoryContext();
    auto* db = static_cast<ov_cpdp_db*>(pal_mem_zalloc(MTYPE_OV_CPDP_DB, sizeof(ov_cpdp_db)));
    if (db == nullptr) {
        return nullptr;
    }
    db->fd_table = bintree_create();
    db->comp_table = bintree_create();
    if (db->fd_table == nullptr || db->comp_table == nullptr) {
        bintree_free(db->fd_table);
        bintree_free(db->comp_table);
        pal_mem_free(MTYPE_OV_CPDP_DB, db);
        return nullptr;
    }
    db->fd_table->cmp = FdCompare;
    db->fd_table->del = FreeFd;
    db->comp_table->cmp = KeyCompare;
    db->comp_table->del = FreeKey;
    db->next_req_id = 1;
    db->owner = owner;
    db->report = report;
    db->user = user;
    if (ov_cpdp_is_timestamp_supported()) {
        db->flags |= OV_CPDP_FLAG_TIMESTAMPS;
    }
    return db;
}

ov_cpdp_db* ov_cpdp_db_create_for_handler(void* handler, ov_txtimestamp_report_cb report)
{
    return ov_cpdp_db_create(nullptr, report, handler);
}

void ov_cpdp_db_destroy(ov_cpdp_db* db)
{
    if (db == nullptr) {
        return;
    }
    bintree_free(db->fd_table);
    bintree_free(db->comp_table);
    pal_mem_free(MTYPE_OV_CPDP_DB, db);
}

static int SetTimestampOption(int fd, int value)
{
    if (!pal_port_kernel_detected()) {
        // Option 50 is another option on a stock kernel.
        errno = ENOPROTOOPT;
        return -1;
    }
    return g_sys->setsockopt(fd, OV_TXTS_SOCKET_LEVEL, OV_TXTS_SO_TIMESTAMP, &value, sizeof value);
}

int ov_txtimestamp_set_socket(int fd)
{
    return SetTimestampOption(fd, 1);
}

int ov_txtimestamp_clear_socket(int fd)
{
    return SetTimestampOption(fd, 0);
}

ssize_t ov_txtimestamp_send(ov_cpdp_db*, int fd, const void* buffer, size_t length, int flags, int32_t id)
{
    struct iovec iov;
    struct msghdr msg = OneVector(&iov, buffer, length, nullptr, 0);
    return SendWithRequest(fd, &msg, flags, id);
}

ssize_t ov_txtimestamp_sendto(ov_cpdp_db*, int fd, const void* buffer, size_t length, int flags,
                              const struct sockaddr* destination, socklen_t address_length, int32_t id)
{
    struct iovec iov;
    struct msghdr msg = OneVector(&iov, buffer, length, destination, address_length);
    return SendWithRequest(fd, &msg, flags, id);
}

ssize_t ov_txtimestamp_sendmsg(ov_cpdp_db*, int fd, const struct msghdr* msg, int flags, int32_t id)
{
    return SendWithRequest(fd, msg, flags, id);
}

ssize_t ov_txtimestamp_send_req(ov_cpdp_db* db, int fd, const void* buffer, size_t length, int flags,
                                struct list* items)
{
    struct iovec iov;
    struct msghdr msg = OneVector(&iov, buffer, length, nullptr, 0);
    return SendRequest(db, fd, &msg, flags, items);
}

ssize_t ov_txtimestamp_sendto_req(ov_cpdp_db* db, int fd, const void* buffer, size_t length, int flags,
                                  const struct sockaddr* destination, socklen_t address_length,
                                  struct list* items)
{
    struct iovec iov;
    struct msghdr msg = OneVector(&iov, buffer, length, destination, address_length);
    return SendRequest(db, fd, &msg, flags, items);
}

ssize_t ov_txtimestamp_sendmsg_req(ov_cpdp_db* db, int fd, const struct msghdr* msg, int flags,
                                   struct list* items)
{
    return SendRequest(db, fd, msg, flags, items);
}

int ov_txtimestamp_req_add(ov_cpdp_db* db, int fd, int32_t* id, struct list* items)
{
    return FileRequest(db, fd, id, items) ? 1 : 0;
}

int ov_txtimestamp_req_remove(ov_cpdp_db* db, int fd, int32_t id)
{
    ov_txtimestamp_fd* rec = FindFd(db, fd);
    if (rec == nullptr) {
        return 0;
    }
    for (listnode* n = rec->reqs->head; n != nullptr; n = n->next) {
        auto* req = static_cast<ov_txtimestamp_req*>(n->data);
        if (req->id < id) {
            continue;
        }
        if (req->id != id) {
            return 0;
        }
        listnode_free(rec->reqs, n);
        FreeReq(req);
        return 1;
    }
    return 0;
}

void ov_txtimestamp_fd_remove(ov_cpdp_db* db, int fd)
{
    RemoveFd(db, fd);
}

int ov_txtimestamp_process(ov_cpdp_db* db, int fd)
{
    return ov_txtimestamp_process_callback(db, fd, nullptr);
}

int ov_txtimestamp_process_callback(ov_cpdp_db* db, int fd, struct ov_err_read* record)
{
    // Room for the control data as the port stack writes it, aligned for
    // the control-message walk.
    alignas(struct cmsghdr) unsigned char control[OV_TXTS_REPORT_CONTROL];
    struct msghdr msg {};
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t rc;
    do {
        rc = g_sys->recvmsg(fd, &msg, MSG_ERRQUEUE);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (record != nullptr) {
                record->would_block = 1;
            }
        }
        return -1;
    }
    bool haveTimestamp = false, haveId = false;
    uint8_t timestamp[OV_TXTS_TIMESTAMP_BYTES] = {};
    int32_t id = 0;
    if (msg.msg_controllen > sizeof control) {
        msg.msg_controllen = sizeof control;  // never walk past what we own
    }
    // Only the port kernel gives these numbers this meaning.
    if (pal_port_kernel_detected()) {
        for (struct cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
            const size_t data = c->cmsg_len >= CMSG_LEN(0) ? c->cmsg_len - CMSG_LEN(0) : 0;
            const size_t avail = static_cast<size_t>(control + msg.msg_controllen - CMSG_DATA(c));
            if (c->cmsg_type == OV_TXTS_CMSG_TIMESTAMP && data >= OV_TXTS_TIMESTAMP_BYTES &&
                avail >= OV_TXTS_TIMESTAMP_BYTES) {
                std::memcpy(timestamp, CMSG_DATA(c), OV_TXTS_TIMESTAMP_BYTES);
                haveTimestamp = true;
            } else if (c->cmsg_type == OV_TXTS_CMSG_REQUEST_ID && data >= sizeof id && avail >= sizeof id) {
                std::memcpy(&id, CMSG_DATA(c), sizeof id);
                haveId = true;
            }
        }
    }
    if (haveTimestamp && haveId) {
        ov_txtimestamp_fd* rec = FindFd(db, fd);
        const int result = rec != nullptr ? Consume(db, rec, id, timestamp) : 0;
        if (result != 0) {
            return result;
        }
        if (record != nullptr) {
            record->done = 1;
        }
        return 0;
    }
    if (record != nullptr && FindFd(db, fd) == nullptr) {
        record->done = 1;
    }
    return -2;
}

int ov_txtimestamp_err_read_callback(struct ov_err_read* record)
{
    ov_txtimestamp_process_callback(static_cast<ov_cpdp_db*>(record->arg), record->fd, record);
    return 0;
}

void ov_txtimestamp_report_hw_state(ov_cpdp_db* db, struct list* items)
{
    if (pal_port_kernel_detected()) {
        const std::string path = EmProto_Path("/dev/ovhwstate");
        const int fd = g_sys->open(path.c_str(), O_RDONLY);
        if (fd > 0) {
            unsigned char state[OV_HWSTATE_BUFFER] = {};
            if (g_sys->ioctl(fd, OV_HWSTATE_IOCTL, state) == 0) {
                Report(db, items, state + 2);
            }
            g_sys->close(fd);
        } else if (fd == 0) {
            g_sys->close(fd);
        }
    }
    list_destroy(items);
}

struct list* ov_txtimestamp_comp_list_create()
{
    EnsureMemoryContext();
    struct list* l = list_create();
    if (l != nullptr) {
        l->del = FreeCompInfo;
    }
    return l;
}

static int AppendComp(struct list* list, uint16_t first, uint16_t second, const uint8_t* bytes, uint8_t kind)
{
    if (list == nullptr || static_cast<size_t>(first) + second > OV_COMP_ID_MAX) {
        return 0;
    }
    EnsureMemoryContext();
    const size_t n = static_cast<size_t>(first) + second;
    auto* item = static_cast<ov_txtimestamp_comp_info*>(
        pal_mem_zalloc(MTYPE_OV_TXTS_COMP_INFO, sizeof(ov_txtimestamp_comp_info) + n));
    if (item == nullptr) {
        return 0;
    }
    item->kind = kind;
    item->first_len = first;
    item->second_len = second;
    std::memcpy(item->bytes, bytes, n);
    if (listnode_append(list, item) == nullptr) {
        FreeCompInfo(item);
        return 0;
    }
    return 1;
}

int ov_txtimestamp_comp_list_add(struct list* list, ov_comp_id_short id, uint8_t kind)
{
    if (id.len > OV_COMP_ID_SHORT_MAX) {
        return 0;
    }
    return AppendComp(list, id.len, 0, id.bytes, kind);
}

int ov_txtimestamp_comp_list_add_key(struct list* list, const ov_comp_id_key* key, uint8_t kind)
{
    return AppendComp(list, key->first_len, key->second_len, key->bytes, kind);
}

void ov_txtimestamp_comp_list_merge(struct list* a, struct list* b)
{
    list_concat(a, b);
}

int ov_cpdp_component_track(ov_cpdp_db* db, int type, void*, const ov_comp_id_key* key)
{
    if (static_cast<size_t>(key->first_len) + key->second_len > OV_COMP_ID_MAX) {
        return 0;
    }
    if (db == nullptr) {
        return 1;
    }
    ov_comp_id_key copy{};
    copy.first_len = key->first_len;
    copy.second_len = key->second_len;
    std::memcpy(copy.bytes, key->bytes, static_cast<size_t>(key->first_len) + key->second_len);
    if (type == NSM_MSG_CPDP_COMPONENT_TRACK_REGISTER) {
        if (bintree_lookup(db->comp_table, &copy) != nullptr) {
            return 1;  // registering twice keeps one entry
        }
        EnsureMemoryContext();
        auto* stored = static_cast<ov_comp_id_key*>(pal_mem_zalloc(MTYPE_OV_COMP_ID_KEY, sizeof copy));
        if (stored == nullptr) {
            return 0;
        }
        std::memcpy(stored, &copy, sizeof copy);
        if (bintree_insert(db->comp_table, stored, nullptr, nullptr) != 1) {
            FreeKey(stored);
            return 0;
        }
    } else if (type == NSM_MSG_CPDP_COMPONENT_TRACK_DEREGISTER) {
        void* removed = nullptr;
        if (bintree_delete(db->comp_table, &copy, &removed) == 1) {
            FreeKey(removed);
        }
    }
    return 1;
}

bool ov_cpdp_component_is_tracked(ov_cpdp_db* db, uint16_t length, const void* bytes)
{
    // Longer ids can never have been registered; nothing is copied past the
    // key's bytes.
    if (db == nullptr || length > OV_COMP_ID_MAX) {
        return false;
    }
    ov_comp_id_key key{};
    key.first_len = length;
    std::memcpy(key.bytes, bytes, length);
    return bintree_lookup(db->comp_table, &key) != nullptr;
}

struct list* ov_cpdp_component_collect(ov_cpdp_db* db, int (*predicate)(const ov_comp_id_key*, void*),
                                       void* arg, uint8_t kind)
{
    struct list* out = ov_txtimestamp_comp_list_create();
    if (out == nullptr) {
        return nullptr;
    }
    for (bintree_node* n = db->comp_table->root; n != nullptr; n = bintree_next(n)) {
        const auto* key = static_cast<const ov_comp_id_key*>(n->data);
        if (predicate(key, arg) == 0) {
            ov_txtimestamp_comp_list_add_key(out, key, kind);
        }
    }
    if (out->count == 0) {
        list_destroy(out);
        return nullptr;
    }
    return out;
}
