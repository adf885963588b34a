#include "dispatch.h"

#include <vector>

#include "handlers.h"
#include "shared_operations.h"

namespace {
using Handler = void (*)(App&);

// An id may match a range or a set of ids that step by two (the support-point pairs).
struct Route {
    ControlId first;
    ControlId last;
    int step;
    Handler handler;
};

// Tested in this order; the first match runs. Ids that are in no row (tabs, lists
// without a handler, canvases, picture views, the port field) are taken and dropped.
const std::vector<Route> kRoutes = {
};

bool Matches(const Route& r, ControlId id) {
    return id >= r.first && id <= r.last && (id - r.first) % r.step == 0;
}
}  // namespace

void DispatchControlEvent(App& app, ControlId id) {
    for (const Route& r : kRoutes) {
        if (Matches(r, id)) {
            r.handler(app);
            return;
        }
    }
}
