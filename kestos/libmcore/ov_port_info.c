#include "ov_port_info.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>

#include "pal_memory.h"
#include "pal_port.h"
#include "pal_sock.h"
#include "ov_system_argv.h"
#include "thread.h"

#define OV_PORT_IOCTL 129

static FILE *open_port_file(const char *absolute, const char *mode)
{
    char path[512];
    if (!pal_path(path, sizeof path, absolute))
        return NULL;
    return fopen(path, mode);
}

/* The number in a port file, or dflt when it is missing or holds none. */
static long read_number(const char *absolute, long dflt)
{
    FILE *f = open_port_file(absolute, "r");
    if (!f)
        return dflt;
    long v;
    if (fscanf(f, "%ld", &v) != 1)
        v = dflt;
    fclose(f);
    return v;
}

static int file_exists(const char *absolute)
{
    FILE *f = open_port_file(absolute, "r");
    if (!f)
        return 0;
    fclose(f);
    return 1;
}

int ov_is_file_exist_in_nfs(const char *name)
{
    if (strlen(name) >= 30)
        abort(); /* callers pass fixed marker names */
    static const char *const dirs[] = {"/shared/chassis/all/", "/shared/card/", "/shared/port/"};
    for (size_t i = 0; i < sizeof dirs / sizeof dirs[0]; i++) {
        char absolute[64];
        snprintf(absolute, sizeof absolute, "%s%s", dirs[i], name);
        if (file_exists(absolute))
            return 1;
    }
    return 0;
}

int ov_port_count(void) { return (int)read_number("/proc/orva/port_count", 32); }
int ov_port_base(void) { return (int)read_number("/proc/orva/port_base", 0); }
int ov_multinic_active(void) { return read_number("/proc/net/multinic_active", 0) != 0 ? 2 : 1; }

int ov_multinic_mode(void)
{
    return ov_multinic_active() == 2 || file_exists("/opt/cpf_ovps") ? 2 : 1;
}

int ov_card_type(void) { return (int)read_number("/proc/sys/net/cardtype", -1); }
int ov_card_type_is_240(void) { return ov_card_type() == 240; }

int ov_card_variant_is_255(void)
{
    return ov_card_type_is_240() && read_number("/proc/sys/net/card_variant", -1) == 255;
}

int ov_multinic_tune_devices(int with_burst, int burst, int with_mask, unsigned mask)
{
    FILE *f = open_port_file("/proc/net/multinic", "r");
    if (!f)
        return 0;
    char line[256];
    if (!fgets(line, sizeof line, f)) { /* the heading */
        fclose(f);
        return 0;
    }
    while (fgets(line, sizeof line, f)) {
        unsigned index;
        char dev[64];
        if (sscanf(line, "%u %63s", &index, dev) != 2)
            continue;
        if (strcmp(dev, "NULL") == 0)
            continue;
        /* The device name comes from the kernel's table: it reaches the
         * script as one argument, never through a shell. */
        if (strspn(dev, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") != strlen(dev))
            continue;
        char mask_text[16], burst_text[16];
        snprintf(mask_text, sizeof mask_text, "%x", mask);
        snprintf(burst_text, sizeof burst_text, "%d", burst);
        const char *argv[12];
        int n = 0;
        argv[n++] = "tunedev.sh";
        argv[n++] = "-i";
        argv[n++] = dev;
        if (with_mask) {
            argv[n++] = "-c";
            argv[n++] = mask_text;
        } else {
            argv[n++] = "-p";
        }
        argv[n++] = "-f";
        argv[n++] = "2048";
        if (with_burst) {
            argv[n++] = "-b";
            argv[n++] = burst_text;
        }
        argv[n] = NULL;
        ov_system_argv(argv);
    }
    fclose(f);
    return 0;
}

const char *ov_module_name(int id)
{
    static const char *const names[] = {"UNSPEC", "NSM", "RIP",  "RIPng", "OSPF", "OSPF6", "BGP", "LDP",
                                        "RSVP",   "ISIS", "PIM", "IMI",   "IGMP", "MLD",   "VTYSH"};
    return id >= 0 && id < (int)(sizeof names / sizeof names[0]) ? names[id] : "Unknown";
}

const char *ov_daemon_name(int id)
{
    static const char *const names[] = {"unspec", "nsm",  "ripd", "ripngd", "ospfd", "ospf6d", "bgpd", "ldpd",
                                        "rsvpd",  "isisd", "pimd", "imi",   "igmpd", "mldd",   "KestOS"};
    return id >= 0 && id < (int)(sizeof names / sizeof names[0]) ? names[id] : "unknown";
}

const char *ov_log_level_name(int level)
{
    static const char *const names[] = {"DEBUG     ", "INFO      ", "NOTIFY    ", "WARNING   ", "ERROR     ",
                                        "CRITICAL  ", "ALERT     ", "EMERGENCY ", "UNKNOWN   "};
    /* Levels outside 0 to 8 are named as the unknown level rather than read
     * past the table. */
    return level >= 0 && level <= 8 ? names[level] : names[8];
}

int ov_set_port_ioctl(int fd)
{
    unsigned long port = ov_port_get();
    if (port == 0)
        return 0;
    return ioctl(fd, OV_PORT_IOCTL, port);
}

struct ov_label_batch *ov_label_batch_new(uint32_t id, uint32_t count)
{
    struct ov_label_batch *b = pal_mem_zalloc(MTYPE_TMP, sizeof *b);
    if (!b)
        exit(254);
    b->id = id;
    b->count = count;
    return b;
}

static void batch_set(struct ov_label_batch *b, int kind, const void *data, size_t size)
{
    struct ov_label_payload *p = &b->payload[kind];
    pal_mem_free(MTYPE_TMP, p->data);
    p->data = NULL;
    p->size = 0;
    if (!data || size == 0)
        return;
    p->data = pal_mem_alloc(MTYPE_TMP, size);
    if (!p->data)
        exit(254);
    memcpy(p->data, data, size);
    p->size = size;
}

void ov_label_batch_set_payload1(struct ov_label_batch *b, const void *data, size_t size) { batch_set(b, 0, data, size); }
void ov_label_batch_set_payload2(struct ov_label_batch *b, const void *data, size_t size) { batch_set(b, 1, data, size); }
void ov_label_batch_set_payload3(struct ov_label_batch *b, const void *data, size_t size) { batch_set(b, 2, data, size); }

void ov_label_batch_free(struct ov_label_batch *b)
{
    if (!b)
        return;
    for (int i = 0; i < 3; i++)
        pal_mem_free(MTYPE_TMP, b->payload[i].data);
    pal_mem_free(MTYPE_TMP, b);
}
