/* The sender's handle of an LSP/PW's MPLS echo requests; the echo fields
 * themselves are the daemon core's codec (ov_mpls_echo.h), shared with
 * lspoamd. */
#include "ov_tpoam.h"

uint32_t ov_tpoam_sender_handle(const struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    return sm_id | (r->range_index << 16);
}
