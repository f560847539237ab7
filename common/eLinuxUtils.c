#include "eLinuxUtils.h"

#include "ov_port_path.h"
#include "portutil_internal.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

static int RealSleep(unsigned seconds, unsigned microseconds)
{
    struct timespec t;
    t.tv_sec = seconds;
    t.tv_nsec = (long)microseconds * 1000L;
    return nanosleep(&t, NULL);
}

portutil_sleep_fn portutil_sleep = RealSleep;

long GetFreeMemory(void)
{
    char path[PATH_MAX];
    char line[256];
    long freeMemory;
    long buffers;
    long cached;
    FILE* f;
    int read;

    if (ov_port_path(path, sizeof path, "/proc/meminfo") != 0 || (f = fopen(path, "r")) == NULL) {
        return -1;
    }
    /* The second line holds the totals after "Mem:". */
    if (fgets(line, sizeof line, f) == NULL || fgets(line, sizeof line, f) == NULL) {
        fclose(f);
        return -1;
    }
    fclose(f);
    read = sscanf(line, "Mem: %*d %*d %ld %*d %ld %ld", &freeMemory, &buffers, &cached);
    if (read != 3) {
        return -1;
    }
    return freeMemory + buffers + cached;
}

int FileSetLine(const char* path, const char* text)
{
    FILE* f = fopen(path, "w");
    if (f == NULL) {
        return -1;
    }
    fputs(text, f);
    fclose(f);
    return 0;
}

int FileGetLine(const char* path, char* buffer, int size)
{
    FILE* f;
    size_t length;

    if (size <= 0) {
        return -2;
    }
    f = fopen(path, "r");
    if (f == NULL) {
        return -1;
    }
    if (fgets(buffer, size, f) == NULL) {
        buffer[0] = '\0';
        fclose(f);
        return -2;
    }
    fclose(f);
    length = strlen(buffer);
    if (length > 0 && buffer[length - 1] == '\n') {
        buffer[--length] = '\0';
    }
    return (int)length;
}

int SleepMsec(unsigned milliseconds)
{
    unsigned rest;

    if (milliseconds <= 10000) {
        return portutil_sleep(milliseconds / 1000, (milliseconds % 1000) * 1000) == 0 ? 0 : -1;
    }
    if (portutil_sleep(milliseconds / 1000, 0) != 0) {
        return -1;
    }
    rest = milliseconds % 1000;
    /* Long sleeps are whole seconds; a remainder of 100 ms or less is not
     * worth a second wake-up and is reported instead. */
    if (rest <= 100) {
        return (int)rest;
    }
    return portutil_sleep(0, rest * 1000) == 0 ? 0 : -1;
}

uint32_t GetTimeUsec(void)
{
    struct timeval now;
    gettimeofday(&now, NULL);
    return (uint32_t)((uint64_t)now.tv_sec * 1000000u + (uint64_t)now.tv_usec);
}

uint32_t GetTimeMsec(void)
{
    struct timeval now;
    gettimeofday(&now, NULL);
    return (uint32_t)((uint64_t)now.tv_sec * 1000u + (uint64_t)now.tv_usec / 1000u);
}

uint32_t GetTimeSec(void)
{
    struct timeval now;
    gettimeofday(&now, NULL);
    return (uint32_t)now.tv_sec;
}
