#include "core/classlog/standardstreams.h"

namespace nibnib {

void useBinaryStandardStreams()
{
    // POSIX streams have no text mode: nothing to change.
}

} // namespace nibnib
