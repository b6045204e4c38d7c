// Where a catalogue lives: a file, or a server address whose password never shows.
#include "core/storage/CatalogueLocation.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace tovin {

class TestCatalogueLocation : public QObject {
    Q_OBJECT

private slots:
    void locations_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("name");
        QTest::newRow("file") << u"/home/shop/shop.mde"_s << false << u"/home/shop/shop.mde"_s
                              << u"shop.mde"_s;
        QTest::newRow("file named like an address")
            << u"postgresql.mde"_s << false << u"postgresql.mde"_s << u"postgresql.mde"_s;
        QTest::newRow("server") << u"postgresql://shop@db.example/stock"_s << true
                                << u"postgresql://shop@db.example/stock"_s
                                << u"stock on db.example"_s;
        QTest::newRow("password in the user part")
            << u"postgresql://shop:s3cret@db.example:5433/stock"_s << true
            << u"postgresql://shop@db.example:5433/stock"_s << u"stock on db.example"_s;
        QTest::newRow("password among the parameters")
            << u"postgres://shop@db.example/stock?password=s3cret&sslmode=require"_s << true
            << u"postgres://shop@db.example/stock?sslmode=require"_s << u"stock on db.example"_s;
        QTest::newRow("socket folder")
            << u"postgresql://postgres@/shop?host=/run/socket-folder"_s << true
            << u"postgresql://postgres@/shop?host=/run/socket-folder"_s
            << u"shop on /run/socket-folder"_s;
        QTest::newRow("capital scheme, spaces around")
            << u"  POSTGRESQL://shop@db/stock "_s << true << u"postgresql://shop@db/stock"_s
            << u"stock on db"_s;
        QTest::newRow("user among the parameters")
            << u"postgresql://db.example/stock?user=shop&password=s3cret"_s << true
            << u"postgresql://db.example/stock?user=shop"_s << u"stock on db.example"_s;
    }
    void locations() {
        QFETCH(QString, location);
        QFETCH(bool, server);
        QFETCH(QString, shown);
        QFETCH(QString, name);
        QCOMPARE(CatalogueLocation::isServer(location), server);
        QCOMPARE(CatalogueLocation::withoutPassword(location), shown);
        QVERIFY(!CatalogueLocation::withoutPassword(location).contains(u"s3cret"_s));
        QCOMPARE(CatalogueLocation::shortName(location), name);
        // A message names neither the user nor the password.
        const QString told = CatalogueLocation::forMessages(location);
        if (server)
            QVERIFY2(!told.contains(u"shop@"_s) && !told.contains(u"postgres@"_s) &&
                         !told.contains(u"user="_s, Qt::CaseInsensitive),
                     qPrintable(told));
        QVERIFY(!told.contains(u"s3cret"_s));
        QVERIFY(told.contains(server ? name.section(u" on "_s, 0, 0) : name));
        // A server address is never a missing file, whatever the disk holds.
        if (server)
            QVERIFY(!CatalogueLocation::isMissingFile(location));
    }
};

} // namespace tovin

QTEST_GUILESS_MAIN(tovin::TestCatalogueLocation)
#include "tst_cataloguelocation.moc"
