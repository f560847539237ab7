/* /proc entries and seq_file of the user-space kernel API. */
#define _GNU_SOURCE
#include <kapi/kapi.h>

/* Node of one flat list. The directory tree exists just in the path text, so removing a directory
   does not remove the entries below it. */
struct proc_dir_entry {
    char path[128]; /* below /proc, e.g. "proto/driver" */
    umode_t mode;
    int is_dir;
    const struct proc_ops *ops;
    void *data;
    struct proc_dir_entry *next;
};

static pthread_mutex_t proc_lock = PTHREAD_MUTEX_INITIALIZER;
static struct proc_dir_entry *entries;

/* Joins parent path and name, so "net" and "foo" give "net/foo". Text that does not fit is cut;
   creation and removal cut alike, so they still agree on the path. */
static void make_path(char *out, size_t n, const char *name, const struct proc_dir_entry *parent)
{
    size_t used = 0;

    out[0] = 0;
    if (parent) {
        /* Two bytes stay free for the slash and the final NUL. At n = 128 a parent path takes at
           most 126 bytes. */
        used = strnlen(parent->path, n - 2);
        memcpy(out, parent->path, used);
        out[used++] = '/';
    }
    size_t len = strnlen(name, n - used - 1);
    memcpy(out + used, name, len);
    out[used + len] = 0;
}

/* Call with proc_lock held; the entry found may be freed once the lock is released. */
static struct proc_dir_entry *find_locked(const char *path)
{
    for (struct proc_dir_entry *e = entries; e; e = e->next)
        if (!strcmp(e->path, path)) return e;
    return NULL;
}

/* Returns NULL both for a path already present and for a failed allocation. Check and insertion
   share one locked section, so two callers cannot both add the same path. */
static struct proc_dir_entry *add_entry(const char *name, umode_t mode, struct proc_dir_entry *parent,
                                        const struct proc_ops *ops, void *data, int dir)
{
    char path[128];
    make_path(path, sizeof path, name, parent);
    pthread_mutex_lock(&proc_lock);
    if (find_locked(path)) {
        pthread_mutex_unlock(&proc_lock);
        return NULL;
    }
    struct proc_dir_entry *e = kzalloc(sizeof *e, GFP_KERNEL);
    if (e) {
        snprintf(e->path, sizeof e->path, "%s", path);
        e->mode = mode;
        e->is_dir = dir;
        e->ops = ops;
        e->data = data;
        /* New entries go to the front, which makes kapi_proc_foreach report the newest first. */
        e->next = entries;
        entries = e;
    }
    pthread_mutex_unlock(&proc_lock);
    return e;
}

struct proc_dir_entry *proc_mkdir(const char *name, struct proc_dir_entry *parent)
{
    return add_entry(name, 0555, parent, NULL, NULL, 1);
}

/* A mode of 0 stands for the default, 0444. */
struct proc_dir_entry *proc_create_data(const char *name, umode_t mode, struct proc_dir_entry *parent,
                                        const struct proc_ops *ops, void *data)
{
    return add_entry(name, mode ? mode : 0444, parent, ops, data, 0);
}

/* Reads parent->path, so entries have to be removed before the directory they were created in. A
   name that is not found changes nothing. */
void remove_proc_entry(const char *name, struct proc_dir_entry *parent)
{
    char path[128];
    make_path(path, sizeof path, name, parent);
    pthread_mutex_lock(&proc_lock);
    /* pp is the address of the link that leads to the entry, so the first entry needs no case of
       its own. */
    for (struct proc_dir_entry **pp = &entries; *pp; pp = &(*pp)->next)
        if (!strcmp((*pp)->path, path)) {
            struct proc_dir_entry *e = *pp;
            *pp = e->next;
            kfree(e);
            break;
        }
    pthread_mutex_unlock(&proc_lock);
}

void *pde_data(const struct inode *inode) { return inode->i_private; }

/* Gives -1 for an unknown path; directories are found as well and give 0555. */
int kapi_proc_mode(const char *path)
{
    pthread_mutex_lock(&proc_lock);
    struct proc_dir_entry *e = find_locked(path);
    int mode = e ? e->mode : -1;
    pthread_mutex_unlock(&proc_lock);
    return mode;
}

/* Copies up to 64 file paths under the lock and calls fn after releasing it. That lets fn call
   kapi_proc_read or other functions here that take proc_lock. The strings are on this stack frame,
   so fn must copy what it wants to keep. */
void kapi_proc_foreach(void (*fn)(const char *path, void *arg), void *arg)
{
    char paths[64][128];
    int n = 0;
    pthread_mutex_lock(&proc_lock);
    for (struct proc_dir_entry *e = entries; e && n < 64; e = e->next)
        if (!e->is_dir) snprintf(paths[n++], 128, "%s", e->path);
    pthread_mutex_unlock(&proc_lock);
    for (int i = 0; i < n; i++) fn(paths[i], arg);
}

/* The entry's callbacks run outside proc_lock: a module may remove entries
 * only while no reader uses them, as its own unload order guarantees. */
static int lookup(const char *path, const struct proc_ops **ops, void **data)
{
    pthread_mutex_lock(&proc_lock);
    struct proc_dir_entry *e = find_locked(path);
    if (e && !e->is_dir) {
        *ops = e->ops;
        *data = e->data;
    }
    pthread_mutex_unlock(&proc_lock);
    return e && !e->is_dir ? 0 : -ENOENT;
}

/* Runs one full open, read and release cycle and returns the text as a NUL-terminated malloc block
   that the caller frees. NULL means no such file, no read callback or a failed open. */
char *kapi_proc_read(const char *path)
{
    const struct proc_ops *ops = NULL;
    void *data = NULL;
    /* The lookup has to come first: ops is still NULL if it fails. */
    if (lookup(path, &ops, &data) || !ops->proc_read) return NULL;
    struct inode ino = {0, data};
    struct file f = {&ino, NULL, 1, 0};
    if (ops->proc_open && ops->proc_open(&ino, &f) != 0) return NULL;
    size_t cap = 4096, len = 0;
    char *out = malloc(cap + 1);
    for (;;) {
        /* Gives each read at least 1024 bytes of space. At 3073 bytes of text 1023 of the 4096 are
           left, so the capacity doubles to 8192. The extra byte allocated beyond cap is for the
           final NUL. */
        if (cap - len < 1024) {
            cap *= 2;
            out = realloc(out, cap + 1);
        }
        /* Set anew in each round, since realloc may move the buffer and the free part shrinks. */
        kapi_user_region_set(out + len, cap - len);
        /* the counters a /proc text shows are written in soft-interrupt
         * context without locks; reading on the one core keeps them whole */
        local_bh_disable();
        ssize_t n = ops->proc_read(&f, out + len, cap - len, &f.f_pos);
        local_bh_enable();
        kapi_user_region_clear();
        /* An error ends the loop just as the end of the text does; what was read before it is
           still returned. */
        if (n <= 0) break;
        len += (size_t)n;
    }
    out[len] = 0;
    if (ops->proc_release) ops->proc_release(&ino, &f);
    return out;
}

/* Passes the text to the entry in a single call and returns that callback's result; a missing
   file, write callback or failed open gives -EIO. */
ssize_t kapi_proc_write(const char *path, const char *text, size_t len)
{
    const struct proc_ops *ops = NULL;
    void *data = NULL;
    if (lookup(path, &ops, &data) || !ops->proc_write) return -EIO;
    struct inode ino = {0, data};
    struct file f = {&ino, NULL, 2, 0};
    if (ops->proc_open && ops->proc_open(&ino, &f) != 0) return -EIO;
    /* The copy has exactly len bytes and no terminator, so the callback must go by the length. One
       byte is requested for an empty text because malloc(0) may return NULL. */
    char *copy = malloc(len ? len : 1);
    memcpy(copy, text, len);
    kapi_user_region_set(copy, len);
    ssize_t r = ops->proc_write(&f, copy, len, &f.f_pos);
    kapi_user_region_clear();
    free(copy);
    if (ops->proc_release) ops->proc_release(&ino, &f);
    return r;
}

/* ---- seq_file: the whole text is produced on the first read ------------ */
struct single_data {
    int (*show)(struct seq_file *, void *);
    void *data;
    /* m.count is the length of the text without its NUL; seq_printf enlarges m.buf as needed. */
    struct seq_file m;
    /* Makes show run once per open, so later reads continue the same snapshot. */
    int done;
};

int seq_printf(struct seq_file *m, const char *fmt, ...)
{
    va_list ap;
    for (;;) {
        /* A failed attempt has used up the argument list, so every round starts it again. */
        va_start(ap, fmt);
        int n = vsnprintf(m->buf + m->count, m->size - m->count, fmt, ap);
        va_end(ap);
        if (n < 0) return 0;
        /* vsnprintf returns the full length wanted, without the NUL; an equal length therefore
           does not fit. */
        if ((size_t)n < m->size - m->count) {
            m->count += (size_t)n;
            return 0;
        }
        /* With size 256, count 250 and a 20-byte text, 6 bytes are free; the size becomes 532 and
           the next round succeeds. If realloc fails, the earlier text and its count remain valid. */
        size_t ns = m->size * 2 + (size_t)n;
        char *b = realloc(m->buf, ns);
        if (!b) return -ENOMEM;
        m->buf = b;
        m->size = ns;
    }
}

int seq_puts(struct seq_file *m, const char *s) { return seq_printf(m, "%s", s); }

/* Hangs the state on f->private_data for seq_read; single_release must free it. The show callback
   can reach data through its second argument or m->private. */
int single_open(struct file *f, int (*show)(struct seq_file *, void *), void *data)
{
    struct single_data *s = kzalloc(sizeof *s, GFP_KERNEL);
    if (!s) return -ENOMEM;
    s->show = show;
    s->data = data;
    s->m.size = 256;
    s->m.buf = malloc(s->m.size);
    s->m.private = data;
    f->private_data = s;
    return 0;
}

int single_release(struct inode *i, struct file *f)
{
    (void)i;
    struct single_data *s = f->private_data;
    if (s) {
        free(s->m.buf);
        kfree(s);
    }
    f->private_data = NULL;
    return 0;
}

/* Serves the text in pieces from *ppos on: 300 bytes read with size 256 give 256, then 44, then 0. */
ssize_t seq_read(struct file *f, char __user *buf, size_t size, loff_t *ppos)
{
    struct single_data *s = f->private_data;
    if (!s) return -EINVAL;
    if (!s->done) {
        s->m.count = 0;
        s->show(&s->m, s->data);
        s->done = 1;
    }
    /* Besides marking the end of the text, this keeps the unsigned subtraction below from
       wrapping. */
    if ((size_t)*ppos >= s->m.count) return 0;
    size_t n = s->m.count - (size_t)*ppos;
    if (n > size) n = size;
    if (copy_to_user(buf, s->m.buf + *ppos, n)) return -EFAULT;
    *ppos += (loff_t)n;
    return (ssize_t)n;
}

/* Just whence 0 moves the position. Rewinding repeats the stored text, since done stays set. */
loff_t seq_lseek(struct file *f, loff_t off, int whence)
{
    if (whence == 0) f->f_pos = off;
    return f->f_pos;
}
