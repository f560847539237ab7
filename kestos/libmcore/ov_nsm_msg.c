/*
 * Checks the body of a received message and passes it to the handler, either as a parsed struct or
 * as a view of the raw bytes. nsm_default_decoder picks the decoder from the body form of the
 * type, and nsm_client_process_input calls it with the cursor just behind the header. The parsing
 * decoders work on copies of the cursor, so a body that fails leaves the caller's position
 * unchanged and returns -1. On success the cursor moves before the handler runs. What the handler
 * receives is valid only during its call.
 */
#include "ov_nsm_msg.h"

/* Does not check n: if it were larger than *remaining, the count would wrap round to a large
   value. */
static void consume(const uint8_t **cursor, uint16_t *remaining, uint16_t n)
{
    *cursor += n;
    *remaining = (uint16_t)(*remaining - n);
}

/* A missing handler counts as success. Positive handler results become 0, so callers need to test
   only for negative ones. */
static int call(nsm_msg_handler_fn handler, const struct nsm_msg_hdr *hdr, struct nsm_client_handler *conn,
                void *body)
{
    if (!handler)
        return 0;
    int rc = handler(hdr->type, conn, body);
    return rc < 0 ? rc : 0;
}

int nsm_decode_service(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                       struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    struct ov_nsm_service msg;
    const uint8_t *p = *cursor;
    uint16_t left = *remaining;
    if (nsm_parse_service(&p, &left, &msg) < 0)
        return -1;
    /* Takes all that is left, including bytes the parser did not use, so a longer body is still
       accepted. */
    consume(cursor, remaining, *remaining);
    return call(handler, hdr, conn, &msg);
}

int nsm_decode_link(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                    struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    struct ov_nsm_link msg;
    const uint8_t *p = *cursor;
    uint16_t left = *remaining;
    if (nsm_parse_link(&p, &left, &msg) < 0)
        return -1;
    consume(cursor, remaining, *remaining);
    /* msg lies on this stack frame; a handler that needs it later must copy it. */
    return call(handler, hdr, conn, &msg);
}

int nsm_decode_address(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                       struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    struct ov_nsm_address msg;
    const uint8_t *p = *cursor;
    uint16_t left = *remaining;
    if (nsm_parse_address(&p, &left, &msg) < 0)
        return -1;
    consume(cursor, remaining, *remaining);
    return call(handler, hdr, conn, &msg);
}

/* Returns 0 both for an unknown type and for one whose form is not fixed, which nsm_decode_fixed
   treats as a failure. */
uint16_t nsm_fixed_size(uint8_t type)
{
    const struct nsm_kind *kind = nsm_kind_of(type);
    return kind && kind->form == NSM_FORM_FIXED ? kind->size : 0;
}

static int hand_over(const uint8_t **cursor, uint16_t *remaining, uint16_t length, const struct nsm_msg_hdr *hdr,
                     struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    /* The view is made before consume moves the cursor past it. It points into the caller's
       buffer, which nsm_client_process_input shifts after the handler returns. */
    struct ov_nsm_raw raw = {*cursor, length};
    consume(cursor, remaining, length);
    return call(handler, hdr, conn, &raw);
}

int nsm_decode_fixed(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                     struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    uint16_t size = nsm_fixed_size(hdr->type);
    /* A longer body is allowed: with a size of 12 and 20 bytes left, the handler sees 12 and the
       other 8 stay in *remaining. */
    if (size == 0 || *remaining < size)
        return -1;
    return hand_over(cursor, remaining, size, hdr, conn, handler);
}

int nsm_decode_cpdp_event(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                          struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    struct ov_nsm_cpdp_event msg;
    const uint8_t *p = *cursor;
    uint16_t left = *remaining;
    /* The parse serves only as a check. msg is dropped, and the handler gets the raw bytes, so it
       must not treat body as a struct ov_nsm_cpdp_event. */
    if (nsm_parse_cpdp_event(&p, &left, &msg) < 0)
        return -1;
    return hand_over(cursor, remaining, *remaining, hdr, conn, handler);
}

int nsm_decode_length_pair(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                           struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    struct ov_nsm_raw raw;
    const uint8_t *p = *cursor;
    uint16_t left = *remaining;
    /* Here too the parsed view is only a test; the handler gets the whole rest of the body, not
       the part in raw. */
    if (nsm_parse_length_pair(&p, &left, &raw) < 0)
        return -1;
    return hand_over(cursor, remaining, *remaining, hdr, conn, handler);
}

/* Even an empty body goes through, so the handler must look at the length in the view before it
   reads. */
int nsm_decode_unchecked(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                         struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    return hand_over(cursor, remaining, *remaining, hdr, conn, handler);
}

int nsm_decode_counted(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                       struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    struct ov_nsm_raw raw;
    const uint8_t *p = *cursor;
    uint16_t left = *remaining;
    if (nsm_parse_counted(&p, &left, &raw) < 0)
        return -1;
    /* Passes on just the bytes the parser measured, unlike the decoders that hand over everything
       left. */
    return hand_over(cursor, remaining, raw.length, hdr, conn, handler);
}

int nsm_decode_raw(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                   struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    /* The first test has to come first: a length below the header size would make the difference
       negative, pass the second test and wrap in the cast below. */
    if (hdr->length < NSM_MSG_HEADER_SIZE || *remaining < hdr->length - NSM_MSG_HEADER_SIZE)
        return -1;
    return hand_over(cursor, remaining, (uint16_t)(hdr->length - NSM_MSG_HEADER_SIZE), hdr, conn, handler);
}

/* The client's decoder of each body form. The daemons read the info block,
 * the tunnel add and delete as they lie (the handlers read them with their
 * own layouts), and no daemon reads a registration. */
static const nsm_msg_decoder_fn form_decoders[NSM_FORM_COUNT] = {
    [NSM_FORM_SERVICE] = nsm_decode_service,
    [NSM_FORM_LINK] = nsm_decode_link,
    [NSM_FORM_ADDRESS] = nsm_decode_address,
    [NSM_FORM_FIXED] = nsm_decode_fixed,
    [NSM_FORM_CPDP_EVENT] = nsm_decode_cpdp_event,
    [NSM_FORM_LENGTH_PAIR] = nsm_decode_length_pair,
    [NSM_FORM_COUNTED] = nsm_decode_counted,
    [NSM_FORM_INFO] = nsm_decode_raw,
    [NSM_FORM_LSP_ADD] = nsm_decode_raw,
    [NSM_FORM_LSP_DEL] = nsm_decode_raw,
    [NSM_FORM_OPEN] = nsm_decode_unchecked,
    [NSM_FORM_RAW] = nsm_decode_raw,
};

/* NULL means that the client skips the type unless ov_nsm_client_set_decoder installs a decoder
   for it. */
nsm_msg_decoder_fn nsm_default_decoder(uint8_t type)
{
    const struct nsm_kind *kind = nsm_kind_of(type);
    if (!kind || !(kind->readers & NSM_READ_DAEMON))
        return NULL;
    return form_decoders[kind->form];
}
