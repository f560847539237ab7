/*
 * Daemon link framing on the library's side. The frame and message
 * headers, the frame kinds and control codes are the shared definition of
 * ov_wire_frame.h, which the daemons include as well; this header only adds
 * what the library's link alone uses.
 */
#ifndef OV_FRAME_H
#define OV_FRAME_H

#include <stdint.h>
#include <string.h>

#include "ov_wire_frame.h"

/*
 * A float whose four bytes arrived in network order, in host order: the
 * bytes are swapped on a little-endian host. The probe of the host's order
 * is a constant the compiler folds (no shared state, so any thread may
 * call it). The value travels as its bit pattern, so no float operation
 * touches a value that is not yet a float of this host.
 */
static inline float ov_ntohf(float net)
{
    const uint16_t probe = 1;
    unsigned char first;
    memcpy(&first, &probe, 1);
    if (first != 1) return net;
    unsigned char in[4], out[4];
    memcpy(in, &net, 4);
    out[0] = in[3];
    out[1] = in[2];
    out[2] = in[1];
    out[3] = in[0];
    float host;
    memcpy(&host, out, 4);
    return host;
}

#endif /* OV_FRAME_H */
