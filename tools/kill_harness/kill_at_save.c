/*
 * Preloaded into the game by the kill harness (LD_PRELOAD). Every rename onto
 * a file named prefs.json is one save of the player's record; for each one
 * this library
 *   - appends "intent N <text>" to $GEMFALL_SAVE_LOG before the rename (the
 *     temporary file's contents on one line) and "landed N" after it, so the
 *     harness knows every save of the run in order and whether it reached
 *     the disk;
 *   - raises SIGKILL on its own process right before or right after the
 *     rename of save number $GEMFALL_KILL_AT_SAVE (1 is the first), as
 *     $GEMFALL_KILL_WHEN says ("before" or "after", default "after"). With
 *     $GEMFALL_KILL_MATCH set, only the saves whose text contains it count:
 *     the harness names a save by what it holds, as a board's number of
 *     moves, and so of saves, differs from run to run.
 * Nothing else changes: every other rename passes straight through.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum KillWhen { KILL_BEFORE, KILL_AFTER };

static const char kRecordName[] = "prefs.json";

static unsigned long g_killAt; /* 0: never */
static enum KillWhen g_killWhen = KILL_AFTER;
static const char* g_killMatch; /* NULL: every save counts */
static unsigned long g_saves;   /* renames onto prefs.json so far */
static unsigned long g_matched; /* of those, the ones that count towards g_killAt */

static void Complain(const char* what) {
    /* stderr may be closed or redirected; a failed write changes nothing here. */
    const char prefix[] = "kill_at_save: ";
    if (write(STDERR_FILENO, prefix, sizeof prefix - 1) < 0) return;
    if (write(STDERR_FILENO, what, strlen(what)) < 0) return;
    if (write(STDERR_FILENO, "\n", 1) < 0) return;
}

__attribute__((constructor)) static void ReadSettings(void) {
    const char* at = getenv("GEMFALL_KILL_AT_SAVE");
    if (at && *at) {
        char* end = NULL;
        errno = 0;
        const unsigned long n = strtoul(at, &end, 10);
        if (errno != 0 || *end != '\0' || n == 0 || at[0] == '-')
            Complain("GEMFALL_KILL_AT_SAVE must be a save number from 1; the process is not killed");
        else
            g_killAt = n;
    }
    const char* match = getenv("GEMFALL_KILL_MATCH");
    if (match && *match) g_killMatch = match;
    const char* when = getenv("GEMFALL_KILL_WHEN");
    if (when && *when) {
        if (strcmp(when, "before") == 0)
            g_killWhen = KILL_BEFORE;
        else if (strcmp(when, "after") == 0)
            g_killWhen = KILL_AFTER;
        else {
            Complain("GEMFALL_KILL_WHEN must be \"before\" or \"after\"; the process is not killed");
            g_killAt = 0;
        }
    }
}

static int IsRecord(const char* path) {
    if (!path) return 0;
    const char* slash = strrchr(path, '/');
    return strcmp(slash ? slash + 1 : path, kRecordName) == 0;
}

/* One write of the whole line: O_APPEND keeps lines whole and in order. */
static void AppendLine(const char* line, size_t size) {
    const char* logPath = getenv("GEMFALL_SAVE_LOG");
    if (!logPath || !*logPath) return;
    const int fd = open(logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Complain("cannot open GEMFALL_SAVE_LOG");
        return;
    }
    while (size > 0) {
        const ssize_t n = write(fd, line, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            Complain("cannot write GEMFALL_SAVE_LOG");
            break;
        }
        line += n;
        size -= (size_t)n;
    }
    close(fd);
}

/*
 * "intent N " and the temporary file's text with its line breaks as spaces
 * (JSON allows them only between tokens), ending in a line break; NULL when
 * there is no memory. *textStart is where the file's text begins.
 */
static char* IntentLine(unsigned long n, int dirFd, const char* tempPath, size_t* size, size_t* textStart) {
    size_t capacity = 4096;
    char* line = malloc(capacity);
    if (!line) return NULL;
    *size = (size_t)snprintf(line, capacity, "intent %lu ", n);
    *textStart = *size;
    const int fd = openat(dirFd, tempPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) Complain("cannot read the temporary file of a save");
    while (fd >= 0) {
        if (capacity - *size < 4096 + 2) {
            char* grown = realloc(line, capacity * 2);
            if (!grown) break;
            line = grown;
            capacity *= 2;
        }
        const ssize_t got = read(fd, line + *size, capacity - *size - 2);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (char* c = line + *size; c < line + *size + got; ++c)
            if (*c == '\n' || *c == '\r') *c = ' ';
        *size += (size_t)got;
    }
    if (fd >= 0) close(fd);
    line[*size] = '\n';
    line[*size + 1] = '\0';
    *size += 1;
    return line;
}

static void LogLanded(unsigned long n, int result, int error) {
    char line[64];
    const int size = result == 0 ? snprintf(line, sizeof line, "landed %lu\n", n)
                                 : snprintf(line, sizeof line, "failed %lu %d\n", n, error);
    AppendLine(line, (size_t)size);
}

static void KillSelf(void) {
    raise(SIGKILL);
    _exit(137); /* not reached */
}

/* The next definition of a libc function; ISO C has no cast from dlsym's object pointer to a function pointer. */
#define BIND_NEXT(fn, name)                          \
    do {                                             \
        if (!(fn)) {                                 \
            void* symbol = dlsym(RTLD_NEXT, (name)); \
            memcpy(&(fn), &symbol, sizeof(fn));      \
        }                                            \
    } while (0)

/* The shared path of the three calls: `call` performs the real rename. */
typedef int (*RealCall)(void* args);

static int Save(int dirFd, const char* tempPath, const char* target, RealCall call, void* args) {
    if (!IsRecord(target)) return call(args);
    const unsigned long n = __atomic_add_fetch(&g_saves, 1, __ATOMIC_SEQ_CST);
    size_t size = 0, textStart = 0;
    char* line = IntentLine(n, dirFd, tempPath, &size, &textStart);
    int counts = g_killMatch == NULL;
    if (line) {
        AppendLine(line, size);
        counts = counts || strstr(line + textStart, g_killMatch) != NULL;
        free(line);
    }
    const int killHere = counts && g_killAt != 0 && __atomic_add_fetch(&g_matched, 1, __ATOMIC_SEQ_CST) == g_killAt;
    if (killHere && g_killWhen == KILL_BEFORE) KillSelf();
    const int result = call(args);
    const int error = errno;
    LogLanded(n, result, error);
    if (killHere && g_killWhen == KILL_AFTER && result == 0) KillSelf();
    errno = error;
    return result;
}

struct RenameArgs {
    int oldDir;
    const char* oldPath;
    int newDir;
    const char* newPath;
    unsigned flags;
};

static int CallRename(void* p) {
    static int (*real)(const char*, const char*);
    const struct RenameArgs* a = p;
    BIND_NEXT(real, "rename");
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(a->oldPath, a->newPath);
}

static int CallRenameat(void* p) {
    static int (*real)(int, const char*, int, const char*);
    const struct RenameArgs* a = p;
    BIND_NEXT(real, "renameat");
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(a->oldDir, a->oldPath, a->newDir, a->newPath);
}

static int CallRenameat2(void* p) {
    static int (*real)(int, const char*, int, const char*, unsigned);
    const struct RenameArgs* a = p;
    BIND_NEXT(real, "renameat2");
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(a->oldDir, a->oldPath, a->newDir, a->newPath, a->flags);
}

int rename(const char* oldPath, const char* newPath) {
    struct RenameArgs a = {AT_FDCWD, oldPath, AT_FDCWD, newPath, 0};
    return Save(AT_FDCWD, oldPath, newPath, CallRename, &a);
}

int renameat(int oldDir, const char* oldPath, int newDir, const char* newPath) {
    struct RenameArgs a = {oldDir, oldPath, newDir, newPath, 0};
    return Save(oldDir, oldPath, newPath, CallRenameat, &a);
}

int renameat2(int oldDir, const char* oldPath, int newDir, const char* newPath, unsigned flags) {
    struct RenameArgs a = {oldDir, oldPath, newDir, newPath, flags};
    return Save(oldDir, oldPath, newPath, CallRenameat2, &a);
}
