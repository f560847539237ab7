#include "PortType.h"

#include "ov_port_path.h"
#include "portutil_internal.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static const char kPortModeFile[] = "/proc/sys/net/llm/port_mode";
static const char kCardTypeFile[] = "/proc/sys/net/cardtype";
static const char kCapabilityFile[] = "/proc/sys/net/ovcap/filter_capable";

/* Process-wide caches: -1 until read successfully once. */
static int g_portMode = -1;
static int g_cardType = -1;

int sysctl_proc_intvec(const char* path, int* values, size_t* length, const int* newValues,
                       size_t newLength)
{
    char full[PATH_MAX];
    FILE* file;

    if (ov_port_path(full, sizeof full, path) != 0) {
        return -1;
    }
    file = fopen(full, newValues != NULL ? "r+" : "r");
    if (file == NULL) {
        return -1;
    }
    if (values != NULL && length != NULL) {
        const size_t limit = *length / sizeof(int);
        size_t n = 0;
        while ((limit == 0 || n < limit) && fscanf(file, "%d", &values[n]) == 1) {
            ++n;
        }
        *length = n * sizeof(int);
    }
    if (newValues != NULL) {
        char text[1024];
        size_t used = 0;
        size_t i;
        for (i = 0; i < newLength / sizeof(int); ++i) {
            const int w = snprintf(text + used, sizeof text - used, "%d ", newValues[i]);
            if (w < 0 || (size_t)w >= sizeof text - used) {
                fclose(file);
                return -1;
            }
            used += (size_t)w;
        }
        rewind(file);
        if (write(fileno(file), text, used) != (ssize_t)used) {
            fclose(file);
            return -1;
        }
    }
    fclose(file);
    return 0;
}

static int ReadOne(const char* path, int* value)
{
    size_t length = sizeof *value;
    if (sysctl_proc_intvec(path, value, &length, NULL, 0) != 0 || length != sizeof *value) {
        return -1;
    }
    return 0;
}

void portutil_reset_caches(void)
{
    g_portMode = -1;
    g_cardType = -1;
    IpRange_ResetDevices();
}

int GetPortType(void)
{
    int type;
    return ReadOne(kCardTypeFile, &type) == 0 ? type : -1;
}

int IsMacSecPort(void)
{
    if (g_cardType == -1) {
        int type;
        if (ReadOne(kCardTypeFile, &type) == 0) {
            g_cardType = type;
        }
    }
    return g_cardType == PORT_CARD_TYPE_MACSEC;
}

static int PortModeIs(int mode)
{
    if (g_portMode == -1) {
        int value;
        if (ReadOne(kPortModeFile, &value) != 0) {
            return 0;
        }
        g_portMode = value;
    }
    return g_portMode == mode;
}

int IsEthernetPort(void) { return PortModeIs(kPortModeEthernet); }
int IsPOSPort(void) { return PortModeIs(kPortModePOS); }
int IsATMPort(void) { return PortModeIs(kPortModeATM); }
int IsVCATPort(void) { return PortModeIs(kPortModeVCAT); }
int IsFibreChannelPort(void) { return PortModeIs(kPortModeFibreChannel); }

static int HasCapability(int bit)
{
    int value;
    return ReadOne(kCapabilityFile, &value) == 0 && (value & bit) != 0;
}

int PortSupportsDataCenterHwFilter(void) { return HasCapability(PORT_CAP_DATA_CENTER); }
int PortSupportsTpid9300(void) { return HasCapability(PORT_CAP_TPID_9300); }
int PortSupportsDropAisHwFilter(void) { return HasCapability(PORT_CAP_DROP_AIS); }
int PortSupportsPIMHwFilter(void) { return HasCapability(PORT_CAP_PIM); }
int PortSupportsL2tpHwFilter(void) { return HasCapability(PORT_CAP_L2TP); }
int PortSupportsAMTHwFilter(void) { return HasCapability(PORT_CAP_AMT); }
