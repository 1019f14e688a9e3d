#pragma once

#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <chrono>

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

// The maker's web server, which serves the master lens database over HTTPS.
namespace MakerWebServer {

// The declared server; a port of -1 is the scheme's own (443).
inline constexpr const char *Host = "www.korrund.com";
inline constexpr const char *LensDatabasePath = "/vesk/TelvarisLensDatabase.tsv";
inline constexpr std::chrono::seconds DeclaredTimeout {60};

struct Server {
    QString host;
    int port = -1;

    friend bool operator==(const Server &, const Server &) = default;
};

Server declared();

// Where the lens database download goes and how long it waits for the
// server; read each time a download starts. The shipped program never
// changes them; tests point them at their own server on loopback.
Server current();
std::chrono::milliseconds timeout();
void pointTestsAt(const Server &server, std::chrono::milliseconds timeout = DeclaredTimeout);

// https://, the current server, then the lens database's path.
QUrl lensDatabaseUrl();

} // namespace MakerWebServer
