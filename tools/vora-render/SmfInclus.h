#pragma once

// libsmf's header includes glib's inside its extern "C" block, where glib's
// C++ templates do not compile; glib included first (its include guards
// then skip the inner inclusion) avoids that.
#include <glib.h>
#include <smf.h>
