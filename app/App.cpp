/*
 * Sets the application's name, organisation and domain, and builds its version string, e.g. 1.2.3,
 * from the version constants.
 */
#include "App.h"

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Lumvane"));
    setOrganizationName(QStringLiteral("Korrund"));
    setOrganizationDomain(QStringLiteral("korrund.com"));
    setApplicationVersion(QStringLiteral("%1.%2.%3").arg(MajorVersion).arg(MinorVersion).arg(BugVersion));
}
