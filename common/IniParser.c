#include "IniParser.h"

#include <ctype.h>
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Parser states kept in the message between calls. */
enum {
    kStateBetweenPairs = 0,
    kStateKey = 1,
    kStateAfterKey = 2,
    kStateAfterEquals = 3,
    kStateQuoted = 4,
    kStateUnquoted = 5,
    kStateRestOfLine = 6,
    kStateAfterHash = 7,
    kStateEnded = 9,
    kStateSkipping = 10,
};

static const char kEndMarker[] = "#!\n";

int IniInit(void) { return 0; }
int IniClean(void) { return 0; }

int IniInitMessage(IniMessage* message)
{
    memset(message, 0, sizeof *message);
    message->buffer = (char*)malloc(INI_INITIAL_BUFFER);
    if (message->buffer == NULL) {
        return kIniNoMemory;
    }
    message->capacity = INI_INITIAL_BUFFER;
    message->state = kStateBetweenPairs;
    return 0;
}

int IniResetMessage(IniMessage* message)
{
    message->da = 0;
    message->sa = 0;
    message->msg = 0;
    message->ver = 0;
    message->count = 0;
    message->used = 0;
    message->position = 0;
    return 0;
}

int IniCleanMessage(IniMessage* message)
{
    message->count = 0;
    free(message->buffer);
    message->buffer = NULL;
    message->capacity = 0;
    message->used = 0;
    message->position = 0;
    message->state = kStateBetweenPairs;
    return 0;
}

int IniInitStream(IniStream* stream)
{
    stream->leftover = NULL;
    stream->leftoverCapacity = 0;
    stream->leftoverLength = 0;
    stream->skipping = 0;
    return 0;
}

int IniCleanStream(IniStream* stream)
{
    free(stream->leftover);
    stream->leftover = NULL;
    stream->leftoverCapacity = 0;
    stream->leftoverLength = 0;
    return 0;
}

/* Offset of a pointer into the buffer, or -1 when it does not point there. */
static long OffsetIn(const char* p, const char* base, unsigned capacity)
{
    const uintptr_t at = (uintptr_t)p;
    const uintptr_t start = (uintptr_t)base;
    if (p == NULL || base == NULL || at < start || at > start + capacity) {
        return -1;
    }
    return (long)(at - start);
}

int IniMessageRealloc(IniMessage* message, unsigned size)
{
    long keyOffsets[INI_MAX_PAIRS];
    long valueOffsets[INI_MAX_PAIRS];
    char* moved;
    int i;
    /* The pair being parsed (index count) moves with the stored ones. */
    const int last = message->count < INI_MAX_PAIRS ? message->count : INI_MAX_PAIRS - 1;

    if (size < message->used) {
        return kIniNoMemory;
    }
    for (i = 0; i <= last; ++i) {
        keyOffsets[i] = OffsetIn(message->keys[i], message->buffer, message->capacity);
        valueOffsets[i] = OffsetIn(message->values[i], message->buffer, message->capacity);
    }
    moved = (char*)realloc(message->buffer, size ? size : 1);
    if (moved == NULL) {
        return kIniNoMemory;
    }
    message->buffer = moved;
    message->capacity = size;
    for (i = 0; i <= last; ++i) {
        message->keys[i] = keyOffsets[i] < 0 ? NULL : moved + keyOffsets[i];
        message->values[i] = valueOffsets[i] < 0 ? NULL : moved + valueOffsets[i];
    }
    return 0;
}

int IniAppendBuffer(IniMessage* message, const char* bytes, unsigned length)
{
    if (length == 0) {
        return 0;
    }
    if (length > UINT32_MAX - message->used) {
        return kIniNoMemory;
    }
    if (message->capacity - message->used < length) {
        if (IniMessageRealloc(message, message->used + length) != 0) {
            return kIniNoMemory;
        }
    }
    memcpy(message->buffer + message->used, bytes, length);
    message->used += length;
    return 0;
}

int IniAppendStreamToMsg(IniMessage* message, IniStream* stream)
{
    if (stream->leftoverLength == 0) {
        return 0;
    }
    if (IniAppendBuffer(message, stream->leftover, stream->leftoverLength) != 0) {
        return kIniNoMemory;
    }
    stream->leftoverLength = 0;
    return 0;
}

int IniReadFromSocket(IniMessage* message, int fd, int nonBlocking)
{
    ssize_t got;

    /* While a rejected message is skipped nothing before the parse position
     * is needed again: drop it instead of growing the buffer. */
    if (message->state == kStateSkipping && message->position > 0) {
        memmove(message->buffer, message->buffer + message->position,
                message->used - message->position);
        message->used -= message->position;
        message->position = 0;
    }
    if (message->capacity - message->used < INI_READ_CHUNK) {
        unsigned size = message->capacity ? message->capacity * 2 : INI_INITIAL_BUFFER;
        while (size - message->used < INI_READ_CHUNK) {
            size *= 2;
        }
        if (IniMessageRealloc(message, size) != 0) {
            return kIniNoMemory;
        }
    }
    do {
        got = read(fd, message->buffer + message->used, INI_READ_CHUNK);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        if (nonBlocking && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return kIniNoData;
        }
        return kIniReadError;
    }
    if (got == 0) {
        return kIniClosed;
    }
    message->used += (unsigned)got;
    return 0;
}

int IniEndOfMessage(IniMessage* message, IniStream* stream, int state, unsigned position)
{
    const unsigned rest = message->used > position ? message->used - position : 0;

    message->position = position;
    message->state = state;
    if (rest > stream->leftoverCapacity) {
        char* copy = (char*)realloc(stream->leftover, rest);
        if (copy == NULL) {
            return kIniNoMemory;
        }
        stream->leftover = copy;
        stream->leftoverCapacity = rest;
    }
    if (rest > 0) {
        memcpy(stream->leftover, message->buffer + position, rest);
    }
    stream->leftoverLength = rest;
    return state == kStateSkipping ? kIniMalformed : 0;
}

int IniAddKeyVal(IniMessage* message)
{
    const char* key;
    unsigned* header = NULL;

    if (message->count >= INI_MAX_PAIRS) {
        return kIniTooManyPairs;
    }
    key = message->keys[message->count];
    /* The four header keys are taken as such only at the head of a
     * message; later they are ordinary pairs. */
    if (message->count < 4 && key != NULL) {
        if (strcmp(key, "sa") == 0) {
            header = &message->sa;
        } else if (strcmp(key, "da") == 0) {
            header = &message->da;
        } else if (strcmp(key, "msg") == 0) {
            header = &message->msg;
        } else if (strcmp(key, "ver") == 0) {
            header = &message->ver;
        }
    }
    if (header != NULL) {
        *header = (unsigned)atoi(message->values[message->count]);
        return 0;
    }
    message->count++;
    return 0;
}

static int Malformed(IniMessage* message, IniStream* stream, unsigned position)
{
    stream->skipping = 1;
    /* The offending byte is parsed again while skipping, so an end marker
     * that begins with it is still seen. */
    return IniEndOfMessage(message, stream, kStateSkipping, position) == kIniNoMemory
               ? kIniNoMemory
               : kIniMalformed;
}

int IniParseMessage(IniMessage* message, IniStream* stream)
{
    int state = message->state;
    unsigned pos;

    if (state == kStateEnded) {
        state = stream->skipping ? kStateSkipping : kStateBetweenPairs;
    }
    for (pos = message->position; pos < message->used; ++pos) {
        char* at = message->buffer + pos;
        const unsigned char c = (unsigned char)*at;
        const int space = isspace(c);
        const int skipping = stream->skipping;

        switch (state) {
        case kStateBetweenPairs:
            if (c == '#') {
                state = kStateAfterHash;
            } else if (!space) {
                /* The next pair's slot is checked before its key is kept. */
                if (message->count >= INI_MAX_PAIRS) {
                    return Malformed(message, stream, pos);
                }
                message->keys[message->count] = at;
                message->values[message->count] = NULL;
                state = kStateKey;
            }
            break;
        case kStateKey:
            if (space) {
                *at = '\0';
                state = kStateAfterKey;
            } else if (c == '=') {
                *at = '\0';
                state = kStateAfterEquals;
            }
            break;
        case kStateAfterKey:
            if (c == '=') {
                state = kStateAfterEquals;
            } else if (!space) {
                return Malformed(message, stream, pos);
            }
            break;
        case kStateAfterEquals:
            if (c == '"') {
                message->values[message->count] = at + 1;
                state = kStateQuoted;
            } else if (c == '\n' || c == '#') {
                *at = '\0';
                message->values[message->count] = at;
                if (IniAddKeyVal(message) != 0) {
                    return Malformed(message, stream, pos);
                }
                state = c == '\n' ? kStateBetweenPairs : kStateRestOfLine;
            } else if (!space) {
                message->values[message->count] = at;
                state = kStateUnquoted;
            }
            break;
        case kStateQuoted:
            if (c == '"') {
                *at = '\0';
                if (IniAddKeyVal(message) != 0) {
                    return Malformed(message, stream, pos);
                }
                state = kStateRestOfLine;
            } else if (c == '\n' && message->values[message->count] == at) {
                message->values[message->count] = at + 1;
            }
            break;
        case kStateUnquoted:
            if (space || c == '#') {
                *at = '\0';
                if (IniAddKeyVal(message) != 0) {
                    return Malformed(message, stream, pos);
                }
                state = c == '\n' ? kStateBetweenPairs
                        : c == '#' ? kStateAfterHash
                                   : kStateRestOfLine;
            }
            break;
        case kStateRestOfLine:
            if (c == '\n') {
                state = skipping ? kStateSkipping : kStateBetweenPairs;
            }
            break;
        case kStateAfterHash:
            if (c == '!') {
                if (!skipping) {
                    return IniEndOfMessage(message, stream, kStateEnded, pos + 1);
                }
                /* The rejected message ends here; the next one starts. */
                stream->skipping = 0;
                message->sa = message->da = message->msg = message->ver = 0;
                message->count = 0;
                state = kStateBetweenPairs;
            } else if (c == '\n') {
                state = skipping ? kStateSkipping : kStateBetweenPairs;
            } else {
                state = kStateRestOfLine;
            }
            break;
        case kStateSkipping:
        default:
            if (c == '#') {
                state = kStateAfterHash;
            }
            break;
        }
    }
    message->position = pos;
    message->state = state;
    return kIniNeedMore;
}

static int MessageBegun(const IniMessage* message)
{
    return message->count > 0 || message->sa != 0 || message->da != 0 || message->msg != 0 ||
           message->ver != 0 ||
           (message->state != kStateBetweenPairs && message->state != kStateEnded &&
            message->state != kStateSkipping);
}

int IniGetMessageFromSocket(IniMessage* message, IniStream* stream, int flags)
{
    int result;
    int closedSeen = 0;

    if (!(flags & INI_FLAG_CONTINUE)) {
        IniResetMessage(message);
    }
    if (stream->leftoverLength > 0 && IniAppendStreamToMsg(message, stream) != 0) {
        return kIniNoMemory;
    }
    result = IniParseMessage(message, stream);
    while (result == kIniNeedMore) {
        int got;
        if (message->used >= INI_MAX_MESSAGE_BYTES && message->state != kStateSkipping) {
            return Malformed(message, stream, message->used);
        }
        got = IniReadFromSocket(message, stream->fd, flags & INI_FLAG_CONTINUE);
        /* The end of the connection ends a message that has begun; with
         * nothing begun it is reported, so a reader does not take endless
         * empty messages from a closed peer. */
        if (got == kIniClosed && (flags & INI_FLAG_EOF_ENDS) && !closedSeen &&
            MessageBegun(message)) {
            closedSeen = 1;
            if (IniAppendBuffer(message, kEndMarker, sizeof kEndMarker - 1) != 0) {
                return kIniNoMemory;
            }
        } else if (got != 0) {
            return got;
        }
        result = IniParseMessage(message, stream);
    }
    return result;
}

int IniGetMessageFromBuffer(IniMessage* message, const char* bytes, unsigned length)
{
    IniStream stream;
    int result;

    IniResetMessage(message);
    /* A buffer is a whole message of its own: no state of an earlier one
     * carries over. */
    message->state = kStateBetweenPairs;
    if (IniAppendBuffer(message, bytes, length) != 0 ||
        IniAppendBuffer(message, kEndMarker, sizeof kEndMarker - 1) != 0) {
        return kIniNoMemory;
    }
    stream.fd = -1;
    IniInitStream(&stream);
    result = IniParseMessage(message, &stream);
    IniCleanStream(&stream);
    return result;
}

void IniPrintValue(const char* text, int limit)
{
    const int length = (int)strlen(text);

    if (limit < 0) {
        limit = 0;
    }
    if (length <= limit) {
        printf("'%s'\n", text);
    } else {
        char format[64];
        snprintf(format, sizeof format, "'%%-.%ds...[%d more]'\n", limit, length - limit);
        printf(format, text);
    }
}

void IniPrintMessage(const IniMessage* message)
{
    int i;

    printf("=== [%d] sa=%d, da=%d, msg=%d, ver=%d ===\n", message->count, (int)message->sa,
           (int)message->da, (int)message->msg, (int)message->ver);
    for (i = 0; i < message->count && i < INI_MAX_PAIRS; ++i) {
        printf("%s=", message->keys[i]);
        IniPrintValue(message->values[i], 256);
    }
    printf("\n");
    fflush(stdout);
}
