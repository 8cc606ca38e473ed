#pragma once

// A disk that fills on demand, for SQLite: a file system layer over the
// system's own, installed as the default for every database this process
// opens. While it is full, every write fails as a full disk makes it fail:
// with SQLITE_FULL, or as an I/O error whose system error is ENOSPC (what
// SQLite reports when a journal cannot grow), or as a plain I/O error (EIO).
// Reads go through untouched.

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <sqlite3.h>

namespace failing_disk {

enum class Failure { None, Full, FullIndexToo, IoErrorEio };

inline std::atomic<Failure>& Current() {
    static std::atomic<Failure> failure{Failure::None};
    return failure;
}

namespace detail {

struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the system layer's file, allocated after this one
    const char* name;    // as SQLite opened it, valid until it is closed
};

inline sqlite3_vfs*& Real() {
    static sqlite3_vfs* real = nullptr;
    return real;
}

inline sqlite3_io_methods& Methods();

inline sqlite3_file* RealOf(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

inline int WriteFailure() {
    switch (Current().load()) {
        case Failure::Full:
        case Failure::FullIndexToo:
            errno = ENOSPC;
            return SQLITE_FULL;
        case Failure::IoErrorEio:
            errno = EIO;
            return SQLITE_IOERR_WRITE;
        case Failure::None:
            break;
    }
    return SQLITE_OK;
}

inline int Close(sqlite3_file* f) {
    sqlite3_file* real = RealOf(f);
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    return rc;
}
inline int Read(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
    return RealOf(f)->pMethods->xRead(RealOf(f), out, n, at);
}
inline int Write(sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
    if (const int rc = WriteFailure(); rc != SQLITE_OK) return rc;
    return RealOf(f)->pMethods->xWrite(RealOf(f), in, n, at);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return RealOf(f)->pMethods->xTruncate(RealOf(f), size);
}
inline int Sync(sqlite3_file* f, int flags) {
    return RealOf(f)->pMethods->xSync(RealOf(f), flags);
}
inline int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return RealOf(f)->pMethods->xFileSize(RealOf(f), size);
}
inline int Lock(sqlite3_file* f, int level) {
    return RealOf(f)->pMethods->xLock(RealOf(f), level);
}
inline int Unlock(sqlite3_file* f, int level) {
    return RealOf(f)->pMethods->xUnlock(RealOf(f), level);
}
inline int CheckReservedLock(sqlite3_file* f, int* out) {
    return RealOf(f)->pMethods->xCheckReservedLock(RealOf(f), out);
}
inline int FileControl(sqlite3_file* f, int op, void* arg) {
    return RealOf(f)->pMethods->xFileControl(RealOf(f), op, arg);
}
inline int SectorSize(sqlite3_file* f) {
    return RealOf(f)->pMethods->xSectorSize(RealOf(f));
}
inline int DeviceCharacteristics(sqlite3_file* f) {
    return RealOf(f)->pMethods->xDeviceCharacteristics(RealOf(f));
}
inline int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    // Growing the index takes room a full disk does not have.
    const char* name = reinterpret_cast<File*>(f)->name;
    std::error_code missing;
    if (Current().load() == Failure::FullIndexToo && extend && name &&
        std::filesystem::file_size(std::string(name) + "-shm", missing) <
            static_cast<std::uintmax_t>(region + 1) * static_cast<std::uintmax_t>(size)) {
        errno = ENOSPC;
        return SQLITE_IOERR_SHMOPEN;
    }
    return RealOf(f)->pMethods->xShmMap(RealOf(f), region, size, extend, out);
}
inline int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return RealOf(f)->pMethods->xShmLock(RealOf(f), offset, n, flags);
}
inline void ShmBarrier(sqlite3_file* f) {
    RealOf(f)->pMethods->xShmBarrier(RealOf(f));
}
inline int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return RealOf(f)->pMethods->xShmUnmap(RealOf(f), deleteFlag);
}

inline sqlite3_io_methods& Methods() {
    // Version 2: the shared-memory calls a write-ahead log needs, no more.
    static sqlite3_io_methods methods = {
        2,
        Close,
        Read,
        Write,
        Truncate,
        Sync,
        FileSize,
        Lock,
        Unlock,
        CheckReservedLock,
        FileControl,
        SectorSize,
        DeviceCharacteristics,
        ShmMap,
        ShmLock,
        ShmBarrier,
        ShmUnmap,
        nullptr,
        nullptr,
    };
    return methods;
}

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->name = name;
    std::memset(file->real, 0, static_cast<std::size_t>(Real()->szOsFile));
    const int rc = Real()->xOpen(Real(), name, file->real, flags, outFlags);
    // A file the system layer could not open has no methods, nor has ours.
    file->base.pMethods = file->real->pMethods ? &Methods() : nullptr;
    return rc;
}
inline int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    return Real()->xDelete(Real(), name, syncDir);
}
inline int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return Real()->xAccess(Real(), name, flags, out);
}
inline int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return Real()->xFullPathname(Real(), name, n, out);
}
inline int Randomness(sqlite3_vfs*, int n, char* out) {
    return Real()->xRandomness(Real(), n, out);
}
inline int Sleep(sqlite3_vfs*, int micros) {
    return Real()->xSleep(Real(), micros);
}
inline int CurrentTime(sqlite3_vfs*, double* out) {
    return Real()->xCurrentTime(Real(), out);
}
// The system's error of the failure, as SQLite asks for it after the
// failing call (errno itself may have moved on by then).
inline int GetLastError(sqlite3_vfs*, int n, char* out) {
    switch (Current().load()) {
        case Failure::Full:
        case Failure::FullIndexToo:
            return ENOSPC;
        case Failure::IoErrorEio:
            return EIO;
        case Failure::None:
            break;
    }
    return Real()->xGetLastError(Real(), n, out);
}

}  // namespace detail

// Installs the layer as the default, once; every database opened afterwards
// goes through it, and behaves as before while Current() is None.
inline void Install() {
    static sqlite3_vfs vfs = [] {
        detail::Real() = sqlite3_vfs_find(nullptr);
        sqlite3_vfs v{};
        v.iVersion = 1;
        v.szOsFile = static_cast<int>(sizeof(detail::File)) + detail::Real()->szOsFile;
        v.mxPathname = detail::Real()->mxPathname;
        v.zName = "failing-disk";
        v.xOpen = detail::Open;
        v.xDelete = detail::Delete;
        v.xAccess = detail::Access;
        v.xFullPathname = detail::FullPathname;
        v.xDlOpen = nullptr;
        v.xDlError = nullptr;
        v.xDlSym = nullptr;
        v.xDlClose = nullptr;
        v.xRandomness = detail::Randomness;
        v.xSleep = detail::Sleep;
        v.xCurrentTime = detail::CurrentTime;
        v.xGetLastError = detail::GetLastError;
        return v;
    }();
    sqlite3_vfs_register(&vfs, 1);
}

// The disk full (or failing) for as long as it lives.
class Scope {
  public:
    explicit Scope(Failure failure) { Current() = failure; }
    ~Scope() { Current() = Failure::None; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

}  // namespace failing_disk
