/*
 * velmora_blocking_fs: a FUSE file system for tests that plays a mount that hangs.
 *
 *   velmora_blocking_fs [--block NAME]... [--log FILE] [--allow-other] BACKING MOUNTPOINT
 *
 * MOUNTPOINT shows the folder BACKING (reads and writes go through to it). Every operation on
 * a path NAME (relative to the mount's root; "/" or "" for the whole mount, root included) or
 * below it never returns until the file system is released: the lookup of the name in its
 * folder, its attributes, opening, listing, reading and writing it, and whatever lies below it.
 * Everything else answers at once, each request on a thread of its own, so a blocked request
 * holds up nothing but itself, with one exception: the kernel may look up one name at a time in
 * a folder of this file system (libfuse 3.14 does not get parallel lookups granted), so a name
 * not looked up before, beside a blocked name in the same folder, can wait behind it. Put the
 * blocked names in a folder of their own (or block the whole mount). The blocked names need
 * not exist in BACKING; the folders above them answer as BACKING has them.
 *
 *   SIGUSR1  releases: the blocked requests go on (answered from BACKING) and none blocks again.
 *   SIGUSR2  blocks again from now on.
 *   SIGTERM, SIGINT, SIGHUP, or the end of the process that started it: the mount is taken
 *            away (lazily) and the program ends, which ends the requests still waiting with
 *            ENOTCONN.
 *   --log    appends one line "blocked OP PATH" each time a request starts to wait, so that a
 *            test can wait until the program it drives really is stuck.
 *
 * A thread waiting for a hung FUSE request may not even be killable (the kernel can wait for
 * the answer uninterruptibly), so a test that leaves threads stuck here can end only once this
 * program has gone. It runs in the foreground; killed with SIGKILL it leaves the mount behind
 * until `fusermount3 -u -z` (or `umount -l`) takes it away. tests/support/BlockingMount.h and
 * tests/support/blocking_fs.sh do all of this for tests.
 */
#define FUSE_USE_VERSION 312
#define _GNU_SOURCE

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <fuse_lowlevel.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

#define MAX_BLOCKED_NAMES 32

static char backing[PATH_MAX];
static const char* blocked_names[MAX_BLOCKED_NAMES];
static int blocked_count;
static FILE* log_file;

static struct fuse_session* session;
static pid_t parent;

static pthread_mutex_t gate_mutex = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t gate_open = PTHREAD_COND_INITIALIZER;
static int released;

/* Whether a path of the mount ("/a/b") is a blocked name or lies below one. */
static int is_blocked(const char* path) {
    for (int i = 0; i < blocked_count; ++i) {
        const char* name = blocked_names[i];
        while (*name == '/') {
            ++name;
        }
        size_t length = strlen(name);
        while (length > 0 && name[length - 1] == '/') {
            --length;
        }
        if (length == 0) {
            return 1;
        }
        if (path[0] == '/' && strncmp(path + 1, name, length) == 0 &&
            (path[1 + length] == '\0' || path[1 + length] == '/')) {
            return 1;
        }
    }
    return 0;
}

static void unlock_gate(void* unused) {
    (void)unused;
    pthread_mutex_unlock(&gate_mutex);
}

static void wait_if_blocked(const char* op, const char* path) {
    if (path == NULL || !is_blocked(path)) {
        return;
    }
    pthread_mutex_lock(&gate_mutex);
    if (!released) {
        if (log_file != NULL) {
            fprintf(log_file, "blocked %s %s\n", op, path);
            fflush(log_file);
        }
        /* The loop cancels its threads when it ends. */
        pthread_cleanup_push(unlock_gate, NULL);
        while (!released) {
            pthread_cond_wait(&gate_open, &gate_mutex);
        }
        pthread_cleanup_pop(0);
    }
    pthread_mutex_unlock(&gate_mutex);
}

/* Unmounting closes the connection, which answers every waiting request; the waiting threads
 * of this program are not waited for. */
static void end_now(void) {
    if (session != NULL) {
        fuse_session_unmount(session);
    }
    _exit(0);
}

static void handled_signals(sigset_t* set) {
    sigemptyset(set);
    sigaddset(set, SIGUSR1);
    sigaddset(set, SIGUSR2);
    sigaddset(set, SIGTERM);
    sigaddset(set, SIGINT);
    sigaddset(set, SIGHUP);
}

/* The signals are taken here, never by a request's thread. */
static void* signal_thread(void* unused) {
    (void)unused;
    sigset_t set;
    handled_signals(&set);
    for (;;) {
        int signal_number = 0;
        if (sigwait(&set, &signal_number) != 0) {
            continue;
        }
        if (signal_number != SIGUSR1 && signal_number != SIGUSR2) {
            end_now();
        }
        pthread_mutex_lock(&gate_mutex);
        released = signal_number == SIGUSR1;
        pthread_cond_broadcast(&gate_open);
        pthread_mutex_unlock(&gate_mutex);
    }
    return NULL;
}

/* A test that ends, however it ends, takes the mount with it. Its process cannot end while one
 * of its threads waits here, and its parent stays the same until then; so the process's first
 * thread having ended counts as its end too. */
static int parent_ended(void) {
    if (getppid() != parent) {
        return 1;
    }
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)parent);
    FILE* stat_file = fopen(path, "r");
    if (stat_file == NULL) {
        return 1;
    }
    char line[512];
    int ended = 0;
    if (fgets(line, sizeof line, stat_file) != NULL) {
        const char* state = strrchr(line, ')');
        ended = state == NULL || state[1] == '\0' || state[2] == 'Z' || state[2] == 'X';
    }
    fclose(stat_file);
    return ended;
}

static void* parent_watch_thread(void* unused) {
    (void)unused;
    for (;;) {
        if (parent_ended()) {
            end_now();
        }
        usleep(100 * 1000);
    }
    return NULL;
}

static int backing_path(const char* path, char* out) {
    if (snprintf(out, PATH_MAX, "%s%s", backing, path) >= PATH_MAX) {
        return -ENAMETOOLONG;
    }
    return 0;
}

#define WAIT_AND_MAP(op, path, real)                                                               \
    char real[PATH_MAX];                                                                           \
    wait_if_blocked(op, path);                                                                     \
    do {                                                                                           \
        int mapped = backing_path(path, real);                                                     \
        if (mapped != 0) {                                                                         \
            return mapped;                                                                         \
        }                                                                                          \
    } while (0)

static int result(int value) {
    return value < 0 ? -errno : value;
}

static void* fs_init(struct fuse_conn_info* conn, struct fuse_config* config) {
    /* Without it the kernel looks up one name at a time in a folder, and a blocked name holds
     * the looks at the names beside it that are not in the kernel's cache. */
    if (conn->capable & FUSE_CAP_PARALLEL_DIROPS) {
        conn->want |= FUSE_CAP_PARALLEL_DIROPS;
    }
    /* Every lookup reaches this program: nothing is answered from the kernel's caches. */
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->use_ino = 0;
    return NULL;
}

static int fs_getattr(const char* path, struct stat* info, struct fuse_file_info* file) {
    (void)file;
    WAIT_AND_MAP("getattr", path, real);
    return result(lstat(real, info));
}

static int fs_access(const char* path, int mask) {
    WAIT_AND_MAP("access", path, real);
    return result(access(real, mask));
}

static int fs_readlink(const char* path, char* buffer, size_t size) {
    WAIT_AND_MAP("readlink", path, real);
    ssize_t length = readlink(real, buffer, size - 1);
    if (length < 0) {
        return -errno;
    }
    buffer[length] = '\0';
    return 0;
}

static int fs_opendir(const char* path, struct fuse_file_info* file) {
    WAIT_AND_MAP("opendir", path, real);
    DIR* folder = opendir(real);
    if (folder == NULL) {
        return -errno;
    }
    file->fh = (uint64_t)(uintptr_t)folder;
    return 0;
}

static int fs_readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                      struct fuse_file_info* file, enum fuse_readdir_flags flags) {
    (void)offset;
    (void)flags;
    wait_if_blocked("readdir", path);
    DIR* folder = (DIR*)(uintptr_t)file->fh;
    rewinddir(folder);
    struct dirent* entry;
    while ((entry = readdir(folder)) != NULL) {
        struct stat info;
        memset(&info, 0, sizeof info);
        info.st_ino = entry->d_ino;
        info.st_mode = (mode_t)DTTOIF(entry->d_type);
        if (fill(buffer, entry->d_name, &info, 0, 0) != 0) {
            break;
        }
    }
    return 0;
}

static int fs_releasedir(const char* path, struct fuse_file_info* file) {
    (void)path;
    closedir((DIR*)(uintptr_t)file->fh);
    return 0;
}

static int fs_mknod(const char* path, mode_t mode, dev_t device) {
    WAIT_AND_MAP("mknod", path, real);
    return result(mknod(real, mode, device));
}

static int fs_mkdir(const char* path, mode_t mode) {
    WAIT_AND_MAP("mkdir", path, real);
    return result(mkdir(real, mode));
}

static int fs_unlink(const char* path) {
    WAIT_AND_MAP("unlink", path, real);
    return result(unlink(real));
}

static int fs_rmdir(const char* path) {
    WAIT_AND_MAP("rmdir", path, real);
    return result(rmdir(real));
}

static int fs_symlink(const char* target, const char* path) {
    WAIT_AND_MAP("symlink", path, real);
    return result(symlink(target, real));
}

static int fs_rename(const char* from, const char* to, unsigned int flags) {
    if (flags != 0) {
        return -EINVAL;
    }
    wait_if_blocked("rename", to);
    WAIT_AND_MAP("rename", from, real_from);
    char real_to[PATH_MAX];
    int mapped = backing_path(to, real_to);
    if (mapped != 0) {
        return mapped;
    }
    return result(rename(real_from, real_to));
}

static int fs_chmod(const char* path, mode_t mode, struct fuse_file_info* file) {
    (void)file;
    WAIT_AND_MAP("chmod", path, real);
    return result(chmod(real, mode));
}

static int fs_truncate(const char* path, off_t size, struct fuse_file_info* file) {
    if (file != NULL) {
        wait_if_blocked("truncate", path);
        return result(ftruncate((int)file->fh, size));
    }
    WAIT_AND_MAP("truncate", path, real);
    return result(truncate(real, size));
}

static int fs_utimens(const char* path, const struct timespec times[2],
                      struct fuse_file_info* file) {
    (void)file;
    WAIT_AND_MAP("utimens", path, real);
    return result(utimensat(AT_FDCWD, real, times, AT_SYMLINK_NOFOLLOW));
}

static int fs_open(const char* path, struct fuse_file_info* file) {
    WAIT_AND_MAP("open", path, real);
    int descriptor = open(real, file->flags);
    if (descriptor < 0) {
        return -errno;
    }
    file->fh = (uint64_t)descriptor;
    return 0;
}

static int fs_create(const char* path, mode_t mode, struct fuse_file_info* file) {
    WAIT_AND_MAP("create", path, real);
    int descriptor = open(real, file->flags, mode);
    if (descriptor < 0) {
        return -errno;
    }
    file->fh = (uint64_t)descriptor;
    return 0;
}

static int fs_read(const char* path, char* buffer, size_t size, off_t offset,
                   struct fuse_file_info* file) {
    wait_if_blocked("read", path);
    return result((int)pread((int)file->fh, buffer, size, offset));
}

static int fs_write(const char* path, const char* buffer, size_t size, off_t offset,
                    struct fuse_file_info* file) {
    wait_if_blocked("write", path);
    return result((int)pwrite((int)file->fh, buffer, size, offset));
}

static int fs_statfs(const char* path, struct statvfs* info) {
    WAIT_AND_MAP("statfs", path, real);
    return result(statvfs(real, info));
}

static int fs_flush(const char* path, struct fuse_file_info* file) {
    (void)path;
    (void)file;
    return 0;
}

static int fs_release(const char* path, struct fuse_file_info* file) {
    (void)path;
    close((int)file->fh);
    return 0;
}

static int fs_fsync(const char* path, int data_only, struct fuse_file_info* file) {
    wait_if_blocked("fsync", path);
    return result(data_only ? fdatasync((int)file->fh) : fsync((int)file->fh));
}

static const struct fuse_operations operations = {
    .init = fs_init,
    .getattr = fs_getattr,
    .access = fs_access,
    .readlink = fs_readlink,
    .opendir = fs_opendir,
    .readdir = fs_readdir,
    .releasedir = fs_releasedir,
    .mknod = fs_mknod,
    .mkdir = fs_mkdir,
    .unlink = fs_unlink,
    .rmdir = fs_rmdir,
    .symlink = fs_symlink,
    .rename = fs_rename,
    .chmod = fs_chmod,
    .truncate = fs_truncate,
    .utimens = fs_utimens,
    .open = fs_open,
    .create = fs_create,
    .read = fs_read,
    .write = fs_write,
    .statfs = fs_statfs,
    .flush = fs_flush,
    .release = fs_release,
    .fsync = fs_fsync,
};

static void usage(const char* program) {
    fprintf(stderr, "usage: %s [--block NAME]... [--log FILE] [--allow-other] BACKING MOUNTPOINT\n",
            program);
}

int main(int argc, char** argv) {
    const char* log_path = NULL;
    int allow_other = 0;
    const char* positional[2];
    int positional_count = 0;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--block") == 0 && i + 1 < argc && blocked_count < MAX_BLOCKED_NAMES) {
            blocked_names[blocked_count++] = argv[++i];
        } else if (strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
            log_path = argv[++i];
        } else if (strcmp(argv[i], "--allow-other") == 0) {
            allow_other = 1;
        } else if (argv[i][0] != '-' && positional_count < 2) {
            positional[positional_count++] = argv[i];
        } else {
            usage(argv[0]);
            return 2;
        }
    }
    if (positional_count != 2 || realpath(positional[0], backing) == NULL) {
        usage(argv[0]);
        return 2;
    }
    if (log_path != NULL && (log_file = fopen(log_path, "a")) == NULL) {
        perror(log_path);
        return 2;
    }

    parent = getppid();
    /* Taken before any thread starts, so that every thread inherits the mask. */
    sigset_t set;
    handled_signals(&set);
    pthread_sigmask(SIG_BLOCK, &set, NULL);

    char options[256];
    snprintf(options, sizeof options,
             "fsname=velmora_blocking_fs,subtype=blocking,"
             "default_permissions%s",
             allow_other ? ",allow_other" : "");
    char* fuse_argv[] = {argv[0], "-o", options, NULL};
    struct fuse_args args = FUSE_ARGS_INIT(3, fuse_argv);
    struct fuse* fs = fuse_new(&args, &operations, sizeof operations, NULL);
    if (fs == NULL) {
        return 1;
    }
    if (fuse_mount(fs, positional[1]) != 0) {
        fuse_destroy(fs);
        return 1;
    }
    session = fuse_get_session(fs);
    pthread_t signals;
    pthread_t watch;
    pthread_create(&signals, NULL, signal_thread, NULL);
    pthread_create(&watch, NULL, parent_watch_thread, NULL);
    /* A thread for every request waiting at once: the blocked ones hold only themselves. */
    struct fuse_loop_config* loop = fuse_loop_cfg_create();
    fuse_loop_cfg_set_max_threads(loop, 100000);
    fuse_loop_cfg_set_idle_threads(loop, 10);
    int status = fuse_loop_mt(fs, loop);
    fuse_loop_cfg_destroy(loop);
    /* Unmounted from outside. */
    fuse_unmount(fs);
    _exit(status == 0 ? 0 : 1);
}
