/* Key/value text messages: "key=value" lines ended by the marker "#!",
 * parsed incrementally from a socket or taken from a memory buffer. The
 * functions return 0 on success and one of the IniStatus codes otherwise. */
#ifndef INIPARSER_H
#define INIPARSER_H

#include "portutil_api.h"

#ifdef __cplusplus
extern "C" {
#endif

#define INI_MAX_PAIRS 32
#define INI_INITIAL_BUFFER 256
#define INI_READ_CHUNK 256
/* A message that grows past this many bytes without its end marker is
 * dropped as malformed, so a peer cannot make the buffer grow without end. */
#define INI_MAX_MESSAGE_BYTES (1024 * 1024)

enum IniStatus {
    kIniOk = 0,
    kIniTooManyPairs = 1,
    kIniNoMemory = 2,
    kIniReadError = 3,
    kIniClosed = 4,
    kIniMalformed = 5,
    kIniNeedMore = 6,
    kIniNoData = 7,
};

/* IniGetMessageFromSocket flags. */
#define INI_FLAG_CONTINUE 0x1    /* go on with the message of a call that returned 7 */
#define INI_FLAG_EOF_ENDS 0x2    /* the end of the connection ends the message */

typedef struct IniMessage {
    unsigned da;
    unsigned sa;
    unsigned msg;
    unsigned ver;
    int count;
    char* keys[INI_MAX_PAIRS];   /* point into buffer */
    char* values[INI_MAX_PAIRS]; /* point into buffer */
    int state;
    unsigned capacity;
    unsigned used;
    unsigned position;
    char* buffer;
} IniMessage;

typedef struct IniStream {
    int fd;
    char* leftover;
    unsigned leftoverCapacity;
    unsigned leftoverLength;
    int skipping;
} IniStream;

PORTUTIL_API int IniInit(void);
PORTUTIL_API int IniClean(void);
PORTUTIL_API int IniInitMessage(IniMessage* message);
PORTUTIL_API int IniResetMessage(IniMessage* message);
PORTUTIL_API int IniCleanMessage(IniMessage* message);
PORTUTIL_API int IniInitStream(IniStream* stream);
PORTUTIL_API int IniCleanStream(IniStream* stream);
PORTUTIL_API int IniMessageRealloc(IniMessage* message, unsigned size);
PORTUTIL_API int IniAppendBuffer(IniMessage* message, const char* bytes, unsigned length);
PORTUTIL_API int IniAppendStreamToMsg(IniMessage* message, IniStream* stream);
PORTUTIL_API int IniReadFromSocket(IniMessage* message, int fd, int nonBlocking);
PORTUTIL_API int IniEndOfMessage(IniMessage* message, IniStream* stream, int state,
                                 unsigned position);
PORTUTIL_API int IniAddKeyVal(IniMessage* message);
PORTUTIL_API int IniParseMessage(IniMessage* message, IniStream* stream);
PORTUTIL_API int IniGetMessageFromSocket(IniMessage* message, IniStream* stream, int flags);
PORTUTIL_API int IniGetMessageFromBuffer(IniMessage* message, const char* bytes, unsigned length);
PORTUTIL_API void IniPrintValue(const char* text, int limit);
PORTUTIL_API void IniPrintMessage(const IniMessage* message);

#ifdef __cplusplus
}
#endif

#endif
