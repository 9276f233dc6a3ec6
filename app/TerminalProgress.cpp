// Progress on a terminal.
#include "app/TerminalProgress.h"

#include <unistd.h>

namespace kaldu::app {

bool TerminalProgress::terminal() {
    return ::isatty(STDERR_FILENO);
}

}  // namespace kaldu::app
