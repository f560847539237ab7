/*
 * Daemon link framing on the library's side. The frame and message
 * headers, the frame kinds and control codes are the shared definition of
 * ov_wire_frame.h, which the daemons include as well; this header only adds
 * what the library's link alone uses.
 */
#ifndef OV_FRAME_H
#define OV_FRAME_H

#include "ov_wire_frame.h"

#endif /* OV_FRAME_H */
