// State marks on stderr.
#include "platform/StateMarks.h"

#include "platform/MarkLine.h"

namespace platform::StateMarks {

void mark(const char* name) {
    static const MarkLine line("state-mark", "TARNWICK_STATE_MARKS");
    line.write(name);
}

} // namespace platform::StateMarks
