/* Memory, file, sleep and time helpers of libportutil. */
#ifndef ELINUXUTILS_H
#define ELINUXUTILS_H

#include "portutil_api.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

PORTUTIL_API long GetFreeMemory(void);
PORTUTIL_API int FileSetLine(const char* path, const char* text);
PORTUTIL_API int FileGetLine(const char* path, char* buffer, int size);
PORTUTIL_API int SleepMsec(unsigned milliseconds);
PORTUTIL_API uint32_t GetTimeUsec(void);
PORTUTIL_API uint32_t GetTimeMsec(void);
PORTUTIL_API uint32_t GetTimeSec(void);

#ifdef __cplusplus
}
#endif

#endif
