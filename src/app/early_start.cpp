#include "app/early_start.h"

#if defined(__linux__)
#include <dlfcn.h>
#endif
#ifdef NOREL_EARLY_SESSION_BUS
#include <QDBusConnection>
#endif

namespace norel::app {

EarlyStart::EarlyStart() {
#if defined(__linux__)
    // Only if Qt's libraries have already loaded it: nothing new is loaded.
    void* library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return;
    using Init = int (*)();
    const auto init = reinterpret_cast<Init>(dlsym(library, "FcInit"));
    if (!init) {
        dlclose(library);
        return;
    }
    // Loading the configuration twice at once (here and in Qt) is safe: the
    // library keeps one and drops the other.
    m_fonts = std::thread([library, init] {
        init();
        dlclose(library);
    });
#endif
}

void EarlyStart::applicationMade() {
#ifdef NOREL_EARLY_SESSION_BUS
    // Qt keeps the one connection, made or failed, for every later asker.
    if (!m_bus.joinable())
        m_bus = std::thread([] { (void)QDBusConnection::sessionBus(); });
#endif
}

EarlyStart::~EarlyStart() {
    if (m_fonts.joinable())
        m_fonts.join();
    if (m_bus.joinable())
        m_bus.join();
}

} // namespace norel::app
