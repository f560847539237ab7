/* Internal seams and helpers of libportutil, shared between its units and
 * reachable by the unit tests through the static variant; hidden in the
 * shared library. */
#ifndef PORTUTIL_INTERNAL_H
#define PORTUTIL_INTERNAL_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Reads whitespace-separated decimal integers from a /proc file into
 * values (until *length bytes are filled, or without limit when *length is
 * 0) and stores the byte length read; writes each of the given values as
 * "%d " in one write. 0, or -1 when the file cannot be opened or the write
 * is short. */
int sysctl_proc_intvec(const char* path, int* values, size_t* length, const int* newValues,
                       size_t newLength);

/* Device control of the port's drivers ("/dev/llm_hp", "/dev/netfop"): the
 * driver stand-in of the tests replaces it. */
typedef int (*portutil_ioctl_fn)(int fd, unsigned long request, void* argument);
extern portutil_ioctl_fn portutil_ioctl;

/* Sleeping of SleepMsec (seconds, then microseconds); tests record it. */
typedef int (*portutil_sleep_fn)(unsigned seconds, unsigned microseconds);
extern portutil_sleep_fn portutil_sleep;

/* Forgets the cached port mode, card type and device descriptors. */
void portutil_reset_caches(void);

/* The kept descriptors of the two devices (IpRange). */
void IpRange_ResetDevices(void);

/* Route requests of an expanded range (IfconfigUtil). */
enum IfconfigRouteRequest {
    kRouteAddNetwork = 0,
    kRouteAddDefault = 1,
    kRouteDeleteDefault = 2,
    kRouteDeleteNetwork = 3,
};
struct IpRangeItem;
/* Builds one request into out (at least 60 bytes); returns its length. */
unsigned Ifconfig_BuildRouteRequest(int request, const struct IpRangeItem* item, int ifindex,
                                    unsigned sequence, unsigned char* out);

#ifdef __cplusplus
}
#endif

#endif
