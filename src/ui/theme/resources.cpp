#include "ui/theme/resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initNorelResources() {
    Q_INIT_RESOURCE(norel);
}

namespace norel::ui {

void initResources() {
    static const bool done = (initNorelResources(), true);
    (void)done;
}

} // namespace norel::ui
