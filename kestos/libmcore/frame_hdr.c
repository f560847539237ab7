/* Frame headers filled in place by daemon code. */
#include "ov_frame_hdr.h"

void ov_frame_hdr_set(struct ov_frame_hdr *h, uint8_t kind, uint16_t length)
{
    h->kind = kind;
    h->length = length;
}

void ov_frame_hdr_set_port(struct ov_frame_hdr *h, uint8_t kind, uint16_t length, uint8_t port)
{
    ov_frame_hdr_set(h, kind, length);
    h->port = port;
}
