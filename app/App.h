#pragma once

#include <QApplication>

// The application object: version 1.0.0, development stage.
class App : public QApplication
{
    Q_OBJECT

public:
    App(int &argc, char **argv);

    static constexpr int MajorVersion = 1;
    static constexpr int MinorVersion = 0;
    static constexpr int BugVersion = 0;
    static constexpr int StageCode = 0; // development
    static constexpr int NonReleaseVersion = 0;
};
