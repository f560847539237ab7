/* Delay measurement of an LSP/PW: the querier that sends a series of
 * queries and keeps loose and strict round-trip statistics (the RFC 6374
 * DM message on channel 0x000C, or Y.1731 DMM/DMR and 1DM), and the
 * responder that answers queries. Transmit times come from the wall clock
 * and, on the port kernel, from the NIC's transmit stamps reported on the
 * socket's error queue. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "ov_tpoam_oam.h"
#include "ov_txtimestamp.h"
#include "pal_memory.h"
#include "pal_port.h"

#define DM OV_TPOAM_LOG_DM
/* The Y.1731 receive lines go out under any of these modules. */
#define Y1731_RX (OV_TPOAM_LOG_NSM | OV_TPOAM_LOG_PSC_TXRX | OV_TPOAM_LOG_PSC_FSM | OV_TPOAM_LOG_GACH | \
                  OV_TPOAM_LOG_Y1731_TXRX)
#define SM OV_TPOAM_SM_FMT
#define SMA(r, s) OV_TPOAM_SM_ARGS(r, s)

/* Four bytes each for the two label stack entries and the G-ACh header. The OAM message starts at
   this offset in a request or response stream, so message offsets such as DMF_SESSION need HDR
   added when the stream's data is read directly. */
#define HDR 12 /* two label entries and the G-ACh header */
#define FIRST_TTL 64
#define GAL_TTL 1
#define NS_PER_SEC 1000000000u
#define NTP_FRAC_SCALE 4294967295ull /* 2^32 - 1, as the peers of this daemon scale */

/* The DM message of RFC 6374 section 3.2: version and flags, control
 * code, message length, QTF/RTF, RPTF, the session identifier (26 bits)
 * with the DS field (6 bits), four timestamps, then the TLV block. */
enum { DMF_FLAGS = 0, DMF_CODE = 1, DMF_LENGTH = 2, DMF_QTF_RTF = 4, DMF_RPTF = 5, DMF_SESSION = 8, DMF_TS1 = 12,
       DMF_TS2 = 20, DMF_TS3 = 28, DMF_TS4 = 36, DMF_TLVS = 44 };
#define DM_FLAG_R 0x08
#define SESSION_SHIFT 6 /* the DS field takes the low six bits of the word */
/* Query codes and response codes (RFC 6374 section 3.1); a timestamp
 * format the responder cannot honour is "Unsupported Data Format". */
enum { DM_CC_RESPONSE_REQUESTED = 0, DM_CC_NO_RESPONSE = 2, DM_CC_SUCCESS = 1, DM_CC_UNSUPPORTED_FORMAT = 0x13 };
/* Timestamp formats on the wire (RFC 6374 section 3.4). */
enum { WIRE_NTP = 2, WIRE_PTP = 3 };
/* Padding TLVs (RFC 6374 section 3.5): type 0 is copied into the response,
 * type 128 is not; the length counts the value only. */
enum { TLV_PAD_COPY = 0, TLV_PAD_NO_COPY = 128 };
/* One type byte and one length byte; a TLV whose length byte is 0 is still two bytes long. */
#define TLV_HEAD 2
#define TLV_VALUE_MAX 255

/* Y.1731 DM PDUs. */
#define Y1731_1DM_MIN 20
/* Four header bytes and four 8-byte timestamps make 36; the 1DM has room for two timestamps, 4 +
   16 = 20. These are the least lengths accepted on receipt. The lengths sent, 21 and 37, leave one
   byte more, where Y.1731 has its End TLV. */
#define Y1731_DM_MIN 36
#define Y1731_1DM_LEN 21
#define Y1731_DMM_LEN 37
/* Byte offsets of the timestamps in the PDU, each 4 bytes of seconds and 4 of nanoseconds. The 1DM
   and the DMM both carry the sender's transmit time at offset 4, so the repeat timer can restamp
   either without knowing which it holds. */
#define Y1731_TXF 4
#define Y1731_RXF 12
#define Y1731_TXB 20
#define Y1731_TLV_START 36

/* The transmit-timestamp control messages of the port kernel. */
#define ERRQ_CONTROL_ROOM 100
/* Serves as the least size of the whole control buffer and of a single control message. The parser
   also compares with CMSG_LEN(0), which is larger where size_t has eight bytes. */
#define ERRQ_CONTROL_MIN 12
/* One count of the transmit counter lasts 20 ns, so there are 50 counts in a microsecond. The
   factor 50 in hw_offset_read must change together with this value. */
#define HW_TICK_NS 20
/* The counter arrives as six bytes, most significant first, which is 48 bits. */
#define HW_COUNTER_BYTES 6

/* Index 0 and index 3 of each table hold the texts for bad values, so the valid values are 1 and
   2. */
static const char type_names[4][20] = {"BAD VAL 0", "IETF DM", "Y1731 DM", "BAD VAL OOB"};
static const char reply_names[4][20] = {"BAD VAL 0", "NO RESPONSE", "RESPONSE EXPECTED", "BAD VAL OOB"};
static const char format_names[4][20] = {"BAD VAL 0", "NTP", "IEEE PTP", "BAD VAL OOB"};
/* Values above 3 are folded onto entry 3, so 7 prints "BAD VAL OOB" and a number from a trigger or
   a packet cannot index past the table. */
static const char *name_of(const char (*table)[20], uint32_t v) { return table[v > 3 ? 3 : v]; }

/* ---- parameters --------------------------------------------------------------------- */

void ov_tpoam_dm_param_defaults(struct ov_tpoam_dm_param *p)
{
    /* Clears the members that are not set below, and any padding between them. */
    memset(p, 0, sizeof *p);
    p->dm_type = OV_TPOAM_DM_IETF;
    p->reply_mode = OV_TPOAM_REPLY_EXPECTED;
    p->iterations = 10;
    p->interval_ms = OV_TPOAM_QUERY_INTERVAL_MS;
    p->timestamp_format = OV_TPOAM_TS_NTP;
    p->pad_length = 100;
    p->pad_response = 1;
    p->priority = 7;
    p->response_timeout_ms = 1000;
}

/* Unpacks a trigger's parameter block. No length is passed in, so b must have
   OV_TPOAM_DM_PARAM_LEN readable bytes. Values are taken as they are; the code that uses them
   deals with odd ones, for example name_of for printing and padding_size for the pad length. */
void ov_tpoam_dm_param_read(const uint8_t *b, struct ov_tpoam_dm_param *p)
{
    struct ov_rd m;
    ov_rd_init(&m, b, OV_TPOAM_DM_PARAM_LEN);
    p->dm_type = ov_rd_ne32_at(&m, OV_TPOAM_DMP_TYPE);
    p->reply_mode = ov_rd_ne32_at(&m, OV_TPOAM_DMP_REPLY_MODE);
    p->iterations = ov_rd_ne32_at(&m, OV_TPOAM_DMP_ITERATIONS);
    p->interval_ms = ov_rd_ne32_at(&m, OV_TPOAM_DMP_INTERVAL);
    p->timestamp_format = ov_rd_ne32_at(&m, OV_TPOAM_DMP_TS_FORMAT);
    p->pad_length = ov_rd_ne16_at(&m, OV_TPOAM_DMP_PAD_LENGTH);
    p->pad_response = ov_rd_u8_at(&m, OV_TPOAM_DMP_PAD_RESPONSE);
    p->priority = ov_rd_u8_at(&m, OV_TPOAM_DMP_TC);
    p->response_timeout_ms = ov_rd_ne32_at(&m, OV_TPOAM_DMP_TIMEOUT);
}

/* Gives the measurement state of an LSP/PW and creates it on first use, zeroed, so that it starts
   with no timers, no packets and session 0. Returns NULL when memory runs out, which callers must
   check. sm_id must already be a valid index into r->sm. The range owns the state until
   ov_tpoam_deinitialize_dm_per_sm frees it. */
struct ov_tpoam_dm *ov_tpoam_dm_of(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_lsp_pw *sm = &r->sm[sm_id];
    if (!sm->dm)
        sm->dm = pal_mem_zalloc(MTYPE_OV_TPOAM_DM, sizeof(struct ov_tpoam_dm));
    return sm->dm;
}

/* ---- times ---------------------------------------------------------------------------- */

uint32_t ov_tpoam_ntp_frac_to_ns(uint32_t fraction)
{
    /* The product needs 64 bits: the largest fraction times 10^9 is about 4.3 * 10^18. A fraction
       of 0x80000000 gives 500000000 ns, and 0xFFFFFFFF gives exactly 1000000000, a full second,
       which ov_tpoam_dm_time_normalize has to cap. */
    return (uint32_t)((uint64_t)fraction * NS_PER_SEC / NTP_FRAC_SCALE);
}

/* Rounds down: 500000 us becomes 2147483647, and converting that back yields 499999999 ns, so a
   trip through the NTP form can lose a nanosecond. */
uint32_t ov_tpoam_usec_to_ntp_frac(uint32_t usec) { return (uint32_t)((uint64_t)usec * NTP_FRAC_SCALE / 1000000u); }

/* Turns an NTP time into PTP form, seconds since the Unix epoch and nanoseconds, in place. Other
   formats are left alone, and since the format is changed as well, a second call does nothing. The
   delay arithmetic expects this form, as it treats the fraction as nanoseconds. */
void ov_tpoam_dm_time_normalize(struct ov_tpoam_dm_time *t)
{
    if (t->format != OV_TPOAM_TS_NTP)
        return;
    t->seconds -= OV_TPOAM_NTP_OFFSET;
    t->fraction = ov_tpoam_ntp_frac_to_ns(t->fraction);
    /* A fraction of 0xFFFFFFFF converts to a whole second. Capping it at 999999999 keeps
       nanoseconds below one second, which the borrow and carry in the delay functions rely on. */
    if (t->fraction >= NS_PER_SEC)
        t->fraction = NS_PER_SEC - 1;
    t->format = OV_TPOAM_TS_PTP;
}

static struct ov_tpoam_dm_time ptp_of(const struct timeval *tv)
{
    /* Microseconds times 1000 is at most 999999000, which fits in 32 bits. A wall-clock stamp
       therefore has a resolution of 1000 ns. */
    struct ov_tpoam_dm_time t = {OV_TPOAM_TS_PTP, (uint32_t)tv->tv_sec, (uint32_t)tv->tv_usec * 1000u};
    return t;
}

static struct ov_tpoam_dm_time ntp_of(const struct timeval *tv)
{
    struct ov_tpoam_dm_time t = {OV_TPOAM_TS_NTP, (uint32_t)tv->tv_sec + OV_TPOAM_NTP_OFFSET,
                                 ov_tpoam_usec_to_ntp_frac((uint32_t)tv->tv_usec)};
    return t;
}

static struct ov_tpoam_dm_time rd_time(struct ov_rd *pk, size_t at, uint32_t format)
{
    /* The wire order is seconds, then fraction, four bytes each. The bytes do not tell which
       format they are in; the caller names it from the message's format field or from the
       protocol. */
    struct ov_tpoam_dm_time t = {format, ov_rd_u32_at(pk, at), ov_rd_u32_at(pk, at + 4)};
    return t;
}

static void write_time(struct ov_wr *w, size_t at, struct ov_tpoam_dm_time t)
{
    ov_wr_u32_at(w, at, t.seconds);
    ov_wr_u32_at(w, at + 4, t.fraction);
}

/* Formats into the caller's buffer and returns it, so it can stand directly in a log call's
   arguments; two times in one call need two buffers. The fraction is printed in the time's own
   unit, nanoseconds for PTP and fractions of 2^32 for NTP. If the local time cannot be formed, the
   part before the dot is empty. */
static const char *time_text(struct ov_tpoam_dm_time t, char *out, size_t size)
{
    time_t sec = (time_t)(t.format == OV_TPOAM_TS_NTP ? t.seconds - OV_TPOAM_NTP_OFFSET : t.seconds);
    struct tm tm;
    char hms[25];
    if (!localtime_r(&sec, &tm) || strftime(hms, sizeof hms, "%2H:%2M:%2S", &tm) == 0)
        hms[0] = 0;
    snprintf(out, size, "%s.%u", hms, t.fraction);
    return out;
}

/* Orders by seconds first and looks at nanoseconds only when those are equal, which is right only
   while nsec stays below one second. */
int ov_tpoam_delay_cmp(struct ov_tpoam_delay a, struct ov_tpoam_delay b)
{
    if (a.sec != b.sec)
        return a.sec < b.sec ? -1 : 1;
    if (a.nsec != b.nsec)
        return a.nsec < b.nsec ? -1 : 1;
    return 0;
}

/* Writes the absolute difference to out and returns 1 when a was the smaller, 0 otherwise. A
   caller that needs a real interval must test the result; one that wants only the distance may
   ignore it. For 2.100000000 and 1.900000000 it borrows a second: 1 - 1 = 0 s and 100000000 +
   1000000000 - 900000000 = 200000000 ns. */
int ov_tpoam_delay_sub(struct ov_tpoam_delay a, struct ov_tpoam_delay b, struct ov_tpoam_delay *out)
{
    int negative = ov_tpoam_delay_cmp(a, b) < 0;
    if (negative) {
        struct ov_tpoam_delay t = a;
        a = b;
        b = t;
    }
    out->sec = a.sec - b.sec;
    if (a.nsec >= b.nsec) {
        out->nsec = a.nsec - b.nsec;
    } else {
        /* The operands are ordered by now, so a smaller nsec means that a.sec is larger than
           b.sec, and the borrow cannot take the seconds below zero. */
        out->sec--;
        out->nsec = a.nsec + NS_PER_SEC - b.nsec;
    }
    return negative;
}

struct ov_tpoam_delay ov_tpoam_delay_add(struct ov_tpoam_delay a, struct ov_tpoam_delay b)
{
    struct ov_tpoam_delay s = {a.sec + b.sec, a.nsec + b.nsec};
    /* Two values below one second sum to less than two, so a single carry is enough: 0.700000000 +
       0.600000000 becomes 1.300000000. */
    if (s.nsec >= NS_PER_SEC) {
        s.nsec -= NS_PER_SEC;
        s.sec++;
    }
    return s;
}

/* Takes the fraction as nanoseconds, so the time must be in PTP form already. */
static struct ov_tpoam_delay delay_of(struct ov_tpoam_dm_time t)
{
    struct ov_tpoam_delay d = {t.seconds, t.fraction};
    return d;
}

/* The 64-bit form lets complete divide sums. The largest delay, 2^32 - 1 seconds, still fits. */
static uint64_t delay_ns(struct ov_tpoam_delay d) { return (uint64_t)d.sec * NS_PER_SEC + d.nsec; }
static struct ov_tpoam_delay delay_from_ns(uint64_t ns)
{
    struct ov_tpoam_delay d = {(uint32_t)(ns / NS_PER_SEC), (uint32_t)(ns % NS_PER_SEC)};
    return d;
}

/* ---- hardware transmit stamps ------------------------------------------------------------ */

/* The tag of an LSP/PW: its kernel configuration index, unique in the port. */
static uint32_t tag_of(const struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    /* by_tag is the inverse: it subtracts the base again to find the index. */
    return (uint32_t)r->kernel_config_base + sm_id;
}

/* Sends one packet with a control message that asks for a transmit stamp and carries the tag. The
   kernel hands the tag back with the stamp on the error queue, where ov_tpoam_dm_txtimestamp_read
   uses it to find the LSP/PW. Returns 1 when sent, 0 when the interface has no descriptor or
   sendmsg fails. */
static int send_tagged(struct ov_tpoam_iface *iface, const void *data, uint32_t length, uint32_t tag)
{
    uint8_t control[CMSG_SPACE(sizeof(uint32_t))];
    /* CMSG_SPACE includes alignment padding after the tag; clearing the buffer keeps stack bytes
       out of what is passed to the kernel. */
    memset(control, 0, sizeof control);
    struct iovec iov = {(void *)data, length};
    struct msghdr msg;
    memset(&msg, 0, sizeof msg);
    msg.msg_name = &iface->dst;
    msg.msg_namelen = sizeof iface->dst;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    struct cmsghdr *c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = OV_TXTS_SOCKET_LEVEL;
    c->cmsg_type = OV_TXTS_CMSG_REQUEST;
    c->cmsg_len = CMSG_LEN(sizeof(uint32_t));
    memcpy(CMSG_DATA(c), &tag, sizeof tag);
    if (iface->write_fd >= 0 && sendmsg(iface->write_fd, &msg, 0) >= 0)
        return 1;
    if (ov_tpoam_log_on(OV_TPOAM_LOG_GACH, 1)) {
        const uint8_t *m = iface->dut_mac;
        char text[18];
        snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
        ov_tpoam_log(OV_TPOAM_LOG_GACH, 1, "Send with RTT to [%s] on Interface with ifindex %d failed. Reason [%s]\n",
                     text, iface->dst.sll_ifindex, strerror(errno));
    }
    return 0;
}

/* The transmit stamp is asked of the port kernel's driver only: a stock
 * kernel gives the control message's number another meaning, and the
 * measurement keeps the wall-clock time there. */
static int send_with_tstamp(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct stream *s)
{
    /* Without an interface nothing goes out, and 0 tells the caller not to count a transmitted
       packet. */
    if (!r->iface)
        return 0;
    /* The tagged path needs both the port kernel and ov_tpoam_transmit set to ov_tpoam_iface_send.
       If the pointer names another function, the packet must go through that one, and no stamp is
       requested. */
    if (pal_port_kernel_detected() && ov_tpoam_transmit == ov_tpoam_iface_send)
        return send_tagged(r->iface, s->data, stream_get_size(s), tag_of(r, sm_id));
    return ov_tpoam_transmit(r->iface, s->data, stream_get_size(s));
}

/* Finds how far the NIC's counter lies from the wall clock, in counter ticks, and stores it in the
   master. ov_tpoam_dm_txtimestamp_read adds it to a counter value to get ticks since the Unix
   epoch. If the device cannot be opened or read, the stored offset is 0, replacing the earlier
   one. */
static void hw_offset_read(void)
{
    struct ov_tpoam_master *m = ov_tpoam_master_current();
    int64_t offset = 0;
    char path[512];
    int fd = pal_path(path, sizeof path, OV_HWSTATE_DEVICE) ? open(path, O_RDONLY) : -1;
    /* Descriptor 0 is handled as a failure too, and is closed here because the other branch, which
       closes the device, is not entered. */
    if (fd <= 0) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "ovhwstate open failed reason: %d: %s\n\n", errno, strerror(errno));
        if (fd == 0)
            close(fd);
    } else {
        struct ov_hwstate_record rec;
        memset(&rec, 0, sizeof rec);
        if (ioctl(fd, OV_HWSTATE_IOCTL, &rec) < 0) {
            ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "unable to store hardware timestamp offset.\n\n");
        } else {
            /* The record is a plain byte array holding the counter in bytes 0 to 7, seconds in 8
               to 11 and microseconds in 12 to 15. Copying the values out avoids unaligned access. */
            uint64_t counter;
            int32_t sec, usec;
            memcpy(&counter, rec.bytes, sizeof counter);
            memcpy(&sec, rec.bytes + 8, sizeof sec);
            memcpy(&usec, rec.bytes + 12, sizeof usec);
            /* The wall time becomes ticks of 20 ns at 50 per microsecond. With 2 s, 0 us and a
               counter of 40, the offset is 2000000 * 50 - 40 = 99999960. The cast to 64 bits comes
               before the multiplication, since seconds times 1000000 would overflow 32 bits. */
            offset = ((int64_t)sec * 1000000 + usec) * 50 - (int64_t)counter;
            ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, "ioctl result: timeval %llu // tstamp %llu // tv_sec %u // tv_usec %u\n\n",
                         (unsigned long long)offset, (unsigned long long)counter, (unsigned)sec, (unsigned)usec);
        }
        close(fd);
    }
    /* Relaxed order is enough because the offset is a single value and guards no other data; the
       atomic store only keeps a reader from seeing half of it. */
    if (m)
        __atomic_store_n(&m->dm_hw_offset, offset, __ATOMIC_RELAXED);
}

/* Walks the control messages of one error-queue read and collects the counter and the tag, which
   come in separate messages and in either order. Returns 0 only when both were found, otherwise
   -2; after -2 one of the outputs may have been written, so neither should be used. */
int ov_tpoam_dm_txtimestamp_parse(const uint8_t *control, uint32_t length, uint64_t *counter, uint32_t *tag)
{
    const size_t head = CMSG_LEN(0);
    int have_counter = 0, have_tag = 0;
    if (length < ERRQ_CONTROL_MIN)
        return -2;
    size_t at = 0;
    /* at never passes length, since each step is checked before it is added, so the unsigned
       subtraction cannot wrap. */
    while (length - at >= head) {
        /* The header is copied out because the buffer is a byte array with no promised alignment. */
        struct cmsghdr c;
        memcpy(&c, control + at, sizeof c);
        /* A message length below the header size would make n wrap around, and a length of 0 would
           keep the loop on the same spot for ever. A length past the end of the buffer would let
           the data be read outside it. Any of these ends the walk, and what was found before still
           counts. */
        if (c.cmsg_len < ERRQ_CONTROL_MIN || c.cmsg_len < head || c.cmsg_len > length - at)
            break;
        const uint8_t *data = control + at + head;
        const size_t n = c.cmsg_len - head;
        if (c.cmsg_type == OV_TXTS_CMSG_TIMESTAMP && n >= HW_COUNTER_BYTES) {
            uint64_t v = 0;
            /* Most significant byte first: the bytes 00 00 00 01 00 00 give 65536. */
            for (int i = 0; i < HW_COUNTER_BYTES; i++)
                v = v << 8 | data[i];
            *counter = v;
            have_counter = 1;
        } else if (c.cmsg_type == OV_TXTS_CMSG_REQUEST_ID && n >= sizeof(uint32_t)) {
            memcpy(tag, data, sizeof *tag);
            have_tag = 1;
        }
        /* The next header starts at an aligned offset. The last message may lack its padding, in
           which case the aligned step goes past the end and the walk is over. */
        size_t step = CMSG_ALIGN(c.cmsg_len);
        if (step > length - at)
            break;
        at += step;
    }
    return have_counter && have_tag ? 0 : -2;
}

/* Finds the range and index that a tag belongs to among the ranges of the interface. sm_id is set
   only when a range is returned. */
static struct ov_tpoam_lsp_pw_range *by_tag(struct ov_tpoam_iface *iface, uint32_t tag, uint32_t *sm_id)
{
    struct listnode *n;
    struct ov_tpoam_lsp_pw_range *r;
    LIST_LOOP(iface->ranges, r, n)
    {
        /* A tag below the range's base wraps to a large number and fails the count test. With base
           100 and 8 entries, tag 103 gives 3 and matches, while tag 98 gives 65534 and does not. */
        uint32_t d = (tag - r->kernel_config_base) & 0xFFFFu;
        /* A range that holds no kernel index has no valid base, so its numbers must not be
           matched. */
        if (r->kernel_index_held && d < r->sm_count) {
            *sm_id = d;
            return r;
        }
    }
    return NULL;
}

/* Takes one entry from the socket's error queue and, if it is a transmit stamp for a known
   measurement, makes it that measurement's transmit time. Returns 0 when a stamp was stored and -2
   when an entry was consumed but led to nothing, so more may follow. On -1 would_block is set: the
   queue is empty or reading failed, and the caller should stop. */
int ov_tpoam_dm_txtimestamp_read(struct ov_err_read *record)
{
    uint8_t control[ERRQ_CONTROL_ROOM];
    struct msghdr msg;
    ssize_t n;
    do {
        /* recvmsg overwrites the header, including msg_controllen, so it is set up again for each
           attempt. */
        memset(&msg, 0, sizeof msg);
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        n = recvmsg(record->fd, &msg, MSG_ERRQUEUE | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        ov_tpoam_log(DM, 1, "reading MSG_ERRQUEUE failed. Reason [%s]\n", strerror(errno));
        record->would_block = 1;
        return -1;
    }
    /* No data buffer is given, so a real entry can also return 0 bytes; only a zero count with no
       control data means there was nothing to read. */
    if (n < 0 || (n == 0 && msg.msg_controllen == 0)) {
        record->would_block = 1;
        return -1;
    }
    uint64_t counter = 0;
    uint32_t tag = 0;
    if (ov_tpoam_dm_txtimestamp_parse(control, (uint32_t)msg.msg_controllen, &counter, &tag) < 0)
        return -2;
    struct ov_tpoam_iface *iface = record->arg;
    uint32_t sm_id;
    struct ov_tpoam_lsp_pw_range *r = iface ? by_tag(iface, tag, &sm_id) : NULL;
    /* sm_id is set only if by_tag found a range, hence the test on r first. The state may be gone
       by the time a stamp arrives, and the stamp is then dropped. */
    struct ov_tpoam_dm *d = r ? r->sm[sm_id].dm : NULL;
    if (!d)
        return -2;
    struct ov_tpoam_master *m = ov_tpoam_master_current();
    int64_t offset = m ? __atomic_load_n(&m->dm_hw_offset, __ATOMIC_RELAXED) : 0;
    /* Counter plus offset is ticks since the epoch. With the offset 99999960 and a counter of 90,
       that is 100000050 ticks or 2000001000 ns, stored as 2 s and 1000 ns. */
    uint64_t ns = (uint64_t)((int64_t)counter + offset) * HW_TICK_NS;
    /* Only dm_tx_time is replaced. dm_tx_time_sw keeps the wall-clock time that was written into
       the packet, because the peer echoes that one and the receive functions compare against it. */
    d->dm_tx_time.format = OV_TPOAM_TS_PTP;
    d->dm_tx_time.seconds = (uint32_t)(ns / NS_PER_SEC);
    d->dm_tx_time.fraction = (uint32_t)(ns % NS_PER_SEC);
    return 0;
}

/* ---- queries ---------------------------------------------------------------------------------- */

static void label_header(struct stream *s, struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint8_t tc,
                         uint16_t channel)
{
    uint32_t first = 0, second = 0;
    /* Both entries share the traffic class. The G-ACh header follows directly after the second
       entry, so that one ends the label stack while the first does not. */
    ov_tpoam_get_labels_from_smid(r, sm_id, &first, &second);
    ov_tpoam_put_gach_hdr(s, ov_tpoam_label_entry(first, tc, 0, FIRST_TTL), ov_tpoam_label_entry(second, tc, 1, GAL_TTL),
                          channel);
}

static uint16_t channel_of(const struct stream *s) { return ov_tpoam_packet_channel(s); }

/* The padding block of a query: `pad_length` bytes of padding TLVs. A TLV
 * cannot be shorter than its head, so one byte of padding becomes two,
 * and the message length stays within its 16 bits. */
static uint32_t padding_size(uint32_t pad_length)
{
    /* Zero stays zero and gives a query without TLVs. The stream size, the message length field
       and write_padding all use this function's result, so they agree with each other. */
    if (pad_length == 1)
        return TLV_HEAD;
    return pad_length > 0xFFFFu - OV_TPOAM_IETF_DM_LEN ? 0xFFFFu - OV_TPOAM_IETF_DM_LEN : pad_length;
}

/* Padding TLVs of at most 255 value bytes filling `size` bytes, none left
 * a single byte short of a head. */
static void write_padding(struct ov_wr *w, size_t at, uint32_t size, uint8_t type)
{
    ov_wr_bytes_at(w, at, NULL, size);
    while (size >= TLV_HEAD) {
        /* The default of 100 bytes becomes one TLV with 98 value bytes, and 300 becomes 2 + 255
           followed by 2 + 41. */
        uint32_t value = size - TLV_HEAD > TLV_VALUE_MAX ? TLV_VALUE_MAX : size - TLV_HEAD;
        /* One leftover byte could not hold a TLV head, so this TLV gives up a value byte. For 258
           bytes the value shrinks from 255 to 254, and the two bytes left form an empty TLV. A
           remainder of 1 occurs only after the value was cut to 255, so it cannot fall below zero. */
        if (size - TLV_HEAD - value == 1)
            value--;
        ov_wr_u8_at(w, at, type);
        ov_wr_u8_at(w, at + 1, (uint8_t)value);
        at += TLV_HEAD + value;
        size -= TLV_HEAD + value;
    }
}

/* The padding TLVs of a query that ask to be copied into the response
 * (RFC 6374 section 3.5.1): whole TLVs within both the message length and
 * the bytes received. Their total size; `out`, when given, receives them
 * from `out_at` on. */
static uint32_t padding_to_copy(const uint8_t *m, uint32_t length, struct ov_wr *out, size_t out_at)
{
    /* Used twice for each answered query: first without out, to learn the size of the response,
       then with it, to copy. Both passes must see the same bytes, or the response would not match
       the size it was created with. */
    struct ov_rd pk;
    ov_rd_init(&pk, m, length);
    uint32_t end = ov_rd_u16_at(&pk, DMF_LENGTH), n = 0;
    /* The length field comes from the peer and may claim more than was received; the smaller of
       the two bounds the walk. */
    if (end > length)
        end = length;
    /* The head must fit before its length byte is read, and that length must fit in what remains,
       so the order of the two tests matters. A TLV that runs past the end stops the walk. With a
       copy TLV of 10 value bytes and a no-copy TLV of 20, the result is 12. */
    for (uint32_t at = DMF_TLVS; at + TLV_HEAD <= end && ov_rd_u8_at(&pk, at + 1) <= end - at - TLV_HEAD;
         at += TLV_HEAD + ov_rd_u8_at(&pk, at + 1)) {
        if (ov_rd_u8_at(&pk, at) != TLV_PAD_COPY)
            continue;
        const uint32_t whole = TLV_HEAD + ov_rd_u8_at(&pk, at + 1);
        if (out)
            ov_wr_bytes_at(out, out_at + n, ov_rd_ptr_at(&pk, at, whole), whole);
        n += whole;
    }
    return n;
}

/* The session of our own request. */
static uint32_t session_of(const struct stream *request)
{
    struct ov_rd m;
    /* The identifier is read back from the packet itself, so what a response is compared with is
       what was really sent. The stream must hold an IETF request; a Y.1731 PDU has other data at
       this offset. */
    ov_rd_init(&m, request->data, request->size);
    return ov_rd_u32_at(&m, HDR + DMF_SESSION) >> SESSION_SHIFT;
}

static void write_ietf_dm_req(struct ov_wr *m, const struct ov_tpoam_dm_param *p, uint16_t session,
                              const struct timeval *tv)
{
    const uint32_t pad = padding_size(p->pad_length);
    ov_wr_bytes_at(m, 0, NULL, OV_TPOAM_IETF_DM_LEN);
    ov_wr_u8_at(m, DMF_FLAGS, 0);
    ov_wr_u8_at(m, DMF_CODE, p->reply_mode == OV_TPOAM_REPLY_EXPECTED ? DM_CC_RESPONSE_REQUESTED : DM_CC_NO_RESPONSE);
    /* The length counts the message from its first byte through the padding, without labels and
       G-ACh header. padding_size has limited the padding so that the cast loses nothing. */
    ov_wr_u16_at(m, DMF_LENGTH, (uint16_t)(OV_TPOAM_IETF_DM_LEN + pad));
    /* Any format other than PTP is sent as NTP. The querier's format goes in the high four bits
       and the responder's half stays 0 in a query, so PTP gives 0x30 and NTP 0x20. */
    if (p->timestamp_format == OV_TPOAM_TS_PTP) {
        ov_wr_u8_at(m, DMF_QTF_RTF, WIRE_PTP << 4);
        write_time(m, DMF_TS1, ptp_of(tv));
    } else {
        ov_wr_u8_at(m, DMF_QTF_RTF, WIRE_NTP << 4);
        write_time(m, DMF_TS1, ntp_of(tv));
    }
    /* A 16-bit session fits easily in the 26-bit field; session 5 is written as 5 << 6 = 320, with
       the DS field 0. */
    ov_wr_u32_at(m, DMF_SESSION, (uint32_t)session << SESSION_SHIFT);
    write_padding(m, DMF_TLVS, pad, p->pad_response ? TLV_PAD_COPY : TLV_PAD_NO_COPY);
}

/* Builds the packet for a whole series; the repeat timer later changes only its timestamp. An
   older request is released first. On failure -1 is returned with dm_request NULL, so no dangling
   pointer is left behind. */
static int create_ietf_dm_req(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_dm *d,
                              const struct timeval *tv)
{
    const struct ov_tpoam_dm_param *p = &d->dm_param;
    if (d->dm_request)
        stream_destroy(d->dm_request);
    d->dm_request = stream_create(HDR + OV_TPOAM_IETF_DM_LEN + padding_size(p->pad_length));
    if (!d->dm_request)
        return -1;
    uint32_t first = 0, second = 0;
    ov_tpoam_get_labels_from_smid(r, sm_id, &first, &second);
    ov_tpoam_log(DM, 6, SM "Creating DM REQUEST:Lbl Stk:%d-%d pad_length:%d pad_resp:%c .\n", SMA(r, sm_id), (int)first,
                 (int)second, p->pad_length, p->pad_response ? 'Y' : 'N');
    label_header(d->dm_request, r, sm_id, p->priority, OV_TPOAM_CH_DM);
    char text[48];
    /* Each series gets the next number, going from 65535 back to 0. An answer to an earlier series
       then fails the session check in ov_tpoam_ietf_dm_rcv instead of entering the new statistics. */
    const uint16_t session = (uint16_t)(d->dm_session_id + 1);
    ov_tpoam_log(DM, 6, SM "Reply Mode:%s session_id:%d timestamp mode:%s txtime %s\n", SMA(r, sm_id),
                 name_of(reply_names, p->reply_mode), session, name_of(format_names, p->timestamp_format),
                 time_text(d->dm_tx_time, text, sizeof text));
    d->dm_session_id = session;
    struct ov_wr m = ov_tpoam_packet_writer(d->dm_request, HDR);
    write_ietf_dm_req(&m, p, session, tv);
    return 0;
}

/* Builds a 1DM when no reply is expected and a DMM otherwise, always with the time as seconds and
   nanoseconds, whatever timestamp format was asked for. Returns -1, with dm_request NULL, when the
   stream cannot be created. Y.1731 has no session number here; answers are compared by their
   echoed transmit time. */
static int create_y1731_dm_req(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_dm *d,
                               const struct timeval *tv)
{
    const int one_way = d->dm_param.reply_mode != OV_TPOAM_REPLY_EXPECTED;
    const uint32_t pdu_len = one_way ? Y1731_1DM_LEN : Y1731_DMM_LEN;
    if (d->dm_request)
        stream_destroy(d->dm_request);
    d->dm_request = stream_create(HDR + pdu_len);
    if (!d->dm_request)
        return -1;
    label_header(d->dm_request, r, sm_id, d->dm_param.priority, OV_TPOAM_CH_Y1731);
    const uint32_t tx[2] = {(uint32_t)tv->tv_sec, (uint32_t)tv->tv_usec * 1000u};
    uint8_t *pdu = d->dm_request->data + HDR;
    if (one_way)
        ov_tpoam_y1731_encode_1dm(r->meg_level, Y1731_OP_1DM, pdu, pdu_len, 0, tx);
    else
        ov_tpoam_y1731_encode_dm(r->meg_level, Y1731_OP_DMM, pdu, pdu_len, 0, tx, NULL, NULL);
    return 0;
}

/* Drops a running measurement without reporting a result. The timers go first, since their
   handlers use the state and the request. The response buffer, the session number and the
   statistics stay. */
static void abort_measurement(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_dm *d)
{
    ov_tpoam_sm_timer_stop(&d->dm_tx_timer, 0);
    ov_tpoam_sm_timer_stop(&d->dm_wait_timer, 0);
    if (d->dm_request) {
        stream_destroy(d->dm_request);
        d->dm_request = NULL;
    }
    d->dm_active = 0;
    /* An open answer still counts on this measurement. It must be told that no record will come,
       or it would go on waiting; clearing owed makes sure this is done once. */
    if (d->owed) {
        d->owed = 0;
        ov_tpoam_learned_info_count_off(r, sm_id, OV_TPOAM_LI_DM, DM);
    }
}

/* Starts a series: resets the statistics, builds the request, sends the first query and sets the
   timer for what follows. Returns 1 when replies are expected, so that the result comes later
   through ov_tpoam_dm_complete. Returns 2 when no result will follow: no memory, an unknown type,
   or a mode without replies. A series already running is aborted first. */
int ov_tpoam_dm_start(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_dm_param *p)
{
    ov_tpoam_log(DM, 6, SM "DM trigger recieved.\n", SMA(r, sm_id));
    struct ov_tpoam_dm *d = ov_tpoam_dm_of(r, sm_id);
    if (!d)
        return 2;
    if (d->dm_active) {
        ov_tpoam_log(DM, 4, SM "DM in progress for %d , aborting on new command.\n", SMA(r, sm_id), (int)sm_id);
        abort_measurement(r, sm_id, d);
    }
    /* The offset is read anew for each series, so that drift between the counter and the wall
       clock does not add up over the daemon's life. */
    if (pal_port_kernel_detected())
        hw_offset_read();
    d->dm_queries_sent = 0;
    d->dm_responses = 0;
    /* Clears every member from dm_last_strict through dm_loose_var in one go, so it depends on
       their order in the structure. A statistic added outside that span would keep its value from
       the previous series, and anything else placed inside would be wiped. */
    memset(&d->dm_last_strict, 0, (size_t)((uint8_t *)(&d->dm_loose_var + 1) - (uint8_t *)&d->dm_last_strict));
    /* The parameters are copied because the timers need them after the caller's block is gone. The
       copy's iterations and interval may then be adjusted by ov_tpoam_query_series, and iterations
       serves as the countdown. */
    d->dm_param = *p;
    ov_tpoam_query_series(&d->dm_param.iterations, &d->dm_param.interval_ms);
    ov_tpoam_log(DM, 6, SM "DM Trigger: Draft:%s,Reply Mode:%s,iterations:%d,interval:%d\n", SMA(r, sm_id),
                 name_of(type_names, p->dm_type), name_of(reply_names, p->reply_mode), (int)d->dm_param.iterations,
                 (int)p->interval_ms);
    ov_tpoam_log(DM, 6, SM "Timestamp mode:%s,Pad Length:%d, Pad Resp:%c ,Resp Timeout:%d ms\n", SMA(r, sm_id),
                 name_of(format_names, p->timestamp_format), p->pad_length, p->pad_response ? 'Y' : 'N',
                 (int)p->response_timeout_ms);
    struct timeval tv;
    ov_tpoam_time_of_day(&tv);
    /* Both copies start equal. dm_tx_time may later be replaced by the hardware stamp, while
       dm_tx_time_sw remains the time carried in the packet. */
    d->dm_tx_time = d->dm_tx_time_sw = ptp_of(&tv);
    ov_tpoam_log(DM, 6, "sending request with %u:%u\n\n", d->dm_tx_time.seconds, d->dm_tx_time.fraction);
    int built;
    if (p->dm_type == OV_TPOAM_DM_IETF) {
        ov_tpoam_log(DM, 6, SM "Starting IETF based DM.\n", SMA(r, sm_id));
        built = create_ietf_dm_req(r, sm_id, d, &tv);
    } else if (p->dm_type == OV_TPOAM_DM_Y1731) {
        ov_tpoam_log(DM, 6, SM "Starting Y1731 based DM.\n", SMA(r, sm_id));
        built = create_y1731_dm_req(r, sm_id, d, &tv);
    } else {
        return 2;
    }
    if (built < 0)
        return 2;
    if (send_with_tstamp(r, sm_id, d->dm_request)) {
        ov_tpoam_count(OV_TPOAM_CNT_DM_REQ_TX, 1);
        ov_tpoam_log(DM, 8, SM " Sent DM packet for lsp/pw.\n", SMA(r, sm_id));
    }
    /* Counts attempts, so a query that failed to go out shows up as one without a response. */
    d->dm_queries_sent++;
    /* iterations is the number still to send. With 10, the first query goes out here and leaves 9
       for the repeat timer; a value of 1 before the decrement means that this was the last. */
    const uint32_t before = d->dm_param.iterations--;
    const int expected = p->reply_mode == OV_TPOAM_REPLY_EXPECTED;
    if (before == 1) {
        if (!expected) {
            ov_tpoam_log(DM, 6, SM "No response required DM trigger completed.\n", SMA(r, sm_id));
            /* With no answer to wait for, the series ends here: the request is released, and
               dm_active stays 0. */
            stream_destroy(d->dm_request);
            d->dm_request = NULL;
            return 2;
        }
        struct ov_tpoam_sm_thread_arg *a = ov_tpoam_sm_arg_new(r, sm_id);
        ov_tpoam_log(DM, 6, SM "Started timeout of %d ms for DM trigger.\n", SMA(r, sm_id), (int)p->response_timeout_ms);
        /* A running wait timer also marks that the last query is out; ov_tpoam_handle_dm_response
           completes the measurement on that sign. */
        if (a)
            d->dm_wait_timer = ov_timer_add_msec(ov_tpoam_dm_response_timeout, a, (int32_t)p->response_timeout_ms);
    } else {
        struct ov_tpoam_sm_thread_arg *a = ov_tpoam_sm_arg_new(r, sm_id);
        if (a)
            d->dm_tx_timer = ov_timer_add_msec(ov_tpoam_ietf_dm_tx_tmr, a, (int32_t)d->dm_param.interval_ms);
        ov_tpoam_log(DM, 6, SM "Started DM trigger timer of %d ms .\n", SMA(r, sm_id), (int)d->dm_param.interval_ms);
    }
    /* From here on answers are accepted; ov_tpoam_handle_dm_response drops them while dm_active is
       0. */
    d->dm_active = 1;
    return expected ? 1 : 2;
}

int handle_dm_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *params)
{
    struct ov_tpoam_dm_param p;
    ov_tpoam_dm_param_read(params, &p);
    return ov_tpoam_dm_start(r, sm_id, &p);
}

/* Sends the next query of a series by restamping the request in place, so labels, session and
   padding remain those of the first. The handler does not set its timer again; it stops it after
   the last query and then either starts the wait for responses or ends the series. */
int ov_tpoam_ietf_dm_tx_tmr(struct thread *t)
{
    struct ov_tpoam_sm_thread_arg *arg = t->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    const uint32_t sm_id = arg->sm_id;
    struct ov_tpoam_dm *d = r->sm[sm_id].dm;
    struct timeval tv;
    ov_tpoam_time_of_day(&tv);
    d->dm_tx_time = d->dm_tx_time_sw = ptp_of(&tv);
    if (d->dm_request) {
        struct ov_wr m = ov_tpoam_packet_writer(d->dm_request, HDR);
        struct ov_rd own;
        ov_rd_init(&own, m.data, m.size);
        if (channel_of(d->dm_request) == OV_TPOAM_CH_DM) {
            /* The format is taken from the packet's own QTF, so the new stamp agrees with what the
               message announces. */
            struct ov_tpoam_dm_time stamp =
                (ov_rd_u8_at(&own, DMF_QTF_RTF) >> 4) == WIRE_PTP ? ptp_of(&tv) : ntp_of(&tv);
            write_time(&m, DMF_TS1, stamp);
            char text[48];
            ov_tpoam_log(DM, 7, SM "DM Req : Timestamp updated to %s.\n", SMA(r, sm_id), time_text(stamp, text, sizeof text));
        } else {
            /* The PTP form fits both Y.1731 PDUs, which have this time at the same offset. */
            write_time(&m, Y1731_TXF, ptp_of(&tv));
        }
        if (send_with_tstamp(r, sm_id, d->dm_request)) {
            ov_tpoam_count(OV_TPOAM_CNT_DM_REQ_TX, 1);
            ov_tpoam_log(DM, 8, SM "Sent DM Req iteration %d \n", SMA(r, sm_id), (int)d->dm_param.iterations);
        }
    }
    d->dm_queries_sent++;
    const uint32_t before = d->dm_param.iterations--;
    if (before == 1) {
        /* The second argument keeps the timer's argument alive and returns it. It passes on to the
           wait timer, so no allocation can fail at this point; without a wait it must be freed
           below. */
        struct ov_tpoam_sm_thread_arg *kept = ov_tpoam_sm_timer_stop(&d->dm_tx_timer, 1);
        if (d->dm_param.reply_mode == OV_TPOAM_REPLY_EXPECTED) {
            ov_tpoam_log(DM, 6, SM "Started timeout of %d ms for DM trigger \n", SMA(r, sm_id),
                         (int)d->dm_param.response_timeout_ms);
            d->dm_wait_timer = ov_timer_add_msec(ov_tpoam_dm_response_timeout, kept, (int32_t)d->dm_param.response_timeout_ms);
        } else {
            ov_tpoam_log(DM, 6, SM "No response DM trigger completed.\n", SMA(r, sm_id));
            ov_tpoam_sm_arg_free(kept);
            d->dm_active = 0;
            if (d->dm_request) {
                stream_destroy(d->dm_request);
                d->dm_request = NULL;
            }
        }
    }
    return 1;
}

/* ---- completion ---------------------------------------------------------------------------------- */

static void put_delay(struct ov_wr *w, size_t at, struct ov_tpoam_delay d)
{
    ov_wr_u32_at(w, at, d.sec);
    ov_wr_u32_at(w, at + 4, d.nsec);
}

/* Turns the sums into averages, logs them and appends a record to the answer that waits for it. It
   must run once per measurement, because the totals and variations are overwritten by their
   averages. Callers clear dm_active and see to the timers themselves. */
void ov_tpoam_dm_complete(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_dm *d = r->sm[sm_id].dm;
    uint32_t out1 = 0, out2 = 0, in1 = 0, in2 = 0;
    ov_tpoam_get_labels_from_smid(r, sm_id, &out1, &out2);
    ov_tpoam_get_in_labels_from_smid(r, sm_id, &in1, &in2);
    const int lsp = r->e_lsp_pw_range == OV_TPOAM_LSP_RANGE;
    ov_tpoam_log(DM, 6, SM "DM Trigger Complete:Type:%s In-labels %d-%d Out-labels %d-%d \n", SMA(r, sm_id),
                 lsp ? "LSP" : "PW", (int)in1, (int)in2, (int)out1, (int)out2);
    ov_tpoam_log(DM, 6, SM "Queries %d Responses %d\n", SMA(r, sm_id), (int)d->dm_queries_sent, (int)d->dm_responses);
    ov_tpoam_log(DM, 6, SM "Tot Strict RTT %d.%09d , Tot Loose RTT %d.%09d \n", SMA(r, sm_id), (int)d->dm_strict_total.sec,
                 (int)d->dm_strict_total.nsec, (int)d->dm_loose_total.sec, (int)d->dm_loose_total.nsec);
    ov_tpoam_log(DM, 6, SM "Min Strict RTT %d.%09d , Min Loose RTT %d.%09d \n", SMA(r, sm_id), (int)d->dm_strict_min.sec,
                 (int)d->dm_strict_min.nsec, (int)d->dm_loose_min.sec, (int)d->dm_loose_min.nsec);
    ov_tpoam_log(DM, 6, SM "Max Strict RTT %d.%09d , Max Loose RTT %d.%09d \n", SMA(r, sm_id), (int)d->dm_strict_max.sec,
                 (int)d->dm_strict_max.nsec, (int)d->dm_loose_max.sec, (int)d->dm_loose_max.nsec);
    const uint32_t n = d->dm_responses;
    /* Between n responses there are n - 1 differences, hence the two divisors. Strict times of 4,
       6 and 5 ms give a total of 15 / 3 = 5 ms and a variation of (2 + 1) / 2 = 1.5 ms. With one
       response the total is already the average and the variation is 0; with none, everything
       stays 0. */
    if (n > 1) {
        d->dm_strict_var = delay_from_ns(delay_ns(d->dm_strict_var) / (n - 1));
        d->dm_loose_var = delay_from_ns(delay_ns(d->dm_loose_var) / (n - 1));
        d->dm_strict_total = delay_from_ns(delay_ns(d->dm_strict_total) / n);
        d->dm_loose_total = delay_from_ns(delay_ns(d->dm_loose_total) / n);
    }
    ov_tpoam_log(DM, 6, SM "Av. Strict RTT %d.%09d , Av. Loose RTT %d.%09d \n", SMA(r, sm_id), (int)d->dm_strict_total.sec,
                 (int)d->dm_strict_total.nsec, (int)d->dm_loose_total.sec, (int)d->dm_loose_total.nsec);
    ov_tpoam_log(DM, 6, SM "Av. Strict RTT Variation %d.%09d , Av. Loose RTT Variation %d.%09d \n", SMA(r, sm_id),
                 (int)d->dm_strict_var.sec, (int)d->dm_strict_var.nsec, (int)d->dm_loose_var.sec,
                 (int)d->dm_loose_var.nsec);
    /* Only a measurement that an open answer waits for has a place in it. */
    uint8_t *rec = d->owed ? get_next_append_position(r, sm_id, DM, OV_TPOAM_LI_DM, OV_TPOAM_DM_RESULT_LEN) : NULL;
    if (!rec) {
        d->owed = 0;
        ov_tpoam_log(DM, 2, SM "DM complete but failed when attempting to send back learned info to client\n",
                     SMA(r, sm_id));
        return;
    }
    d->owed = 0;
    struct ov_wr w = ov_tpoam_record_writer(rec, OV_TPOAM_DM_RESULT_LEN);
    ov_tpoam_result_labels(&w, out1, out2, in1, in2, lsp);
    ov_wr_u32_at(&w, OV_TPOAM_DMR_QUERIES, d->dm_queries_sent);
    ov_wr_u32_at(&w, OV_TPOAM_DMR_RESPONSES, d->dm_responses);
    /* By now the totals hold averages, and that is what the record's total fields carry. */
    put_delay(&w, OV_TPOAM_DMR_STRICT_TOTAL, d->dm_strict_total);
    put_delay(&w, OV_TPOAM_DMR_LOOSE_TOTAL, d->dm_loose_total);
    put_delay(&w, OV_TPOAM_DMR_STRICT_MIN, d->dm_strict_min);
    put_delay(&w, OV_TPOAM_DMR_LOOSE_MIN, d->dm_loose_min);
    put_delay(&w, OV_TPOAM_DMR_STRICT_MAX, d->dm_strict_max);
    put_delay(&w, OV_TPOAM_DMR_LOOSE_MAX, d->dm_loose_max);
    put_delay(&w, OV_TPOAM_DMR_STRICT_VAR, d->dm_strict_var);
    put_delay(&w, OV_TPOAM_DMR_LOOSE_VAR, d->dm_loose_var);
    /* Called only after the record is filled in, since this reports it as appended. */
    reply_learned_info_record_appended(r, sm_id, OV_TPOAM_LI_DM, DM);
}

/* Ends a measurement whose last query got no accepted answer in time; the statistics of the
   responses that did arrive are still reported. Releasing the request makes later answers fail the
   check for an existing request. */
int ov_tpoam_dm_response_timeout(struct thread *t)
{
    struct ov_tpoam_sm_thread_arg *arg = t->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    const uint32_t sm_id = arg->sm_id;
    struct ov_tpoam_dm *d = r->sm[sm_id].dm;
    ov_tpoam_dm_complete(r, sm_id);
    ov_tpoam_log(DM, 4, SM "DM trigger timed out when waiting for last response.\n", SMA(r, sm_id));
    d->dm_active = 0;
    if (d->dm_request) {
        stream_destroy(d->dm_request);
        d->dm_request = NULL;
    }
    /* Comes last because it gives up the timer's argument; the range and index were copied out of
       it at the start. */
    ov_tpoam_sm_timer_stop(&d->dm_wait_timer, 0);
    return 1;
}

/* ---- the querier's responses ----------------------------------------------------------------------- */

void ov_tpoam_handle_dm_response(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_dm_time t3,
                                 struct ov_tpoam_dm_time t1, struct ov_tpoam_dm_time t2)
{
    /* Takes the peer's transmit time t3, our transmit time t1 and the peer's receive time t2; our
       receive time is t4. Loose is t4 - t1, and strict subtracts the peer's processing time t3 -
       t2. With t1 10.000, t4 10.010, t2 50.000 and t3 50.003 the results are 10 ms and 7 ms. Each
       difference is taken on one clock, so the two clocks need not agree. */
    struct ov_tpoam_dm *d = r->sm[sm_id].dm;
    if (!d || !d->dm_active) {
        ov_tpoam_log(DM, 4, SM " Received a response without any trigger!\n", SMA(r, sm_id));
        return;
    }
    /* The three times can come in different formats. They must all be in seconds and nanoseconds
       before delay_of is used on them. */
    ov_tpoam_dm_time_normalize(&t3);
    ov_tpoam_dm_time_normalize(&t1);
    ov_tpoam_dm_time_normalize(&t2);
    struct timeval rx;
    ov_tpoam_pkt_rx_timestamp(&rx);
    const struct ov_tpoam_dm_time t4 = ptp_of(&rx);
    if (ov_tpoam_log_on(DM, 7)) {
        char a[48], b[48];
        ov_tpoam_log(DM, 7, SM "DM Resp %4d:: DUT Tx Time [%s:%s]\n", SMA(r, sm_id), (int)d->dm_responses + 1,
                     name_of(format_names, t3.format), time_text(t3, a, sizeof a));
        ov_tpoam_log(DM, 7, SM "\t\tMy Rx time:[IEEE.%s]\n", SMA(r, sm_id), time_text(t4, a, sizeof a));
        ov_tpoam_log(DM, 7, SM "\t\tMy Tx Time [%s:%s]\n", SMA(r, sm_id), name_of(format_names, t1.format),
                     time_text(t1, b, sizeof b));
        ov_tpoam_log(DM, 7, SM "\t\tDUT Rx Time [%s:%s]\n", SMA(r, sm_id), name_of(format_names, t2.format),
                     time_text(t2, a, sizeof a));
    }
    struct ov_tpoam_delay loose, processing, strict;
    /* A receive time before the transmit time, as after the wall clock was set back, yields no
       usable delay, and the response is not counted. */
    if (ov_tpoam_delay_sub(delay_of(t4), delay_of(t1), &loose))
        return;
    if (ov_tpoam_delay_sub(delay_of(t3), delay_of(t2), &processing)) {
        ov_tpoam_log(DM, 4, SM "Peer tx timestamp < Peer rx timestamp. Packet rejected.\n", SMA(r, sm_id));
        return;
    }
    if (ov_tpoam_delay_sub(loose, processing, &strict)) {
        ov_tpoam_log(DM, 4, SM "Loose RTT > Peer processing time! Packet rejected.\n", SMA(r, sm_id));
        return;
    }
    /* The previous values are saved before being overwritten, since the variation is the distance
       between neighbouring responses. */
    const struct ov_tpoam_delay prev_strict = d->dm_last_strict, prev_loose = d->dm_last_loose;
    d->dm_last_strict = strict;
    d->dm_last_loose = loose;
    /* The first accepted response sets minimum, maximum and total directly; comparing with the
       zeros left by the reset would pin the minimum at 0. It has no predecessor and adds no
       variation. */
    if (++d->dm_responses == 1) {
        d->dm_strict_min = d->dm_strict_max = d->dm_strict_total = strict;
        d->dm_loose_min = d->dm_loose_max = d->dm_loose_total = loose;
    } else {
        if (ov_tpoam_delay_cmp(strict, d->dm_strict_min) < 0)
            d->dm_strict_min = strict;
        if (ov_tpoam_delay_cmp(strict, d->dm_strict_max) > 0)
            d->dm_strict_max = strict;
        if (ov_tpoam_delay_cmp(loose, d->dm_loose_min) < 0)
            d->dm_loose_min = loose;
        if (ov_tpoam_delay_cmp(loose, d->dm_loose_max) > 0)
            d->dm_loose_max = loose;
        struct ov_tpoam_delay diff;
        /* The sign is ignored on purpose: a change from 6 to 4 ms and one from 4 to 6 ms both add
           2 ms. */
        ov_tpoam_delay_sub(strict, prev_strict, &diff);
        d->dm_strict_var = ov_tpoam_delay_add(d->dm_strict_var, diff);
        ov_tpoam_delay_sub(loose, prev_loose, &diff);
        d->dm_loose_var = ov_tpoam_delay_add(d->dm_loose_var, diff);
        d->dm_strict_total = ov_tpoam_delay_add(d->dm_strict_total, strict);
        d->dm_loose_total = ov_tpoam_delay_add(d->dm_loose_total, loose);
    }
    /* The wait timer runs only once the last query has been sent, so the first response accepted
       from then on ends the measurement. The timer is stopped before completion; otherwise its
       handler would complete a second time and divide the averages again. */
    if (d->dm_wait_timer) {
        ov_tpoam_log(DM, 6, SM "Recieved last response. Triggered DM completed.\n", SMA(r, sm_id));
        ov_tpoam_sm_timer_stop(&d->dm_wait_timer, 0);
        ov_tpoam_dm_complete(r, sm_id);
        d->dm_active = 0;
    }
}

/* ---- the responder --------------------------------------------------------------------------------- */

static int send_response(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_dm *d)
{
    /* A response that could not be sent is neither counted nor logged as sent. */
    if (!send_with_tstamp(r, sm_id, d->dm_response))
        return 0;
    ov_tpoam_count(OV_TPOAM_CNT_DM_REPLY_TX, 1);
    ov_tpoam_log(DM, 8, SM "Sent DM Response packet.\n", SMA(r, sm_id));
    return 1;
}

/* The response's control code, formats and time stamp form from the
 * range's responder settings and the query's QTF; 0 when the range
 * answers no IETF query. A query whose format the answer cannot carry gets
 * the stamps in the responder's format with "Unsupported Data Format". */
static int ietf_response_form(const struct ov_tpoam_lsp_pw_range *r, uint8_t qtf, uint8_t *code, uint8_t *qtf_rtf,
                              uint8_t *rptf, uint32_t *format)
{
    /* When the responder follows the query, PTP is answered in PTP and everything else in NTP, so
       a format that is neither gets NTP stamps and the error code. For a PTP query to a responder
       fixed to NTP the outputs are code 0x13, formats 0x32 and preferred format 0x20. The outputs
       are not written when 0 is returned. */
    uint8_t rtf;
    if (r->dm_resp_query_format)
        rtf = qtf == WIRE_PTP ? WIRE_PTP : WIRE_NTP;
    else if (r->dm_resp_ts_format == OV_TPOAM_TS_NTP)
        rtf = WIRE_NTP;
    else if (r->dm_resp_ts_format == OV_TPOAM_TS_PTP)
        rtf = WIRE_PTP;
    else
        return 0;
    *code = qtf == rtf ? DM_CC_SUCCESS : DM_CC_UNSUPPORTED_FORMAT;
    *qtf_rtf = (uint8_t)(qtf << 4 | rtf);
    *rptf = (uint8_t)(rtf << 4);
    *format = rtf == WIRE_PTP ? OV_TPOAM_TS_PTP : OV_TPOAM_TS_NTP;
    return 1;
}

/* RFC 6374 section 3.2: the response stacks its own transmit time in
 * Timestamp 1, leaves Timestamp 2 for the querier's receive time, and
 * carries the query's Timestamp 1 and its receive time as Timestamps 3
 * and 4. The session identifier and DS field come back unchanged. */
static void write_ietf_dm_resp(struct ov_wr *m, struct ov_rd *q, uint32_t pad, uint8_t code,
                               uint8_t qtf_rtf, uint8_t rptf, uint32_t format, const struct timeval *t2,
                               const struct timeval *t3)
{
    /* The fixed part is written anew for each response, because the buffer may still hold the
       previous one. */
    ov_wr_bytes_at(m, 0, NULL, OV_TPOAM_IETF_DM_LEN);
    ov_wr_u8_at(m, DMF_FLAGS, DM_FLAG_R);
    ov_wr_u8_at(m, DMF_CODE, code);
    ov_wr_u16_at(m, DMF_LENGTH, (uint16_t)(OV_TPOAM_IETF_DM_LEN + pad));
    ov_wr_u8_at(m, DMF_QTF_RTF, qtf_rtf);
    ov_wr_u8_at(m, DMF_RPTF, rptf);
    ov_wr_u32_at(m, DMF_SESSION, ov_rd_u32_at(q, DMF_SESSION));
    write_time(m, DMF_TS1, format == OV_TPOAM_TS_PTP ? ptp_of(t3) : ntp_of(t3));
    /* The eight bytes are copied without being interpreted, so the querier gets back exactly the
       stamp it sent, whatever its format. */
    ov_wr_u64_at(m, DMF_TS3, ov_rd_u64_at(q, DMF_TS1));
    write_time(m, DMF_TS4, format == OV_TPOAM_TS_PTP ? ptp_of(t2) : ntp_of(t2));
    /* pad must be the size that the first pass over this same query returned, because the stream
       was created for that much. */
    padding_to_copy(q->data, (uint32_t)q->size, m, DMF_TLVS);
}

static void ietf_respond(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_dm *d, const uint8_t *query,
                         uint32_t query_len, uint32_t pad, const struct timeval *t2)
{
    uint8_t code, qtf_rtf, rptf;
    uint32_t format;
    struct ov_rd q;
    ov_rd_init(&q, query, query_len);
    /* A responder set to neither format stays silent instead of sending an error. */
    if (!ietf_response_form(r, ov_rd_u8_at(&q, DMF_QTF_RTF) >> 4, &code, &qtf_rtf, &rptf, &format))
        return;
    const uint32_t size = HDR + OV_TPOAM_IETF_DM_LEN + pad;
    struct timeval t3;
    /* The transmit time is taken before the message is written, as it is a part of it; the querier
       subtracts the span from t2 to this time as processing time. */
    ov_tpoam_time_of_day(&t3);
    /* The previous response is reused when protocol and size are the same, which saves an
       allocation per query of a series. Reuse rewrites only the message and keeps the label header
       that was set when the stream was created. */
    if (d->dm_response && channel_of(d->dm_response) == OV_TPOAM_CH_DM && stream_get_size(d->dm_response) == size) {
        struct ov_wr m = ov_tpoam_packet_writer(d->dm_response, HDR);
        write_ietf_dm_resp(&m, &q, pad, code, qtf_rtf, rptf, format, t2, &t3);
        ov_tpoam_log(DM, 8, SM "Updated DM Response. Session Id = %d \n", SMA(r, sm_id),
                     (int)(ov_rd_u32_at(&q, DMF_SESSION) >> SESSION_SHIFT));
    } else {
        if (d->dm_response)
            stream_destroy(d->dm_response);
        d->dm_response = stream_create(size);
        if (!d->dm_response)
            return;
        label_header(d->dm_response, r, sm_id, r->dm_priority, OV_TPOAM_CH_DM);
        struct ov_wr m = ov_tpoam_packet_writer(d->dm_response, HDR);
        write_ietf_dm_resp(&m, &q, pad, code, qtf_rtf, rptf, format, t2, &t3);
    }
    send_response(r, sm_id, d);
}

static void write_dmr(uint8_t *pdu, uint32_t pdu_len, uint8_t level, const uint8_t *dmm, uint32_t dmm_len,
                      const struct timeval *t2, const struct timeval *t3)
{
    struct ov_rd q;
    ov_rd_init(&q, dmm, dmm_len);
    /* The querier's transmit time goes back unchanged for it to compare, t2 becomes the receive
       time and t3 the transmit time of the reply. The level is the responder's own, not the one in
       the query. */
    const uint32_t txf[2] = {ov_rd_u32_at(&q, Y1731_TXF), ov_rd_u32_at(&q, Y1731_TXF + 4)};
    const uint32_t rxf[2] = {(uint32_t)t2->tv_sec, (uint32_t)t2->tv_usec * 1000u};
    const uint32_t txb[2] = {(uint32_t)t3->tv_sec, (uint32_t)t3->tv_usec * 1000u};
    ov_tpoam_y1731_encode_dm(level, Y1731_OP_DMR, pdu, pdu_len, 0, txf, rxf, txb);
    /* The DMM's TLVs come back as they were (its Data TLV). */
    if (dmm_len >= Y1731_TLV_START + 2)
        ov_rd_bytes_at(&q, Y1731_TLV_START, pdu + Y1731_TLV_START, dmm_len - Y1731_TLV_START);
}

static void y1731_respond(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_dm *d, const uint8_t *dmm,
                          uint32_t dmm_len, const struct timeval *t2)
{
    /* The reply is as long as the query, but at least 37 bytes, so the TLVs that write_dmr copies
       always fit. A DMM of 36 bytes gets a reply of 37, and one of 100 gets 100 with 64 bytes of
       TLVs copied. */
    const uint32_t pdu_len = dmm_len > Y1731_DMM_LEN ? dmm_len : Y1731_DMM_LEN;
    const uint32_t size = HDR + pdu_len;
    struct timeval t3;
    ov_tpoam_time_of_day(&t3);
    /* Same reuse rule as for the IETF response; the channel test keeps an IETF response of equal
       size from being taken for a Y.1731 one. */
    if (!(d->dm_response && channel_of(d->dm_response) == OV_TPOAM_CH_Y1731 &&
          stream_get_size(d->dm_response) == size)) {
        if (d->dm_response)
            stream_destroy(d->dm_response);
        d->dm_response = stream_create(size);
        if (!d->dm_response)
            return;
        label_header(d->dm_response, r, sm_id, r->dm_priority, OV_TPOAM_CH_Y1731);
    }
    write_dmr(d->dm_response->data + HDR, pdu_len, r->meg_level, dmm, dmm_len, t2, &t3);
    send_response(r, sm_id, d);
}

/* Common entry for received queries of both protocols. t1 serves only the log here, since the
   responders copy the querier's time from msg themselves. pad is the size of the padding to return
   and is 0 for Y.1731. */
void ov_tpoam_handle_dm_query(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint16_t channel_type,
                              struct ov_tpoam_dm_time t1, int response_required, uint32_t pad, const uint8_t *msg,
                              uint32_t length)
{
    struct timeval t2;
    ov_tpoam_pkt_rx_timestamp(&t2);
    /* A range set to one protocol ignores queries of the other, before any state is created or
       counted. Any other setting lets both through. */
    if (r->dm_config_type == OV_TPOAM_DM_IETF && channel_type == OV_TPOAM_CH_Y1731) {
        ov_tpoam_log(DM, 4, SM "Configured DM is of type IETF and recieved DM Req of type Y1731.Discarding.\n",
                     SMA(r, sm_id));
        return;
    }
    if (r->dm_config_type == OV_TPOAM_DM_Y1731 && channel_type == OV_TPOAM_CH_DM) {
        ov_tpoam_log(DM, 4, SM "Configured DM is of type Y1731 and recieved DM Req is of type IETF.Discarding.\n",
                     SMA(r, sm_id));
        return;
    }
    /* Answering needs state as well, for the counter and the response buffer, so a query can
       create it on an LSP/PW that never measured anything itself. */
    struct ov_tpoam_dm *d = ov_tpoam_dm_of(r, sm_id);
    if (!d)
        return;
    d->dm_queries_rcvd++;
    if (ov_tpoam_log_on(DM, 7)) {
        char text[48];
        ov_tpoam_log(DM, 7, SM "DM Request %d : Querier Tx Time [%s:%s] Resp Required:%c %s\n", SMA(r, sm_id),
                     (int)d->dm_queries_rcvd, name_of(format_names, t1.format), time_text(t1, text, sizeof text),
                     response_required ? 'Y' : 'N', pad ? "[Padded]" : "");
    }
    /* One-way queries end here, after being counted and logged. */
    if (!response_required)
        return;
    if (channel_type == OV_TPOAM_CH_DM)
        ietf_respond(r, sm_id, d, msg, length, pad, &t2);
    else
        y1731_respond(r, sm_id, d, msg, length, &t2);
}

/* ---- receiving ---------------------------------------------------------------------------------------- */

void ov_tpoam_ietf_dm_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *m, uint32_t length,
                          uint16_t channel_type)
{
    /* Receives both directions of the IETF message and tells them apart by the R flag. A query
       goes to the responder. A response must pass the checks on request, protocol, session, code
       and formats before its times are used, so a stray one does not touch the statistics. */
    struct ov_rd pk;
    ov_rd_init(&pk, m, length);
    if (length < OV_TPOAM_IETF_DM_LEN)
        return;
    ov_tpoam_log(DM, 8, SM "Recieved IETF DM packet(len%d)\n", SMA(r, sm_id), (int)length);
    /* The byte holds two formats of four bits: 0x32 means a PTP querier and an NTP responder. */
    const uint8_t qtf = ov_rd_u8_at(&pk, DMF_QTF_RTF) >> 4, rtf = ov_rd_u8_at(&pk, DMF_QTF_RTF) & 0x0F;
    if (!(ov_rd_u8_at(&pk, DMF_FLAGS) & DM_FLAG_R)) {
        ov_tpoam_count(OV_TPOAM_CNT_DM_REQ_RX, 1);
        const struct ov_tpoam_dm_time t1 = rd_time(&pk, DMF_TS1, qtf == WIRE_PTP ? OV_TPOAM_TS_PTP : OV_TPOAM_TS_NTP);
        ov_tpoam_handle_dm_query(r, sm_id, channel_type, t1, ov_rd_u8_at(&pk, DMF_CODE) == DM_CC_RESPONSE_REQUESTED,
                                 padding_to_copy(m, length, NULL, 0), m, length);
        return;
    }
    ov_tpoam_count(OV_TPOAM_CNT_DM_REPLY_RX, 1);
    /* A response does not create state: without an existing request there is nothing it could
       answer. */
    struct ov_tpoam_dm *d = r->sm[sm_id].dm;
    if (!d || !d->dm_request) {
        ov_tpoam_log(DM, 4, SM "No existing DM request packet. Discarding DM response.\n", SMA(r, sm_id));
        return;
    }
    /* Must come before session_of, which reads the request as an IETF message; during a Y.1731
       series the request holds a different layout. */
    if (channel_of(d->dm_request) != channel_type) {
        ov_tpoam_log(DM, 4, SM "My DM Request type is not IETF DM Type.Discarding IETF DM Response.\n", SMA(r, sm_id));
        return;
    }
    const uint32_t mine = session_of(d->dm_request);
    if ((ov_rd_u32_at(&pk, DMF_SESSION) >> SESSION_SHIFT) != mine) {
        ov_tpoam_log(DM, 4, SM "DM Response not matching with Request session id/sequence no.Dropping. My session id = %d \n",
                     SMA(r, sm_id), (int)mine);
        return;
    }
    /* Only the success code carries usable times. With the unsupported-format code the two format
       fields differ, and the extra log line names the mode the peer does use. */
    if (ov_rd_u8_at(&pk, DMF_CODE) != DM_CC_SUCCESS) {
        ov_tpoam_log(DM, 4, SM "DM Response had error code %d. Not processed.\n", SMA(r, sm_id), ov_rd_u8_at(&pk, DMF_CODE));
        if (qtf != rtf)
            ov_tpoam_log(DM, 4, SM "Peer might not support %s DM mode.Might try DM in %s mode.\n", SMA(r, sm_id),
                         qtf == WIRE_PTP ? "PTP" : "NTP", rtf == WIRE_PTP ? "PTP" : "NTP");
        return;
    }
    if (rtf != WIRE_NTP && rtf != WIRE_PTP) {
        ov_tpoam_log(DM, 4, SM " IETF DM : Responder time format %d is unknown.Dropping.\n", SMA(r, sm_id), rtf);
        return;
    }
    if (qtf != WIRE_NTP && qtf != WIRE_PTP) {
        ov_tpoam_log(DM, 4, SM "IETF DM : Querier time format %d in response unknown.Dropping.\n", SMA(r, sm_id), qtf);
        return;
    }
    const uint32_t rform = rtf == WIRE_PTP ? OV_TPOAM_TS_PTP : OV_TPOAM_TS_NTP;
    /* The stamps are stacked from the responder's side: field 1 is its transmit time, field 4 its
       receive time and field 3 our own transmit time. The first two are in the responder's format,
       the third in ours. */
    const struct ov_tpoam_dm_time t3 = rd_time(&pk, DMF_TS1, rform), t2 = rd_time(&pk, DMF_TS4, rform);
    const struct ov_tpoam_dm_time echo = rd_time(&pk, DMF_TS3, qtf == WIRE_PTP ? OV_TPOAM_TS_PTP : OV_TPOAM_TS_NTP);
    /* When the echo equals the wall-clock time last sent, dm_tx_time is kept, which may by now
       hold the more exact hardware stamp. Otherwise, as for an answer to an earlier query or an
       echo in NTP form, the echoed time itself becomes t1, and ov_tpoam_handle_dm_response
       converts it if needed. */
    if (echo.seconds != d->dm_tx_time_sw.seconds || echo.fraction != d->dm_tx_time_sw.fraction)
        d->dm_tx_time = echo;
    ov_tpoam_handle_dm_response(r, sm_id, t3, d->dm_tx_time, t2);
}

/* Accepts one-way measurement PDUs. The opcode is the second byte; the length test comes first so
   that it and the timestamp can be read. */
void ov_tpoam_y1731_1dm_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pdu, uint32_t length,
                            uint16_t channel_type)
{
    struct ov_rd pk;
    ov_rd_init(&pk, pdu, length);
    if (length < Y1731_1DM_MIN)
        return;
    ov_tpoam_log(Y1731_RX, 8, SM "Recieved Y1731 DM packet(len %d opcode %d)\n", SMA(r, sm_id), (int)length,
                 ov_rd_u8_at(&pk, 1));
    if (ov_rd_u8_at(&pk, 1) != Y1731_OP_1DM) {
        ov_tpoam_log(Y1731_RX, 4, SM "Unknown opcode %d\n", SMA(r, sm_id), ov_rd_u8_at(&pk, 1));
        return;
    }
    ov_tpoam_log(Y1731_RX, 8, SM "Recieved Y1731 1DM request\n", SMA(r, sm_id));
    /* A 1DM asks for no answer, so the query is only counted and logged, with no padding to
       return. */
    ov_tpoam_handle_dm_query(r, sm_id, channel_type, rd_time(&pk, Y1731_TXF, OV_TPOAM_TS_PTP), 0, 0, pdu, length);
}

/* Receives the two-way PDUs: a DMM always asks for an answer, and a DMR is taken as the answer to
   our own request. The DMR carries our transmit time, the peer's receive time and the peer's
   transmit time, in that order. */
void ov_tpoam_y1731_dm_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pdu, uint32_t length,
                           uint16_t channel_type)
{
    struct ov_rd pk;
    ov_rd_init(&pk, pdu, length);
    if (length < Y1731_DM_MIN)
        return;
    ov_tpoam_log(Y1731_RX, 8, SM "Recieved Y1731 DM packet(len %d opcode %d)\n", SMA(r, sm_id), (int)length,
                 ov_rd_u8_at(&pk, 1));
    if (ov_rd_u8_at(&pk, 1) == Y1731_OP_DMM) {
        ov_tpoam_log(Y1731_RX, 8, SM "Recieved Y1731 DM request\n", SMA(r, sm_id));
        ov_tpoam_handle_dm_query(r, sm_id, channel_type, rd_time(&pk, Y1731_TXF, OV_TPOAM_TS_PTP), 1, 0, pdu,
                                 length);
        return;
    }
    if (ov_rd_u8_at(&pk, 1) != Y1731_OP_DMR) {
        ov_tpoam_log(Y1731_RX, 4, SM "Unknown opcode %d\n", SMA(r, sm_id), ov_rd_u8_at(&pk, 1));
        return;
    }
    struct ov_tpoam_dm *d = r->sm[sm_id].dm;
    if (!d || !d->dm_request) {
        ov_tpoam_log(Y1731_RX, 4, SM "No existing DM request packet. Discarding DM response.\n", SMA(r, sm_id));
        return;
    }
    const struct ov_tpoam_dm_time echo = rd_time(&pk, Y1731_TXF, OV_TPOAM_TS_PTP);
    const struct ov_tpoam_dm_time t2 = rd_time(&pk, Y1731_RXF, OV_TPOAM_TS_PTP);
    const struct ov_tpoam_dm_time t3 = rd_time(&pk, Y1731_TXB, OV_TPOAM_TS_PTP);
    /* An echo that differs from the last time sent belongs to another query, for which the stored
       stamp would give a wrong delay. The time in the packet is used instead, and the response
       still counts. */
    if (echo.seconds != d->dm_tx_time_sw.seconds || echo.fraction != d->dm_tx_time_sw.fraction) {
        ov_tpoam_log(Y1731_RX, 4, SM "time mismatch between recorded time and packet time: %u.%u, %u.%u\n\n",
                     SMA(r, sm_id), d->dm_tx_time_sw.seconds, d->dm_tx_time_sw.fraction, echo.seconds, echo.fraction);
        d->dm_tx_time = echo;
    }
    ov_tpoam_handle_dm_response(r, sm_id, t3, d->dm_tx_time, t2);
}

/* ---- teardown ------------------------------------------------------------------------------------------ */

void ov_tpoam_deinitialize_dm_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    /* Frees the state of one LSP/PW; without any it does nothing, so it may be called twice. The
       measurement is aborted first because the timer handlers use this state without testing it
       for NULL. Clearing the pointer lets ov_tpoam_dm_of create a new one later. */
    struct ov_tpoam_dm *d = r->sm[sm_id].dm;
    if (!d)
        return;
    abort_measurement(r, sm_id, d);
    if (d->dm_response)
        stream_destroy(d->dm_response);
    pal_mem_free(MTYPE_OV_TPOAM_DM, d);
    r->sm[sm_id].dm = NULL;
}

/* Starts a measurement with the default parameters: IETF, replies expected, 10 queries. The return
   value is dropped, as this trigger has nobody to report it to. */
static void pdu_dm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_dm_param p;
    ov_tpoam_dm_param_defaults(&p);
    ov_tpoam_dm_start(r, sm_id, &p);
}

/* Hooks this code into the daemon's function table and makes ov_tpoam_ietf_dm_rcv the receiver for
   the DM channel. Teardown, the plain trigger and the error-queue reader are reached through these
   pointers. */
void ov_tpoam_dm_register(void)
{
    ov_tpoam_fn.dm_deinit_sm = ov_tpoam_deinitialize_dm_per_sm;
    ov_tpoam_fn.dm_trigger = pdu_dm;
    ov_tpoam_fn.tx_timestamp_read = ov_tpoam_dm_txtimestamp_read;
    ov_tpoam_set_rx_handler(OV_TPOAM_CH_DM, ov_tpoam_ietf_dm_rcv);
}
