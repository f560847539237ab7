/* Growable pointer vector; indexes such as descriptors are used directly as
 * slot numbers, so growth doubles until the index fits. */
#include <string.h>

#include "linklist.h"
#include "pal_memory.h"

vector vector_create(uint32_t size)
{
    if (size == 0) {
        size = 1;
    }
    vector v = pal_mem_zalloc(MTYPE_VECTOR, sizeof *v);
    if (v == NULL) {
        return NULL;
    }
    v->index = pal_mem_calloc(MTYPE_VECTOR_INDEX, size, sizeof(void *));
    if (v->index == NULL) {
        pal_mem_free(MTYPE_VECTOR, v);
        return NULL;
    }
    v->alloced = size;
    return v;
}

vector vector_copy(vector v)
{
    vector copy = pal_mem_zalloc(MTYPE_VECTOR, sizeof *copy);
    if (copy == NULL) {
        return NULL;
    }
    copy->index = pal_mem_alloc(MTYPE_VECTOR_INDEX, sizeof(void *) * v->alloced);
    if (copy->index == NULL) {
        pal_mem_free(MTYPE_VECTOR, copy);
        return NULL;
    }
    memcpy(copy->index, v->index, sizeof(void *) * v->alloced);
    copy->active = v->active;
    copy->alloced = v->alloced;
    return copy;
}

void vector_free(vector v)
{
    if (v == NULL) {
        return;
    }
    pal_mem_free(MTYPE_VECTOR_INDEX, v->index);
    pal_mem_free(MTYPE_VECTOR, v);
}

void vector_free_slots(void **slots)
{
    pal_mem_free(MTYPE_VECTOR_INDEX, slots);
}

void vector_free_shell(vector v)
{
    pal_mem_free(MTYPE_VECTOR, v);
}

int vector_ensure(vector v, uint32_t index)
{
    if (index < v->alloced) {
        return 0;
    }
    uint32_t alloced = v->alloced;
    while (alloced <= index) {
        if (alloced > UINT32_MAX / 2) {
            return -1;
        }
        alloced *= 2;
    }
    void **grown = pal_mem_realloc(MTYPE_VECTOR_INDEX, v->index, sizeof(void *) * (size_t)alloced);
    if (grown == NULL) {
        return -1;
    }
    memset(grown + v->alloced, 0, sizeof(void *) * (size_t)(alloced - v->alloced));
    v->index = grown;
    v->alloced = alloced;
    return 0;
}

uint32_t vector_first_free(vector v)
{
    if (v->active == 0 || v->index[0] == NULL) {
        return 0;
    }
    for (uint32_t i = 0; i < v->active; ++i) {
        if (v->index[i] == NULL) {
            return i;
        }
    }
    return v->active;
}

int vector_add(vector v, void *p)
{
    return vector_set_slot(v, vector_first_free(v), p);
}

int vector_set_slot(vector v, uint32_t index, void *p)
{
    if (index > INT32_MAX || vector_ensure(v, index) != 0) {
        return -1;
    }
    v->index[index] = p;
    if (v->active <= index) {
        v->active = index + 1;
    }
    return (int)index;
}

void *vector_get_slot(vector v, uint32_t index)
{
    if (vector_ensure(v, index) != 0) {
        return NULL;
    }
    return v->index[index];
}

void vector_unset_slot(vector v, uint32_t index)
{
    if (index >= v->alloced) {
        return;
    }
    v->index[index] = NULL;
    if (index + 1 == v->active) {
        while (v->active > 0 && v->index[v->active - 1] == NULL) {
            v->active--;
        }
    }
}

uint32_t vector_count(vector v)
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < v->active; ++i) {
        if (v->index[i] != NULL) {
            count++;
        }
    }
    return count;
}
