/* The daemon core's side of the framed channel's headers: the layout, the
 * frame kinds and the byte-order helpers are the shared ones of
 * ov_wire_frame.h; these fill a frame header in place (host order). */
#ifndef MCORE_OV_FRAME_HDR_H
#define MCORE_OV_FRAME_HDR_H

#include <stdint.h>

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

void ov_frame_hdr_set(struct ov_frame_hdr *h, uint8_t kind, uint16_t length);
void ov_frame_hdr_set_port(struct ov_frame_hdr *h, uint8_t kind, uint16_t length, uint8_t port);

#ifdef __cplusplus
}
#endif

#endif
