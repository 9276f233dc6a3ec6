// Replaceable services: the one form of every service that the program
// chooses at start-up and the tests replace: the clock, the message box, the
// ui services (busy pointer, pending messages), the application shell, the
// process runner, the regional settings, the socket link, the printer and
// the transfer program.
//
// The form:
// - The service is an abstract class (`Clock`, `MessageBoxService`, ...) in
//   the library of its layer. Its real implementations live beside it; its
//   test doubles live in tests/support/, never in a product library.
// - `service<T>()` is the process-wide current instance. Until one is
//   installed it is `defaultService<T>()`, which the service's header
//   declares and its .cpp defines, so that calling a service never needs a
//   set-up step first:
//       // Printer.h
//       class Printer { public: virtual ~Printer() = default; ... };
//       template <> Printer& defaultService<Printer>();
//       // Printer.cpp
//       template <> Printer& defaultService<Printer>() { static PdfPrinter p; return p; }
// - `installService<T>(p)` makes `p` current (not owned: it must outlive its
//   use) and returns the previous one; nullptr goes back to the default.
//   `ScopedService<T>` does it for a scope (a test, a command, the windowed
//   program's life) and puts the previous one back at its end.
// - A service may give the two a short name of its own, as one-line aliases
//   next to the interface and nothing more: `Shell()` is
//   `service<ShellServices>()`, `ScopedShell` is `ScopedService<ShellServices>`.
//
// Threads: services are called on the main thread, the one that installs
// them, and installed only while no other thread is running work that could
// call them (start-up, a test's set-up). Work handed to another thread takes
// what it needs from a service (the time, a setting) before it starts. The
// current instance is held in an atomic pointer, so a read on another thread
// is still defined behaviour, never a torn pointer.
#pragma once

#include <atomic>

namespace kaldu::platform {

// The instance in force until another is installed; specialised by each
// service (see above).
template <class Service> Service& defaultService();

namespace detail {
template <class Service> std::atomic<Service*>& installedService() {
    static std::atomic<Service*> installed{nullptr};
    return installed;
}
}  // namespace detail

template <class Service> Service& service() {
    Service* installed = detail::installedService<Service>().load(std::memory_order_acquire);
    return installed ? *installed : defaultService<Service>();
}

template <class Service> Service* installService(Service* instance) {
    return detail::installedService<Service>().exchange(instance, std::memory_order_acq_rel);
}

template <class Service> class ScopedService {
public:
    explicit ScopedService(Service& instance) : previous_(installService<Service>(&instance)) {}
    ~ScopedService() { installService<Service>(previous_); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    Service* previous_;
};

}  // namespace kaldu::platform
