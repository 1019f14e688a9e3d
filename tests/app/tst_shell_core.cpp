/*
 * Checks the parts of the application that need no window: the centring arithmetic, the single kit
 * document type, the starting values of the globals, and the declared unit and download-server
 * endpoints. The download server is pointed elsewhere only briefly and then restored. Runs without
 * a GUI application.
 */
#include "AppGlobal.h"
#include "Centring.h"
#include "DocumentType.h"
#include "Endpoint.h"

#include <QScopeGuard>
#include <QTest>

class TestShellCore : public QObject
{
    Q_OBJECT

private slots:
    void centring_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("topLeft");
        // The top-left is half the spare space on each axis: (900−720)/2 = 90, and (700−473)/2 =
        // 113.5, which becomes 113.
        QTest::newRow("home window") << QSize(900, 700) << QSize(720, 473) << QPoint(90, 113);
        QTest::newRow("odd available height") << QSize(900, 701) << QSize(720, 473) << QPoint(90, 114);
        // Spare space can be negative and then halves toward zero: (400−473)/2 = −36.5 gives −36,
        // and (700−866)/2 = −83.
        QTest::newRow("taller than the area truncates toward zero")
            << QSize(900, 400) << QSize(720, 473) << QPoint(90, -36);
        QTest::newRow("wider than the area") << QSize(700, 700) << QSize(866, 502) << QPoint(-83, 99);
        QTest::newRow("exact fit") << QSize(866, 502) << QSize(866, 502) << QPoint(0, 0);
    }
    void centring()
    {
        QFETCH(QSize, available);
        QFETCH(QSize, window);
        QFETCH(QPoint, topLeft);
        QCOMPARE(centredTopLeft(available, window), topLeft);
    }

    void kitFileDocumentType()
    {
        const FileType &t = LensDatabaseFile::TelvarisLensDatabase();
        QCOMPARE(t.name, QStringLiteral("Korrund Telvaris Lens Database File"));
        QCOMPARE(t.extensions, QStringLiteral(".qvd"));
        QCOMPARE(t.macType, QStringLiteral(".qvd"));
        QVERIFY(t.macCreator.isEmpty());
        QVERIFY(t.mimeType.isEmpty());
        QVERIFY(!t.imported);
        QVERIFY(t.conformsTo.isEmpty());
        QCOMPARE(t.identifier, QStringLiteral("com.korrund.lumvane-Korrund-Telvaris-Lens-Database-File"));
        // The dialog filter is the type's name followed by its extension as a glob in parentheses.
        QCOMPARE(t.dialogFilter(), QStringLiteral("Korrund Telvaris Lens Database File (*.qvd)"));
        QCOMPARE(LensDatabaseFile::AllFileTypes().size(), 1);
        // The address comparison shows the accessor hands back the very entry held in the list,
        // not a copy.
        QCOMPARE(&LensDatabaseFile::AllFileTypes().first(), &t);
    }

    void globalsStartEmpty()
    {
        QCOMPARE(AppGlobal::CONNECTED, false);
        QCOMPARE(AppGlobal::LensID, 0);
        QVERIFY(AppGlobal::LensRecords.isEmpty());
        QCOMPARE(AppGlobal::DIAGENABLED, false);
    }

    void shippedEndpointIsTheUnit()
    {
        // Nothing in this process has pointed the endpoint elsewhere.
        QCOMPARE(UnitEndpoint::current(), UnitEndpoint::declared());
        // current equals declared only because nothing in this process has redirected the
        // endpoint.
        QCOMPARE(UnitEndpoint::declared().address, QStringLiteral("192.168.4.1"));
        QCOMPARE(UnitEndpoint::declared().port, quint16(9999));
    }

    void shippedDownloadGoesToTheMakersServer()
    {
        QCOMPARE(MakerWebServer::current(), MakerWebServer::declared());
        QCOMPARE(MakerWebServer::lensDatabaseUrl(), QUrl("https://www.korrund.com/vesk/TelvarisLensDatabase.tsv"));
        QCOMPARE(MakerWebServer::timeout(), std::chrono::milliseconds(60000));

        // The guard puts the declared server back even if a check below fails, so later tests see
        // the shipped target.
        const auto restore = qScopeGuard([] { MakerWebServer::pointTestsAt(MakerWebServer::declared()); });
        MakerWebServer::pointTestsAt({"127.0.0.1", 4443}, std::chrono::milliseconds(250));
        // Redirecting replaces the host and port but keeps the scheme and path, and sets the given
        // timeout.
        QCOMPARE(MakerWebServer::lensDatabaseUrl(), QUrl("https://127.0.0.1:4443/vesk/TelvarisLensDatabase.tsv"));
        QCOMPARE(MakerWebServer::timeout(), std::chrono::milliseconds(250));
    }
};

QTEST_GUILESS_MAIN(TestShellCore)
#include "tst_shell_core.moc"
