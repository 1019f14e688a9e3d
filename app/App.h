#pragma once

#include "Version.h"

#include <QApplication>

// The application object, with the project's version and stage (Version.h).
class App : public QApplication
{
    Q_OBJECT

public:
    App(int &argc, char **argv);

    static constexpr int MajorVersion = LumvaneVersion::Major;
    static constexpr int MinorVersion = LumvaneVersion::Minor;
    static constexpr int BugVersion = LumvaneVersion::Patch;
    static constexpr int StageCode = LumvaneVersion::StageCode;
    static constexpr int NonReleaseVersion = 0;
};
