/* Port-type and capability queries answered from the files that the port's
 * kernel publishes under /proc. */
#ifndef PORTTYPE_H
#define PORTTYPE_H

#include "portutil_api.h"

#ifdef __cplusplus
extern "C" {
#endif

enum PortMode {
    kPortModeEthernet = 0,
    kPortModePOS = 1,
    kPortModeATM = 2,
    kPortModeVCAT = 3,
    kPortModeFibreChannel = 4,
};

#define PORT_CARD_TYPE_MACSEC 112

/* Capability bits of the hardware filter capability file. */
#define PORT_CAP_DATA_CENTER 0x01
#define PORT_CAP_TPID_9300 0x02
#define PORT_CAP_DROP_AIS 0x04
#define PORT_CAP_PIM 0x08
#define PORT_CAP_L2TP 0x10
#define PORT_CAP_AMT 0x20

PORTUTIL_API int GetPortType(void);
PORTUTIL_API int IsMacSecPort(void);
PORTUTIL_API int IsEthernetPort(void);
PORTUTIL_API int IsPOSPort(void);
PORTUTIL_API int IsATMPort(void);
PORTUTIL_API int IsVCATPort(void);
PORTUTIL_API int IsFibreChannelPort(void);
PORTUTIL_API int PortSupportsDataCenterHwFilter(void);
PORTUTIL_API int PortSupportsTpid9300(void);
PORTUTIL_API int PortSupportsDropAisHwFilter(void);
PORTUTIL_API int PortSupportsPIMHwFilter(void);
PORTUTIL_API int PortSupportsL2tpHwFilter(void);
PORTUTIL_API int PortSupportsAMTHwFilter(void);

/* LegacyMessage */
PORTUTIL_API int IsLegacyPppMessage(int type);

#ifdef __cplusplus
}
#endif

#endif
