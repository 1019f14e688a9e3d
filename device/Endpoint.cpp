#include "Endpoint.h"

namespace {
Endpoint &currentEndpoint()
{
    static Endpoint endpoint = UnitEndpoint::declared();
    return endpoint;
}
} // namespace

namespace UnitEndpoint {

Endpoint declared()
{
    return {QStringLiteral("192.168.4.1"), 9999};
}

Endpoint current()
{
    return currentEndpoint();
}

void pointTestsAt(const Endpoint &endpoint)
{
    currentEndpoint() = endpoint;
}

} // namespace UnitEndpoint
