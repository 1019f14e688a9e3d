/*
 * Keeps the process-wide current targets for the unit's TCP endpoint and the lens database server,
 * each a function-local static set from its declared value on first use. Readers get copies, so
 * pointTestsAt affects only sockets or downloads built after it. lensDatabaseUrl assembles the
 * HTTPS address from the current server.
 */
#include "Endpoint.h"

namespace {
Endpoint &currentEndpoint()
{
    static Endpoint endpoint = UnitEndpoint::declared();
    return endpoint;
}

struct WebTarget {
    MakerWebServer::Server server = MakerWebServer::declared();
    std::chrono::milliseconds timeout = MakerWebServer::DeclaredTimeout;
};
WebTarget &currentWebTarget()
{
    static WebTarget target;
    return target;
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

namespace MakerWebServer {

Server declared()
{
    return {QString::fromLatin1(Host), -1};
}

Server current()
{
    return currentWebTarget().server;
}

std::chrono::milliseconds timeout()
{
    return currentWebTarget().timeout;
}

void pointTestsAt(const Server &server, std::chrono::milliseconds timeout)
{
    currentWebTarget() = {server, timeout};
}

QUrl lensDatabaseUrl()
{
    const Server server = current();
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(server.host);
    // A port of -1 leaves the URL without a port, so the HTTPS default applies.
    url.setPort(server.port);
    url.setPath(QString::fromLatin1(LensDatabasePath));
    return url;
}

} // namespace MakerWebServer
