#pragma once

#include <QString>
#include <QtGlobal>

// The unit's TCP endpoint. The declared value is fixed; every window that
// talks to the unit reads the current value when it builds its socket.
struct Endpoint {
    QString address;
    quint16 port = 0;

    friend bool operator==(const Endpoint &, const Endpoint &) = default;
};

namespace UnitEndpoint {

// The unit's own address on its Wi-Fi network.
Endpoint declared();

// What sockets built from now on connect to. The shipped program never
// changes it; tests point it at their fake unit before building a window.
Endpoint current();
void pointTestsAt(const Endpoint &endpoint);

} // namespace UnitEndpoint
