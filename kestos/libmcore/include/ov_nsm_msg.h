/* NSM messages on the daemon side: the client's decoders, which read a
 * body with the NSM codec (ov_nsm_codec.h, whose records, encoders and
 * rows the daemons use directly) and hand it to the type's handler.
 *
 * Decoders take (cursor, remaining, header, connection, handler): they
 * check every length against the body, advance the cursor and the
 * remaining count, call the handler with the decoded body, and return -1
 * on a short or inconsistent body (the handler is then not called), the
 * handler's negative result, or 0. */
#ifndef MCORE_OV_NSM_MSG_H
#define MCORE_OV_NSM_MSG_H

#include <stdint.h>

#include "ov_nsm_codec.h"

#ifdef __cplusplus
extern "C" {
#endif

#define NSM_MSG_TYPE_MAX 88
#define NSM_MSG_TYPE_COUNT (NSM_MSG_TYPE_MAX + 1)

struct nsm_client_handler;
typedef int (*nsm_msg_handler_fn)(int type, struct nsm_client_handler *conn, void *body);
typedef int (*nsm_msg_decoder_fn)(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                                  struct nsm_client_handler *conn, nsm_msg_handler_fn handler);

/* Decoders (see the convention above). The service, interface and address
 * decoders hand over the codec's record and consume the whole body; the
 * interface record's TLV 12 points into the receive buffer, valid while
 * the handler runs. The others hand over a struct ov_nsm_raw. */
int nsm_decode_service(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                       struct nsm_client_handler *conn, nsm_msg_handler_fn handler);
int nsm_decode_link(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                    struct nsm_client_handler *conn, nsm_msg_handler_fn handler);
int nsm_decode_address(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                       struct nsm_client_handler *conn, nsm_msg_handler_fn handler);
int nsm_decode_fixed(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                     struct nsm_client_handler *conn, nsm_msg_handler_fn handler);
int nsm_decode_cpdp_event(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                          struct nsm_client_handler *conn, nsm_msg_handler_fn handler);
int nsm_decode_length_pair(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                           struct nsm_client_handler *conn, nsm_msg_handler_fn handler);
int nsm_decode_unchecked(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                         struct nsm_client_handler *conn, nsm_msg_handler_fn handler);
int nsm_decode_counted(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                       struct nsm_client_handler *conn, nsm_msg_handler_fn handler);
int nsm_decode_raw(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                   struct nsm_client_handler *conn, nsm_msg_handler_fn handler);

/* The required size of a fixed-size type, or 0 for a type that has none. */
uint16_t nsm_fixed_size(uint8_t type);
/* The client's decoder of a type (NULL when it decodes none). */
nsm_msg_decoder_fn nsm_default_decoder(uint8_t type);

#ifdef __cplusplus
}
#endif

#endif
