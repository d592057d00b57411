// Box2D times the parts of every step for a profile the engine never reads, and those clock reads
// cost more than a tenth of a crowded step. The library calls its timer through its exported
// symbols, and an executable's own definitions come first in the dynamic link, so these take the
// place of the library's: its timer reads nothing. (A test checks that a step leaves the profile
// at zero, in case a build of the library ever binds the calls inside itself.)
#include <box2d/b2_timer.h>

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0.0f;
}
