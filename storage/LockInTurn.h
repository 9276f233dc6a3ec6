// The exclusive lock taken in turn, for a file that several processes write
// in short bursts (the settings file): a waiter sleeps in the kernel until
// the lock is let go, never polling, and a holder that wants it again right
// after letting it go comes after whoever was already waiting.
//
// It is the lock of storage/FileLock.h (byte 0 of "<file>.lck", held for
// writing) with a turn before it: each taker first holds byte 1 of the lock
// file (the turn), then waits for byte 0 and lets the turn go. A waiter
// holding the turn is the next to have the lock, and whoever comes later
// waits for the turn.
//
// A wait is one blocking lock call that a timer's signal breaks off about
// once a second, so that the caller can show the wait and give up in time.
// The signal reaches the waiting thread only inside that call: everything
// else the wait does (the caller's tick writing its notice, a window kept
// drawn) runs with it blocked, so that no other call of the thread is ever
// broken off by it.
#pragma once

#include "storage/FileLock.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace kaldu::storage {

// `limitMs` 0: only when the lock is free now and nobody waits for it, else
// kaldu::Error 3045 as FileLock refuses a held lock. Otherwise waits up to
// `limitMs` milliseconds (on the system's steady clock: the wait is the
// kernel's), calling `tick(elapsedMs)` when the wait begins and about once
// a second while it lasts (it may throw to end the wait); then 3045. A call
// made from a tick of a wait of the same thread is only tried: it would
// wait for the turn its own outer call holds. A lock file that cannot be
// made or opened for writing is refused as FileLock refuses it; a wait that
// cannot be timed is kaldu::Error 3051, never a wait without an end.
FileLock lockInTurn(const std::filesystem::path& file, std::int64_t limitMs,
                    const std::function<void(std::int64_t)>& tick = {});

}  // namespace kaldu::storage
