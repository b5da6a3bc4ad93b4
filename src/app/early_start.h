#pragma once

#include <thread>

namespace norel::app {

// Work that the first paint would otherwise wait for, each on a thread of
// its own while Qt starts and the window is built: reading the system's font
// configuration (begun before the application object exists) and connecting
// to the session's message bus, which the accessibility bridge asks for when
// the first widget is named (begun once it exists). Where the system has
// neither (macOS, Windows), nothing is started. The threads are joined when
// the object goes.
class EarlyStart {
  public:
    EarlyStart();
    ~EarlyStart();
    EarlyStart(const EarlyStart&) = delete;
    EarlyStart& operator=(const EarlyStart&) = delete;

    // Called once the application object exists.
    void applicationMade();

  private:
    std::thread m_fonts;
    std::thread m_bus;
};

} // namespace norel::app
