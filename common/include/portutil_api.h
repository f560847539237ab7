/* Marks the exported functions of libportutil; everything else in the
 * shared library stays hidden. */
#ifndef PORTUTIL_API_H
#define PORTUTIL_API_H

#define PORTUTIL_API __attribute__((visibility("default")))

#endif
