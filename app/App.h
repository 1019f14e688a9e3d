#pragma once

#include "Version.h"

#include <QApplication>

// The application object: the project's version (Version.h), development stage.
class App : public QApplication
{
    Q_OBJECT

public:
    App(int &argc, char **argv);

    static constexpr int MajorVersion = LumvaneVersion::Major;
    static constexpr int MinorVersion = LumvaneVersion::Minor;
    static constexpr int BugVersion = LumvaneVersion::Patch;
    static constexpr int StageCode = 0; // development
    static constexpr int NonReleaseVersion = 0;
};
