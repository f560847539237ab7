// Which lock guards which field, in the compiler's terms: Clang's thread
// safety analysis (-Wthread-safety) checks that a field is touched only
// with its lock held, that a function that asks for a lock is called with
// it, and that locks are taken in their documented order. Under any other
// compiler the annotations are empty.
#pragma once

#if defined(__clang__)
#define EM_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define EM_THREAD_ANNOTATION(x)
#endif

// A class whose objects are locks.
#define EM_CAPABILITY(name) EM_THREAD_ANNOTATION(capability(name))
// A class whose objects hold a lock for their lifetime.
#define EM_SCOPED_CAPABILITY EM_THREAD_ANNOTATION(scoped_lockable)
// A field read and written only with the lock held; for a pointer, what it
// points to.
#define EM_GUARDED_BY(lock) EM_THREAD_ANNOTATION(guarded_by(lock))
#define EM_PT_GUARDED_BY(lock) EM_THREAD_ANNOTATION(pt_guarded_by(lock))
// Lock order: this lock is taken before (after) the others when both are held.
#define EM_ACQUIRED_BEFORE(...) EM_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
#define EM_ACQUIRED_AFTER(...) EM_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
// A function called with the locks held, and that leaves them held.
#define EM_REQUIRES(...) EM_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
// A function that takes (gives back) the locks and returns with them held
// (released).
#define EM_ACQUIRE(...) EM_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define EM_RELEASE(...) EM_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
// A function that must not be called with the locks held: it takes them.
#define EM_EXCLUDES(...) EM_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// A function that returns a reference to the lock.
#define EM_RETURN_CAPABILITY(x) EM_THREAD_ANNOTATION(lock_returned(x))
// A function whose own locking the analysis cannot follow (a lock taken
// only on some paths by design); its callers still see what it declares.
#define EM_NO_THREAD_SAFETY_ANALYSIS EM_THREAD_ANNOTATION(no_thread_safety_analysis)
