#include "core/base/RunTimeError.h"
#include "core/catalogue/CatalogueOffers.h"
#include "core/catalogue/ServerSignIn.h"
#include "core/settings/ServerAddress.h"
#include "support/core/MemoryPasswordStore.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace tovin;

using Options = QList<std::pair<QString, QString>>;
Q_DECLARE_METATYPE(tovin::ServerAddress)

namespace {
ServerAddress address(const QString& host, int port, const QString& database, const QString& user,
                      const Options& options = {}) {
    return ServerAddress{host, port, database, user, options};
}
} // namespace

// The shared catalogue's address: the dialog's fields as a libpq URI and back, what the program
// offers for a catalogue on a server, and where the password goes when signing in.
class ServerAddressTest : public QObject {
    Q_OBJECT

    QByteArray m_passwordBefore;
    bool m_passwordWasSet = false;

private slots:
    void initTestCase() {
        m_passwordWasSet = qEnvironmentVariableIsSet("PGPASSWORD");
        m_passwordBefore = qgetenv("PGPASSWORD");
    }
    void cleanup() {
        if (m_passwordWasSet)
            qputenv("PGPASSWORD", m_passwordBefore);
        else
            qunsetenv("PGPASSWORD");
    }

    void fieldsMakeTheUri_data() {
        QTest::addColumn<ServerAddress>("fields");
        QTest::addColumn<QString>("uri");
        QTest::newRow("local socket, default port")
            << address(QString(), 5432, u"shop"_s, u"postgres"_s)
            << u"postgresql://postgres@/shop"_s;
        QTest::newRow("socket folder and port")
            << address(u"/run/shop db"_s, 5433, u"shop"_s, u"postgres"_s)
            << u"postgresql://postgres@/shop?host=%2Frun%2Fshop%20db&port=5433"_s;
        QTest::newRow("host and port") << address(u"db.example.org"_s, 6543, u"shop"_s, u"anna"_s)
                                       << u"postgresql://anna@db.example.org:6543/shop"_s;
        QTest::newRow("no user") << address(u"10.0.0.5"_s, 5432, u"shop"_s, QString())
                                 << u"postgresql://10.0.0.5/shop"_s;
        QTest::newRow("IPv6 number") << address(u"::1"_s, 5440, u"shop"_s, u"anna"_s)
                                     << u"postgresql://anna@[::1]:5440/shop"_s;
        // Characters that would split the address anywhere else are encoded.
        QTest::newRow("separators in the parts")
            << address(u"db.example.org"_s, 5432, u"shop/2026 #1?"_s, u"anna@shop:x"_s)
            << u"postgresql://anna%40shop%3Ax@db.example.org/shop%2F2026%20%231%3F"_s;
        QTest::newRow("letters beyond ASCII") << address(QString(), 5432, u"Bücher"_s, u"zoë"_s)
                                              << u"postgresql://zo%C3%AB@/B%C3%BCcher"_s;
        QTest::newRow("further parameters kept")
            << address(u"db.example.org"_s, 5432, u"shop"_s, u"anna"_s,
                       {{u"sslmode"_s, u"require"_s}, {u"application_name"_s, u"till 2"_s}})
            << u"postgresql://anna@db.example.org/shop?sslmode=require&application_name=till%202"_s;
    }
    void fieldsMakeTheUri() {
        QFETCH(ServerAddress, fields);
        QFETCH(QString, uri);
        QCOMPARE(fields.uri(), uri);
        // The dialog opened on a kept address shows the fields it was made from.
        QString password = u"left over"_s;
        const std::optional<ServerAddress> back = ServerAddress::parse(uri, &password);
        QVERIFY(back);
        QCOMPARE(back->uri(), uri);
        QVERIFY(*back == fields);
        QCOMPARE(password, QString());
    }

    void addressesAsWritten_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("isAddress");
        QTest::addColumn<ServerAddress>("fields");
        QTest::addColumn<QString>("password");
        QTest::newRow("short scheme, password in the user part")
            << u"postgres://anna:s%40cret%3A1@db.example.org:6543/shop"_s << true
            << address(u"db.example.org"_s, 6543, u"shop"_s, u"anna"_s) << u"s@cret:1"_s;
        QTest::newRow("everything in parameters")
            << u"postgresql://?host=%2Ftmp%2Fpg&port=5499&dbname=shop&user=anna&password=pw"_s
            << true << address(u"/tmp/pg"_s, 5499, u"shop"_s, u"anna"_s) << u"pw"_s;
        QTest::newRow("socket folder not encoded")
            << u"postgresql://postgres@/tovin?host=/run/x"_s << true
            << address(u"/run/x"_s, 5432, u"tovin"_s, u"postgres"_s) << QString();
        QTest::newRow("nothing but the scheme")
            << u"POSTGRESQL://"_s << true << address(QString(), 5432, QString(), QString())
            << QString();
        QTest::newRow("a file") << u"/home/shop/tovin2003-a.mde"_s << false << ServerAddress()
                                << QString();
        QTest::newRow("port that is no number")
            << u"postgresql://db.example.org:five/shop"_s << false << ServerAddress() << QString();
        QTest::newRow("port out of range")
            << u"postgresql://shop?host=/tmp&port=70000"_s << false << ServerAddress() << QString();
    }
    void addressesAsWritten() {
        QFETCH(QString, written);
        QFETCH(bool, isAddress);
        QFETCH(ServerAddress, fields);
        QFETCH(QString, password);
        QString found;
        const std::optional<ServerAddress> parsed = ServerAddress::parse(written, &found);
        QCOMPARE(bool(parsed), isAddress);
        if (!parsed)
            return;
        QCOMPARE(parsed->uri(), fields.uri());
        QCOMPARE(found, password);
        // The password is kept under the address without it, in its one spelling.
        QCOMPARE(ServerSignIn::keyFor(written), fields.uri());
    }

    void offersFollowTheLocation_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("backups");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("copyFolder");
        QTest::newRow("file") << u"/home/shop/tovin2003-a.mde"_s << true
                              << u"/home/shop/tovin2003-a.mde"_s << u"/home/shop"_s;
        QTest::newRow("server on a socket")
            << u"postgresql://postgres@/shop?host=%2Frun%2Fpg"_s << false
            << u"shop on /run/pg (postgresql://postgres@/shop?host=%2Frun%2Fpg)"_s << u"/data/"_s;
        // A password written into the address never shows.
        QTest::newRow("server with a password in the address")
            << u"postgresql://anna:secret@db.example.org/shop"_s << false
            << u"shop on db.example.org (postgresql://anna@db.example.org/shop)"_s << u"/data/"_s;
    }
    void offersFollowTheLocation() {
        QFETCH(QString, location);
        QFETCH(bool, backups);
        QFETCH(QString, title);
        QFETCH(QString, copyFolder);
        const std::optional<QString> refusal = CatalogueOffers::backupRefusal(location);
        QCOMPARE(!refusal, backups);
        if (refusal) {
            QVERIFY2(refusal->contains(u"the server's own backups"_s), qPrintable(*refusal));
            QVERIFY(!refusal->contains(u"secret"_s));
        }
        QCOMPARE(CatalogueOffers::windowTitle(location), title);
        QCOMPARE(CatalogueOffers::copyFolder(location, u"/data/"_s), copyFolder);
    }

    // Only a password that opened the catalogue is used and kept; the key is the address
    // without password however the address was written.
    void signingIn_data() {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("password");
        QTest::addColumn<std::optional<bool>>("remember");
        QTest::addColumn<bool>("keyringReachable");
        QTest::addColumn<QString>("keptAfter"); // "-" when none
        QTest::addColumn<QString>("message");   // a part of it; "" for none
        const std::optional<bool> yes = true;
        const std::optional<bool> no = false;
        const std::optional<bool> asItIs;
        QTest::newRow("opens, remembered")
            << true << u"n3w"_s << yes << true << u"n3w"_s << QString();
        QTest::newRow("opens, not remembered")
            << true << u"n3w"_s << no << true << u"-"_s << QString();
        QTest::newRow("opens, store left as it is")
            << true << u"n3w"_s << asItIs << true << u"old"_s << QString();
        QTest::newRow("opens without password")
            << true << QString() << yes << true << u"-"_s << QString();
        QTest::newRow("refused") << false << u"wrong"_s << yes << true << u"old"_s
                                 << u"password authentication failed"_s;
        QTest::newRow("opens, no keyring")
            << true << u"n3w"_s << yes << false << u"old"_s
            << u"The password could not be kept in the keyring: No keyring is available"_s;
    }
    void signingIn() {
        QFETCH(bool, opens);
        QFETCH(QString, password);
        QFETCH(std::optional<bool>, remember);
        QFETCH(bool, keyringReachable);
        QFETCH(QString, keptAfter);
        QFETCH(QString, message);
        const QString key = u"postgresql://anna@db.example.org/shop"_s;
        test::MemoryPasswordStore store;
        store.kept.insert(key, u"old"_s);
        store.reachable = keyringReachable;
        qputenv("PGPASSWORD", "before");
        QString seenPassword;
        QString seenLocation;
        ServerSignIn signIn(store, [&](const QString& location) {
            seenLocation = location;
            seenPassword = qEnvironmentVariable("PGPASSWORD");
            if (!opens)
                throw RunTimeError(3049, u"password authentication failed for user \"anna\""_s);
        });
        const QString written = u"postgres://anna@db.example.org:5432/shop"_s;
        const ServerSignIn::Outcome outcome = signIn.signIn(written, password, remember);
        QCOMPARE(outcome.opened, opens);
        QCOMPARE(seenLocation, written);
        QCOMPARE(seenPassword, password.isEmpty() ? u"before"_s : password);
        if (message.isEmpty())
            QCOMPARE(outcome.message, QString());
        else
            QVERIFY2(outcome.message.contains(message), qPrintable(outcome.message));
        // A refused password is not left for the screens' connections.
        QCOMPARE(qEnvironmentVariable("PGPASSWORD"),
                 opens && !password.isEmpty() ? password : u"before"_s);
        QCOMPARE(store.kept.value(key, u"-"_s), keptAfter);
        store.reachable = true;
        QCOMPARE(signIn.keptPassword(written).value_or(u"-"_s), keptAfter);
    }
};

QTEST_GUILESS_MAIN(ServerAddressTest)
#include "tst_serveraddress.moc"
