/* The daemons' assertion convention: a failed consistency check appends
 * "Assert called from <unit>:<line>" to a time-stamped assert file under the
 * port's shared folder and ends the process through libfaultlog. */
#ifndef MCORE_OV_ASSERT_H
#define MCORE_OV_ASSERT_H

#ifdef __cplusplus
extern "C" {
#endif

/* The core library's own assert file (strftime pattern, port-card path). */
#define OV_ASSERT_FILE_LIB "/shared/port/mcore_assert_%d_%b_%G_%I_%M_%S_%P.txt"

/* name_pattern is a strftime pattern of an absolute port-card path; the
 * name is fixed at the time of the failure. Does not return. */
__attribute__((noreturn)) void ov_assert_fail(const char *name_pattern, const char *unit, int line,
                                              const char *expression);

#define OV_ASSERT_TO(pattern, cond, text)                                        \
    do {                                                                         \
        if (!(cond))                                                             \
            ov_assert_fail((pattern), __FILE__, __LINE__, (text));              \
    } while (0)

#define OV_ASSERT(cond, text) OV_ASSERT_TO(OV_ASSERT_FILE_LIB, cond, text)

#ifdef __cplusplus
}
#endif

#endif
