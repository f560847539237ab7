/* The LISP wire header as locsepd sees it: plain C11, every layout size
 * checked at compile time. */
#include "ov_wire_lisp.h"

_Static_assert(OV_APP_LISP == 23, "LISP frames are application 23");
_Static_assert(OV_LISP_LI_FRAME_LEN == 2560, "reply frames: 2560 bytes");

/* One field of each fixed layout read at its offset: what locsepd's
 * handlers do with ov_rd. */
unsigned ov_wire_lisp_check_router_index(const unsigned char *payload);
unsigned ov_wire_lisp_check_router_index(const unsigned char *payload)
{
    const unsigned char *p = payload + OV_LISP_RTR_INDEX;
    return (unsigned)p[0] << 24 | (unsigned)p[1] << 16 | (unsigned)p[2] << 8 | p[3];
}
