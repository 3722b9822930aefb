// Syncing with real servers, fake ones gone wrong, from the window and the command line.
#include "Radicale.h"
#include "Xandikos.h"

#include "data/CardStore.h"
#include "data/ContactStore.h"
#include "support/HeldFile.h"
#include "support/KeyringDouble.h"
#include "support/MainWindowFixture.h"
#include "sync/Discovery.h"
#include "sync/Passwords.h"
#include "sync/ServerInput.h"
#include "sync/SyncEngine.h"
#include "sync/SyncSettingsDialog.h"

#include <QInputDialog>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTimer>

#include <sys/stat.h>

using carddav::SyncEngine;
using carddav::SyncSettingsDialog;

namespace {

constexpr int serverWait = 30000;
const QString untrusted = u"The server's certificate is not trusted \\(.+\\), so nothing was "
                          "sent to 127\\.0\\.0\\.1\\."_s;

// A data folder whose Default book is linked to the address book at url.
struct Device {
    ContactFolder folder;
    SyncEngine engine{folder.connectionString()};

    explicit Device(const QUrl& url) {
        SyncStore(folder.connectionString()).link(u"Default"_s, url.toString(), u"anna"_s);
        engine.setPasswordSource([](const SyncAccount&) { return u"s3cret pass"_s; });
        engine.setTimeout(20000);
    }
    carddav::SyncSummary sync() {
        QSignalSpy book(&engine, &SyncEngine::bookFinished), done(&engine, &SyncEngine::finished);
        engine.start();
        done.wait(120000);
        return book.isEmpty() ? carddav::SyncSummary()
                              : qvariant_cast<carddav::SyncSummary>(book.last().first());
    }
    QString failure() { // of a sync; empty when it went well
        const carddav::SyncSummary s = sync();
        return s.ok ? QString() : s.text();
    }
    QStringList contacts() {
        QStringList rows =
            folder.rows(u"select * from tblContactDetails order by LastName, Comments"_s);
        for (QString& row : rows)
            row = row.section(u'|', 1);
        return rows;
    }
    // An edit changes the stored row; without one, the store deletes it.
    void edit(const QString& lastName, const QString& assignment = {}) {
        const QString where = u" where LastName = '"_s + lastName + u'\'';
        if (!assignment.isEmpty())
            return folder.execute(u"update tblContactDetails set "_s + assignment + where);
        const QString id = folder.rows(u"select rowid from tblContactDetails"_s + where).value(0);
        ContactStore(folder.connectionString()).remove(id.toLongLong());
    }
};

QByteArray cardOf(const QByteArray& first, const QByteArray& last = {},
                  const QByteArray& more = {}) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + first + "\r\nFN:" + first + ' ' + last +
           "\r\nN:" + last + ';' + first + ";;;\r\n" + more + "END:VCARD\r\n";
}

// One card in a multistatus answer; with its text when one is given.
QByteArray cardResponse(const QByteArray& href, const QByteArray& etag,
                        const QByteArray& card = {}) {
    return "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop><d:getetag>" + etag +
           "</d:getetag>" +
           (card.isEmpty() ? QByteArray() : "<c:address-data>" + card + "</c:address-data>") +
           "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
}

// A sync of one book as a fake server answers it.
struct Answers {
    QByteArrayList listed, served; // by the listing, by the multiget
    QString local;                 // a new contact here
    QByteArray put, get;           // the upload's status; the card's after a refused one
    QByteArray gone;               // a second sync's multiget answer
    QStringList stored;            // name: conflict copy or not
    QString token = u"t2"_s;       // kept after the sync
};

void syncNow(MainWindowFixture& f) {
    auto* engine = f.window().findChild<SyncEngine*>();
    QTRY_VERIFY_WITH_TIMEOUT(!engine->isRunning(), serverWait);
    QSignalSpy finished(engine, &SyncEngine::finished);
    f.trigger("mnuSyncNow");
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, serverWait);
}

} // namespace
Q_DECLARE_METATYPE(Answers)

class SyncTest : public QObject {
    Q_OBJECT
    Radicale server;
    Radicale tlsServer{true};
    Xandikos xandikos;
    DavServer* current = &server; // newAddressBook's and putCard's
    int books = 0;

    // The journeys run once per real server: serverOfTheRow() takes the row's.
    void addServerRows() {
        QTest::addColumn<QString>("server");
        QTest::newRow("radicale") << u"radicale"_s;
        QTest::newRow("xandikos") << u"xandikos"_s;
    }
    DavServer& serverOfTheRow() {
        QFETCH(QString, server);
        current = server == u"xandikos"_s ? static_cast<DavServer*>(&xandikos)
                  : server == u"tls"_s    ? &tlsServer
                                          : &this->server;
        return *current;
    }

    QUrl newAddressBook() { return current->makeAddressBook(u"book%1"_s.arg(++books)); }
    // The card's URL; invalid if the server did not take it.
    QUrl putCard(const QUrl& book, const QByteArray& first, const QByteArray& last,
                 const QByteArray& more = {}) {
        const QUrl url = book.resolved(QUrl(QString::fromLatin1(first + ".vcf")));
        const auto put = current->request("PUT", url, cardOf(first, last, more),
                                          {{"Content-Type", "text/vcard"}});
        return put.ok() ? url : QUrl();
    }

private slots:
    void initTestCase() {
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY2(tlsServer.start(), qPrintable(tlsServer.error()));
        QVERIFY2(xandikos.start(), qPrintable(xandikos.error()));
    }

    // Whatever a server names is checked before it is followed, stored or
    // sent back: an href (decoded once) and an ETag; a typed address becomes
    // a server's URL.
    void whatAServerNamesIsChecked() {
        const QUrl book(u"https://h/anna/book/"_s);
        const QString a = u"/anna/book/a.vcf"_s;
        for (const QString& href : {a, u"a.vcf"_s, u"https://H/anna/book/a.vcf"_s,
                                    u"https://h:443/anna/book/a.vcf"_s, u"/anna/book/x/../a.vcf"_s})
            QCOMPARE(carddav::hrefInside(book, href).value_or(QString()), a);
        for (const QString& href : {u"/anna/book/"_s, u"/anna/book/Zoë 1.vcf"_s})
            QCOMPARE(carddav::hrefInside(book, href).value_or(QString()), href);
        for (const QString& href :
             {u"/anna/book/../other/v.vcf"_s, u"/anna/book/%2e%2E/other/v.vcf"_s,
              u"../other/v.vcf"_s, u"/../../anna/book/a.vcf"_s, u"/anna/book2/a.vcf"_s, u"/anna/"_s,
              u"/etc/x.vcf"_s, u"https://evil.example/anna/book/a.vcf"_s,
              u"https://h:8081/anna/book/a.vcf"_s, u"http://h:80/anna/book/a.vcf"_s,
              u"//evil.example/anna/book/a.vcf"_s, u"/anna/book/a\r\nX: y.vcf"_s})
            QVERIFY2(!carddav::hrefInside(book, href), qPrintable(href));
        for (const char* etag : {"\"a-1\"", "W/\"a-1\"", "\"\"", "\"\xc3\xbc\""})
            QVERIFY2(carddav::isValidEtag(etag), etag);
        for (const char* etag : {"a-1", "\"a\"\r\nX-Injected: 1", "\"a\r\nX-Injected: 1\"",
                                 "\"a b\"", "\"a\"b\"", "w/\"a\"", "\"", "\"a\x7f\""})
            QVERIFY2(!carddav::isValidEtag(etag), etag);
        for (const auto& [typed, url] :
             {std::pair{u"contacts.example.org"_s, u"https://contacts.example.org/"_s},
              {u" http://127.0.0.1:5232 "_s, u"http://127.0.0.1:5232/"_s},
              {u"https://h.example/dav/anna/"_s, u"https://h.example/dav/anna/"_s},
              {u"ftp://h.example/"_s, QString()},
              {u"  "_s, QString()}})
            QCOMPARE(carddav::AddressBookDiscovery::serverUrl(typed).toString(), url);
    }

    // A search for address books; `wellKnown`, `given`: the answers at
    // /.well-known/carddav and at the address typed; `result`: the book
    // found, or part of the failure's message.
    void eachSearchEndsInABookOrAReason_data() {
        QTest::addColumn<QByteArray>("wellKnown");
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("requests");
        const QByteArray missing = FakeDav::answer("404 Not Found");
        const QByteArray book = FakeDav::multistatus(
            "<d:response><d:href>/anna/book/</d:href><d:propstat><d:prop><d:resourcetype>"
            "<d:collection/><c:addressbook/></d:resourcetype><d:displayname>Work</d:displayname>"
            "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>");
        QTest::newRow("the address is the book") << missing << book << u"Work /anna/book/"_s << 2;
        QTest::newRow("nothing at either address")
            << missing << missing << u"No address book was found"_s << 2;
        QTest::newRow("a server error stops the search")
            << FakeDav::answer("500 Internal Server Error") << book << u"has a problem"_s << 1;
    }
    void eachSearchEndsInABookOrAReason() {
        QFETCH(QByteArray, wellKnown);
        QFETCH(QByteArray, given);
        QFETCH(QString, result);
        QFETCH(int, requests);
        FakeDav fake([&](const FakeDav::Request& r) {
            return r.path.startsWith("/.well-known/") ? wellKnown : given;
        });
        carddav::AddressBookDiscovery discovery;
        QSignalSpy found(&discovery, &carddav::AddressBookDiscovery::found);
        QSignalSpy failed(&discovery, &carddav::AddressBookDiscovery::failed);
        discovery.start(fake.url(u"/anna/book/"_s), u"anna"_s, u"pw"_s);
        QTRY_COMPARE(found.size() + failed.size(), 1);
        if (found.isEmpty()) {
            const QString message = failed[0][0].toString();
            QVERIFY2(message.contains(result), qPrintable(message));
        } else {
            const auto books = found[0][0].value<QList<carddav::AddressBookInfo>>();
            QCOMPARE(books.size(), 1);
            QCOMPARE(books[0].name + u' ' + books[0].url.path(), result);
        }
        QCOMPARE(fake.requests().size(), requests);
        QVERIFY(!discovery.isRunning());
    }

    // Read in pieces of any size, an answer reads as the whole.
    void aMultistatusReadsTheSameInPieces() {
        const QByteArray body =
            "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:c\">"
            "<d:response><d:href>/anna/book/a%20b.vcf</d:href><d:propstat><d:prop>"
            "<d:getetag>\"e1\"</d:getetag><c:address-data><![CDATA[BEGIN:VCARD\r\n]]>"
            "END:VCARD&#13;&#10;</c:address-data><d:resourcetype><d:collection/><c:addressbook/>"
            "</d:resourcetype></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
            "<d:propstat><d:prop><d:displayname>gone</d:displayname></d:prop>"
            "<d:status>HTTP/1.1 404 Not Found</d:status></d:propstat></d:response>"
            "<d:response><d:href>/anna/</d:href><d:status>HTTP/1.1 404 Not Found</d:status>"
            "<d:propstat><d:prop><d:current-user-principal><d:href>/p/anna/</d:href>"
            "</d:current-user-principal></d:prop></d:propstat></d:response>"
            "<d:sync-token>http://t/1</d:sync-token></d:multistatus>";
        for (const qsizetype piece : {body.size(), qsizetype(1), qsizetype(7)}) {
            carddav::MultistatusReader reader;
            for (qsizetype at = 0; at < body.size(); at += piece)
                QVERIFY(reader.feed(body.mid(at, piece)));
            const carddav::Multistatus ms = reader.finish();
            QVERIFY(ms.valid);
            QCOMPARE(ms.syncToken, u"http://t/1"_s);
            QCOMPARE(ms.items.size(), 2);
            const carddav::DavItem& a = ms.items[0];
            QCOMPARE(a.href, u"/anna/book/a b.vcf"_s);
            QCOMPARE(a.props.value(u"getetag"_s), u"\"e1\""_s);
            // XML reads a CR LF in the text as LF; a character reference stays.
            QCOMPARE(a.props.value(u"address-data"_s), u"BEGIN:VCARD\nEND:VCARD\r\n"_s);
            QVERIFY(!a.props.contains(u"displayname"_s));
            QCOMPARE(a.resourceTypes, (QStringList{u"collection"_s, u"addressbook"_s}));
            const carddav::DavItem& b = ms.items[1];
            QCOMPARE(b.status, 404);
            QCOMPARE(b.hrefs.value(u"current-user-principal"_s), u"/p/anna/"_s);
        }

        carddav::MultistatusReader strict(20);
        QVERIFY(!strict.feed(body));
        QVERIFY(strict.valueTooLong());
        QVERIFY(!strict.finish().valid);
        QVERIFY(!carddav::parseMultistatus(body.left(body.size() - 5)).valid);
    }

    // A server that answers wrong, names places outside the address book,
    // sends tags that would add header lines, answers too much or trickles:
    // the sync takes in only what lies inside, stops with a message, leaves
    // the contacts as they were, and sends nothing outside.
    void aBrokenOrHostileServerIsNotObeyed_data() {
        QTest::addColumn<QByteArray>("answer");    // to every request; "hold": none at all
        QTest::addColumn<QByteArrayList>("hrefs"); // each a card, its ETag after a space
        QTest::addColumn<QString>("limit");        // "card", "answer" or "time"
        QTest::addColumn<QString>("outcome");      // the summary or failure, in part
        auto row = [](const char* name, const QByteArray& answer, const QByteArrayList& hrefs,
                      const QString& limit, const char* outcome) {
            QTest::newRow(name) << answer << hrefs << limit << QString(outcome);
        };
        const QByteArray malformed = "<d:multistatus xmlns:d=\"DAV:\"><d:response>";
        row("malformed XML", FakeDav::answer("207 Multi-Status", {}, malformed), {}, {},
            "malformed XML");
        row("redirect loop", FakeDav::answer("301 Moved", "Location: /anna/book/\r\n"), {}, {},
            "keeps redirecting");
        row("refused",
            FakeDav::answer("401 Unauthorized", "WWW-Authenticate: Basic realm=\"x\"\r\n"), {}, {},
            "The server at 127.0.0.1 refused the user name or password.");
        row("forbidden", FakeDav::answer("403 Forbidden"), {}, {}, "does not allow");
        row("not found", FakeDav::answer("404 Not Found"), {}, {}, "There is no address book");
        row("server error", FakeDav::answer("503 Unavailable"), {}, {}, "has a problem");
        row("time-out", "hold", {}, {}, "did not answer in time");
        row("silence at the change list", "silent list", {}, {}, "did not answer in time");
        const QByteArray ok = "/anna/book/ok.vcf \"1\"";
        row("other hosts", {}, {ok, "http://evil.example/etc/x.vcf \"2\"", "/etc/y.vcf \"3\""}, {},
            "; 2 outside the address book, ignored");
        row("line break in an ETag", {}, {"/anna/book/ok.vcf \"1\"&#13;&#10;X-Injected: yes"}, {},
            "The server gave /anna/book/ok.vcf a version tag (ETag) that is not valid");
        row("not a card", {}, {ok, "/anna/book/bad.vcf \"2\""}, {},
            "The server's card /anna/book/bad.vcf could not be read.");
        row("a card too large", {}, {ok, "/anna/book/big.vcf \"2\""}, u"card"_s,
            "The server at 127.0.0.1 sent a card larger than");
        row("an answer too large", {}, QByteArrayList(40, ok), u"answer"_s,
            "The answer of the server at 127.0.0.1 is larger than");
        row("trickling", {}, {ok}, u"time"_s,
            "The server at 127.0.0.1 did not finish its answer in time.");
    }
    void aBrokenOrHostileServerIsNotObeyed() {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArrayList, hrefs);
        QFETCH(QString, limit);
        QFETCH(QString, outcome);
        FakeDav fake([&](const FakeDav::Request& request) {
            if (answer == "silent list") // not to be taken for a server without sync-collection
                return request.method == "REPORT" ? QByteArray() : FakeDav::multistatus({});
            if (!answer.isEmpty())
                return answer == "hold" ? QByteArray() : answer;
            if (request.method == "PROPFIND")
                return FakeDav::multistatus(
                    "<d:response><d:href>/anna/book/</d:href><d:propstat><d:prop>"
                    "<d:sync-token>t1</d:sync-token></d:prop></d:propstat></d:response>",
                    "t1");
            if (request.body.contains("addressbook-query")) {
                QByteArray cards;
                for (const QByteArray& entry : hrefs) {
                    const QByteArray href = entry.left(entry.indexOf(' '));
                    const QByteArray name = href.mid(href.lastIndexOf('/') + 1).split('.').first();
                    const QByteArray note(name == "big" ? 3000 : 100, 'n');
                    cards += cardResponse(
                        href, entry.mid(href.size() + 1),
                        name == "bad" ? "not a card" : cardOf(name, {}, "NOTE:" + note + "\r\n"));
                }
                return FakeDav::multistatus(cards, "t1");
            }
            if (request.method == "REPORT")
                return FakeDav::multistatus({}, "t2");
            return FakeDav::answer("204 No Content");
        });
        fake.setTrickle(limit == u"time"_s ? 20 : 0);
        Device a(fake.url(u"/anna/book/"_s));
        a.engine.setTimeout(answer == "hold" || answer == "silent list" ? 500 : 20000);
        a.engine.setDeadline(limit == u"time"_s ? 1000 : 60000);
        a.engine.setLimits({.card = limit == u"card"_s ? 2000 : 8 << 20,
                            .answer = limit == u"answer"_s ? 4000 : 256 << 20});
        if (!answer.isEmpty())
            a.folder.addContact({.firstName = u"Ann"_s});
        const QStringList before = a.contacts();
        const carddav::SyncSummary first = a.sync();
        QVERIFY2(first.text().contains(outcome), qPrintable(first.text()));
        QCOMPARE(a.folder.rows(u"select Href from tblSyncItem"_s),
                 first.ok ? QStringList{u"/anna/book/ok.vcf"_s} : QStringList());
        if (!first.ok)
            QCOMPARE(a.contacts(), before);

        // Deleted here, the cards are deleted there: inside the book only.
        for (const QString& id : a.folder.rows(u"select rowid from tblContactDetails"_s))
            ContactStore(a.folder.connectionString()).remove(id.toLongLong());
        fake.setTrickle(0);
        a.sync();
        for (const FakeDav::Request& request : fake.requests()) {
            QVERIFY2(request.path.startsWith("/anna/book/"), request.head.constData());
            QVERIFY2(!request.head.contains("X-Injected"), request.head.constData());
        }
    }

    void anUntrustedServerGetsNothingUntilTrusted() {
        const QUrl book = tlsServer.root().resolved(QUrl(u"anna/book/"_s));
        Device a(book);
        a.folder.addContact({.firstName = u"Ann"_s});
        const QStringList before = a.contacts();
        const QString failure = a.failure();
        QVERIFY2(QRegularExpression(untrusted).match(failure).hasMatch(), qPrintable(failure));
        QCOMPARE(a.contacts(), before);
        QCOMPARE(a.folder.rows(u"select count(*) from tblSyncItem union all "
                               "select CollectionUrl || SyncToken from tblSyncAccount"_s),
                 (QStringList{u"0"_s, book.toString()}));

        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        QVERIFY(trusting.addCaCertificates(tlsServer.certificateFile()));
        QSslConfiguration::setDefaultConfiguration(trusting);
        // Trusted, it syncs; a value too long to take in stays there as it was.
        tlsServer.makeAddressBook(u"book"_s);
        current = &tlsServer;
        const QUrl kim =
            putCard(book, "Kim", "Kay", "NOTE:" + QByteArray((4 << 20) + 16, 'n') + "\r\n");
        QVERIFY(kim.isValid());
        Device trusted(book);
        carddav::SyncSummary s = trusted.sync();
        QVERIFY2(s.ok && s.received == 1 && s.warnings.size() == 1 &&
                     s.warnings[0].contains(u"The NOTE value"_s),
                 qPrintable(s.text()));
        trusted.edit(u"Kay"_s, u"Comments = 'mine', HomePhoneNumber = '555'"_s);
        s = trusted.sync();
        QVERIFY2(s.ok && s.sent == 0 && s.warnings.size() == 1 &&
                     s.warnings[0].startsWith(u"The change to Kim Kay was not sent"_s),
                 qPrintable(s.text()));
        const QByteArray there = tlsServer.request("GET", kim).body;
        QVERIFY(there.size() > (4 << 20));
        QVERIFY(!there.contains("mine"));
    }

    // The dialog warns of plain http and takes no password inside the address.
    void linkSyncAndUnlinkFromTheWindow_data() { addServerRows(); }
    void linkSyncAndUnlinkFromTheWindow() {
        DavServer& server = serverOfTheRow();
        const QUrl book = server.makeAddressBook(u"Family"_s);
        server.makeAddressBook(u"Work"_s);
        QVERIFY(putCard(book, "Carl", "Cardwell").isValid());
        KeyringDouble keyring;
        MainWindowFixture f;
        frmContactMgmt& w = f.window();
        f.trigger("mnuSyncSettings");
        auto* dialog = w.findChild<SyncSettingsDialog*>();
        auto* url = dialog->findChild<QLineEdit*>("txtSyncUrl");
        auto* warning = dialog->findChild<QLabel*>("lblSyncWarning");
        auto* message = dialog->findChild<QLabel*>("lblSyncMessage");
        auto* books = dialog->findChild<QListWidget*>("lstAddressBooks");
        QTest::keyClicks(url, u"127.0.0.1"_s); // https is assumed
        QVERIFY(warning->isHidden());
        url->clear();
        QTest::keyClicks(url, u"http://anna:hunter2@127.0.0.1:%1/"_s.arg(server.root().port()));
        QVERIFY(!warning->isHidden());
        QTest::keyClicks(dialog->findChild<QLineEdit*>("txtSyncUser"), server.user());
        QTest::keyClicks(dialog->findChild<QLineEdit*>("txtSyncPassword"), server.password());
        click(*dialog, "cmdSyncFind");
        QCOMPARE(message->text(), u"The address holds a password; leave it out of the address "
                                  "and enter it under Password."_s);
        QCOMPARE(books->count(), 0);
        url->clear();
        QTest::keyClicks(url, server.root().toString());
        click(*dialog, "cmdSyncFind");
        QTRY_COMPARE_WITH_TIMEOUT(books->count(), 2, serverWait);
        books->setCurrentRow(0);
        click(*dialog, "cmdSyncLink");
        QCOMPARE(message->text(), u"The book “Default” is linked to “Family”."_s);
        QCOMPARE(keyring.entries.value(carddav::Passwords::keyOf(book.toString(), server.user())),
                 server.password());
        click(*dialog, "cmdSyncClose");

        // Linking syncs at once; Sync Now brings a card added on the server.
        QTRY_COMPARE_WITH_TIMEOUT(f.listed(), QStringList{u"Carl|Cardwell"_s}, serverWait);
        QVERIFY(putCard(book, "Dora", "Dunn").isValid());
        syncNow(f);
        QCOMPARE(f.listed(), (QStringList{u"Carl|Cardwell"_s, u"Dora|Dunn"_s}));

        // A sync while the editor is open leaves the list alone until it goes.
        QVERIFY(putCard(book, "Emil", "Ek").isValid());
        f.click("cmdAddRecord");
        syncNow(f);
        QCOMPARE(f.listed().size(), 2);
        f.click("cmdCancel");
        QTRY_COMPARE(f.listed().size(), 3);

        // Linked to another address book, it forgets the old one's items and password.
        f.trigger("mnuSyncSettings");
        dialog = w.findChild<SyncSettingsDialog*>();
        QTest::keyClicks(dialog->findChild<QLineEdit*>("txtSyncPassword"), server.password());
        click(*dialog, "cmdSyncFind");
        books = dialog->findChild<QListWidget*>("lstAddressBooks");
        QTRY_COMPARE_WITH_TIMEOUT(books->count(), 2, serverWait);
        books->setCurrentRow(1);
        click(*dialog, "cmdSyncLink");
        const QString work = SyncStore(w.ConnectionString()).account(u"Default"_s)->url;
        QVERIFY(work != book.toString());
        QCOMPARE(keyring.entries.keys(),
                 QStringList{carddav::Passwords::keyOf(work, server.user())});
        syncNow(f);
        const QStringList items = f.folder.rows(u"select Href from tblSyncItem"_s);
        QCOMPARE(items.filter(QUrl(work).path()).size(), 3);
        QCOMPARE(items.size(), 3);

        // Unlinking keeps the contacts and forgets the password.
        QVERIFY(dialog->findChild<QLabel*>("lblSyncLink")
                    ->text()
                    .startsWith(u"The book “Default” is linked to %1 as anna."_s.arg(work)));
        f.doors.boxes.answerYes();
        click(*dialog, "cmdSyncUnlink");
        QCOMPARE(dialog->findChild<QLabel*>("lblSyncMessage")->text(),
                 u"The book “Default” is no longer linked; its contacts stay in it."_s);
        QVERIFY(!SyncStore(w.ConnectionString()).account(u"Default"_s));
        QVERIFY(keyring.entries.isEmpty());
        QCOMPARE(f.listed().size(), 3);
    }

    // At start the linked books sync. Without a keyring the password is
    // asked once per run; one the server refuses is asked for again and kept.
    void startUpSyncsAndAsksForThePassword_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("kept"); // in the keyring; empty: no keyring
        QTest::addColumn<QString>("why");  // the question's first line
        const QString noKeyring = u"No keyring is available to remember the password."_s;
        QTest::newRow("radicale") << u"radicale"_s << QString() << noKeyring;
        QTest::newRow("xandikos") << u"xandikos"_s << QString() << noKeyring;
        QTest::newRow("refused") << u"radicale"_s << u"an old password"_s
                                 << u"The server refused the password of anna."_s;
    }
    void startUpSyncsAndAsksForThePassword() {
        DavServer& server = serverOfTheRow();
        QFETCH(QString, kept);
        QFETCH(QString, why);
        const QUrl book = newAddressBook();
        QVERIFY(putCard(book, "Finn", "Fox").isValid());
        KeyringDouble keyring;
        const QString key = carddav::Passwords::keyOf(book.toString(), server.user());
        keyring.available = !kept.isEmpty();
        if (keyring.available)
            keyring.entries.insert(key, kept);
        MainWindowFixture f;
        QVERIFY(SyncStore(f.folder.connectionString())
                    .link(u"Default"_s, book.toString(), server.user()));
        QStringList asked; // answered from inside the question's own loop
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                asked << box->labelText();
                box->setTextValue(server.password());
                box->accept();
            }
        });
        answerer.start(10);
        auto status = [&] { // the label comes with the first status
            auto* label = f.window().findChild<QLabel*>("lblSyncStatus");
            return label ? label->text() : QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(status().startsWith(u"Last sync: "_s), serverWait);
        QCOMPARE(f.listed(), QStringList{u"Finn|Fox"_s});
        syncNow(f);
        QCOMPARE(asked,
                 QStringList{why + u"\nPassword of anna at 127.0.0.1 for the book “Default”:"_s});
        if (keyring.available)
            QCOMPARE(keyring.entries.value(key), server.password());

        // Meeting the file held by other work, a sync says so calmly and records
        // nothing; its next turn brings and sends everything once.
        f.folder.addContact({.firstName = u"Ada"_s, .lastName = u"Alm"_s});
        f.folder.execute(u"update tblSyncAccount set LastSync = ''"_s);
        HeldFile held(f.folder.databasePath());
        QVERIFY(held.isHeld());
        f.trigger(u"mnuSyncNow"_s);
        QTRY_COMPARE_WITH_TIMEOUT(status(),
                                  u"The contact file is busy with other work; the sync "
                                  "goes on at its next turn."_s,
                                  serverWait);
        QTRY_VERIFY_WITH_TIMEOUT(!f.window().findChild<SyncEngine*>()->isRunning(), serverWait);
        held.release();
        QCOMPARE(f.folder.rows(u"select LastError, LastSync from tblSyncAccount"_s),
                 QStringList{u"|"_s});
        syncNow(f);
        QCOMPARE(f.folder.rows(u"select FirstName, LastName from tblContactDetails order by 1"_s),
                 (QStringList{u"Ada|Alm"_s, u"Finn|Fox"_s}));
        QCOMPARE(f.folder.count(u"tblSyncItem"_s), 2);
        Device other(book); // the server holds each card once
        QCOMPARE(other.failure(), QString());
        QCOMPARE(other.folder.count(u"tblContactDetails"_s), 2);
    }

    // The password (the keyring's, the user's) comes from the event loop; a
    // sync stopped, or its book removed, before it came goes no further.
    void aSyncStoppedWhileThePasswordIsAskedGoesNoFurther_data() {
        QTest::addColumn<bool>("removeBook");
        QTest::addColumn<QString>("why");
        QTest::newRow("stopped") << false << u"The sync was stopped."_s;
        QTest::newRow("book removed") << true << u"The book was removed during the sync."_s;
    }
    void aSyncStoppedWhileThePasswordIsAskedGoesNoFurther() {
        QFETCH(bool, removeBook);
        QFETCH(QString, why);
        FakeDav fake([](const FakeDav::Request&) { return FakeDav::answer("404 Not Found"); });
        Device a(fake.url(u"/book/"_s));
        SyncEngine::PasswordAnswer answer;
        a.engine.setPasswordRequest(
            [&](const SyncAccount&, SyncEngine::PasswordAnswer later) { answer = later; });
        QSignalSpy progress(&a.engine, &SyncEngine::progress),
            books(&a.engine, &SyncEngine::bookFinished), finished(&a.engine, &SyncEngine::finished);
        a.engine.start();
        QTRY_VERIFY(answer);
        if (removeBook)
            a.engine.stopBook(u"Default"_s);
        else
            a.engine.cancel();
        QTRY_COMPARE(finished.count(), 1);
        answer(u"s3cret"_s);
        QCoreApplication::processEvents();
        QCOMPARE(books.count(), 1);
        QCOMPARE(qvariant_cast<carddav::SyncSummary>(books.first().first()).message, why);
        QCOMPARE(progress.count(), 0);
        QVERIFY(fake.requests().isEmpty());
        QVERIFY(!a.engine.isRunning());
    }

    // Two programs syncing one data folder would each send its new contacts;
    // the second stops, also while the first is stuck; a dead one holds nothing.
    void oneSyncPerDataFolderAtATime() {
        bool hold = true;
        FakeDav fake([&](const FakeDav::Request&) {
            return hold ? QByteArray()
                        : FakeDav::answer("401 Unauthorized",
                                          "WWW-Authenticate: Basic realm=\"x\"\r\n");
        });
        Device a(fake.url(u"/book/"_s));
        auto start = [&](QProcess& program) {
            program.start(QStringLiteral(ORVANTA_PROGRAM),
                          {u"--sync"_s, u"--data-folder"_s, a.folder.path()});
            program.write("s3cret\n");
            program.closeWriteChannel();
        };
        QProcess first, second, third;
        start(first);
        QTRY_VERIFY_WITH_TIMEOUT(!fake.requests().isEmpty(), serverWait);
        start(second);
        QVERIFY(second.waitForFinished(serverWait));
        QCOMPARE(second.exitCode(), 1);
        const QByteArray refused = second.readAllStandardError();
        QVERIFY2(refused.endsWith("A sync of this data folder is already running.\n"),
                 refused.constData());
        first.kill();
        QVERIFY(first.waitForFinished(serverWait));
        hold = false;
        QSignalSpy thirdDone(&third, &QProcess::finished); // the fake answers meanwhile
        start(third);
        QVERIFY(thirdDone.wait(serverWait));
        const QByteArray err = third.readAllStandardError();
        QVERIFY2(err.contains("refused the user name or password"), err.constData());
    }

    // What a server's answers make of the book, and whether its token is
    // kept: only when every change it listed was applied. A card the multiget
    // of a second sync gives as gone, by a 404 or with its data only in a
    // failed propstat, is gone here too when it was not changed here.
    void aServerAnswerIsTakenInWhole_data() {
        QTest::addColumn<Answers>("answers");
        const QByteArray refused = "412 Precondition Failed";
        QTest::newRow("every card answered")
            << Answers{.listed = {"a", "b"}, .served = {"a", "b"}, .stored = {u"a:0"_s, u"b:0"_s}};
        QTest::newRow("a card left out of the answer") << Answers{
            .listed = {"a", "b"}, .served = {"a"}, .stored = {u"a:0"_s}, .token = u"t1"_s};
        QTest::newRow("a new card taken")
            << Answers{.local = u"Lou"_s, .put = "201 Created", .stored = {u"Lou:0"_s}};
        QTest::newRow("a new card refused: one there already") << Answers{
            .local = u"Lou"_s, .put = refused, .get = "200 OK", .stored = {u"Lou:1"_s, u"Sam:0"_s}};
        QTest::newRow("a card refused, then gone there") << Answers{
            .local = u"Lou"_s, .put = refused, .get = "404 Not Found", .stored = {u"Lou:0"_s}};
        QTest::newRow("gone: 404")
            << Answers{.listed = {"a"},
                       .served = {"a"},
                       .gone = "<d:status>HTTP/1.1 404 Not Found</d:status>"};
        QTest::newRow("gone: data in a failed propstat")
            << Answers{.listed = {"a"},
                       .served = {"a"},
                       .gone = "<d:propstat><d:prop><d:getetag>\"e2\"</d:getetag></d:prop>"
                               "<d:status>HTTP/1.1 200 OK</d:status></d:propstat><d:propstat>"
                               "<d:prop><c:address-data/></d:prop><d:status>HTTP/1.1 404 Not "
                               "Found</d:status></d:propstat>"};
    }
    void aServerAnswerIsTakenInWhole() {
        QFETCH(Answers, answers);
        int syncs = 0;
        FakeDav fake([&](const FakeDav::Request& r) {
            QByteArray responses;
            if (r.method == "REPORT" && r.body.contains("sync-collection")) {
                ++syncs;
                for (const QByteArray& name : answers.listed)
                    responses += cardResponse("/book/" + name + ".vcf",
                                              "\"e-" + name + QByteArray::number(syncs) + '"');
                return FakeDav::multistatus(responses, "t2");
            }
            if (r.method == "REPORT" && r.body.contains("addressbook-multiget")) {
                for (const QByteArray& name : answers.served)
                    responses += syncs > 1 ? "<d:response><d:href>/book/" + name + ".vcf</d:href>" +
                                                 answers.gone + "</d:response>"
                                           : cardResponse("/book/" + name + ".vcf",
                                                          "\"e-" + name + "1\"", cardOf(name));
                return FakeDav::multistatus(responses);
            }
            if (r.method == "PUT")
                return FakeDav::answer(answers.put, "ETag: \"e-put\"\r\n");
            if (r.method == "GET" && answers.get != "200 OK")
                return FakeDav::answer(answers.get);
            if (r.method == "GET")
                return FakeDav::answer("200 OK", "ETag: \"e-sam\"\r\n", cardOf("Sam"));
            return FakeDav::answer("404 Not Found");
        });
        Device a(fake.url(u"/book/"_s));
        a.folder.execute(u"update tblSyncAccount set SyncToken = 't1'"_s);
        if (!answers.local.isEmpty())
            a.folder.addContact({.lastName = answers.local});
        QCOMPARE(a.failure(), QString());
        if (!answers.gone.isEmpty()) {
            QCOMPARE(a.sync().text(), u"Default: 0 received, 0 sent, 1 removed here, 0 removed "
                                      "on the server, 0 conflicts"_s);
            QCOMPARE(a.folder.count(u"tblSyncItem"_s), 0);
        }
        QCOMPARE(a.folder.rows(u"select FirstName || LastName || ':' || (Comments like "
                               "'Conflict copy, %') from tblContactDetails order by 1"_s),
                 answers.stored);
        QCOMPARE(a.folder.rows(u"select SyncToken from tblSyncAccount"_s),
                 QStringList{answers.token});
    }

    // Letters beyond ASCII and several lines go over unchanged, a kept card
    // goes up whole, an edit keeps the properties no field shows, a contact
    // changed on both sides gives the server's version and a copy of this one,
    // and one deleted on one side and changed on the other comes back.
    void twoDevicesLoseNothing_data() { addServerRows(); }
    void twoDevicesLoseNothing() {
        DavServer& server = serverOfTheRow();
        const QUrl url = newAddressBook();
        const QUrl bea = putCard(url, "Bea", "Brown",
                                 "PHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgo=\r\nBDAY:1980-04-01\r\n");
        QVERIFY(bea.isValid());
        Device a(url), b(url);
        a.folder.addContact({.firstName = u"Zoë"_s,
                             .middleName = u"Ñ"_s,
                             .lastName = u"Ærøskøbing-Łódź 李"_s,
                             .address = u"Straße 1; Hof\r\nHinterhaus, 2. Stock"_s,
                             .email = u"zoë@example.org"_s,
                             .comments = u"Line one\r\nback\\slash, comma; semicolon\r\n\r\n🙂"_s,
                             .type = 2});
        for (const QString& name : {u"Clark"_s, u"Dale"_s, u"Eel"_s})
            a.folder.addContact({.lastName = name});
        const qint64 ida = a.folder.addContact({.firstName = u"Ida"_s, .lastName = u"Kept"_s});
        CardStore(a.folder.connectionString())
            .keep(ida, {u"Ida"_s, cardOf("Ida", "Kept", "X-FOO;X-P=1:bar\r\n"), {}});
        for (int i = 0; i < 40; ++i)
            b.folder.addContact({.lastName = u"Many%1"_s.arg(i)});
        QCOMPARE(b.failure(), QString());
        // The server going away mid-sync leaves what was here and what came whole.
        const QStringList before = a.contacts();
        a.engine.setBatchSize(5);
        connect(&a.engine, &SyncEngine::progress, this, [&](const QString& message) {
            if (message.contains(u"cards 11 to"_s))
                server.stop();
        });
        const QString failure = a.failure();
        disconnect(&a.engine, &SyncEngine::progress, this, nullptr);
        QVERIFY2(failure.contains(u"cannot be reached"_s), qPrintable(failure));
        const QStringList partial = a.contacts();
        QCOMPARE(partial.size(), 15);
        for (const QString& row : before)
            QVERIFY(partial.contains(row));
        QVERIFY2(server.start(), qPrintable(server.error()));
        QCOMPARE(a.failure(), QString());
        QCOMPARE(b.failure(), QString());
        QCOMPARE(b.contacts().size(), 46);
        QCOMPARE(b.contacts(), a.contacts());
        const QString card =
            b.folder.rows(u"select Card from tblContactCard where Uid = 'Ida'"_s).value(0);
        QVERIFY2(card.contains(u"X-FOO;X-P=1:bar"_s), qPrintable(card));

        b.edit(u"Brown"_s, u"LastName = 'Black', CellPhoneNumber = '222'"_s);
        a.edit(u"Clark"_s, u"HomePhoneNumber = 'from A'"_s);
        b.edit(u"Clark"_s, u"HomePhoneNumber = 'from B'"_s);
        a.edit(u"Dale"_s);
        b.edit(u"Dale"_s, u"City = 'Dover'"_s);
        a.edit(u"Eel"_s, u"City = 'Ely'"_s);
        b.edit(u"Eel"_s);
        QCOMPARE(b.failure(), QString());
        const carddav::SyncSummary s = a.sync();
        QVERIFY2(s.ok && s.conflicts == 1, qPrintable(s.text()));
        QCOMPARE(b.failure(), QString());
        const QStringList contacts = a.contacts();
        QCOMPARE(contacts.size(), 47);
        QVERIFY(contacts[0].startsWith(u"Bea||Black|"_s) && contacts[0].contains(u"|222|"_s));
        QVERIFY(contacts[1].contains(u"from B"_s));
        QVERIFY(contacts[2].contains(u"from A"_s) && contacts[2].contains(u"Conflict copy, "_s));
        QVERIFY(contacts[3].contains(u"Dover"_s));
        QVERIFY(contacts[4].contains(u"Ely"_s));
        QCOMPARE(b.contacts(), contacts);
        const QByteArray stored = server.request("GET", bea).body;
        for (const char* kept : {"iVBORw0KGgo", "BDAY:1980-04-01", "N:Black;Bea;;;", ":222"})
            QVERIFY2(stored.contains(kept), stored.constData());

        for (const QString& name : {u"Black"_s, u"Clark"_s, u"Clark"_s, u"Dale"_s, u"Eel"_s})
            a.edit(name);
        QCOMPARE(a.failure(), QString());
        QCOMPARE(b.failure(), QString());
        QCOMPARE(b.contacts(), a.contacts());
        QCOMPARE(b.contacts().size(), 42);
        // Another program deletes a contact and gives its id to a new one.
        const QString id =
            a.folder.rows(u"select rowid from tblContactDetails where LastName = 'Many0'"_s)[0];
        const QString itemOf = u"select Href from tblSyncItem where fkContactDetailsId = "_s + id;
        const QStringList href = a.folder.rows(itemOf);
        a.folder.execute(u"delete from tblContactDetails where pkContactDetailsId = "_s + id);
        a.folder.execute(u"insert into tblContactDetails (pkContactDetailsId, LastName, "
                         "fkContactType, fkContactBookId) values (%1, 'Jay', 1, 1)"_s.arg(id));
        QCOMPARE(a.sync().text(), u"Default: 0 received, 1 sent, 0 removed here, 1 removed on "
                                  "the server, 0 conflicts"_s);
        QVERIFY(a.folder.rows(itemOf) != href && !href.isEmpty());
        QCOMPARE(b.failure(), QString());
        QCOMPARE(b.contacts(), a.contacts());
        QCOMPARE(a.sync().text(), u"Default: 0 received, 0 sent, 0 removed here, 0 removed on "
                                  "the server, 0 conflicts"_s);
        // A card one device sent and another deleted before the first syncs
        // again leaves the first too, also in a file an older version linked.
        Device c(url);
        c.folder.execute(u"ALTER TABLE tblSyncItem DROP COLUMN SentSinceToken"_s);
        QCOMPARE(c.failure(), QString());
        c.folder.addContact({.lastName = u"Fry"_s});
        QCOMPARE(c.failure(), QString());
        QCOMPARE(b.failure(), QString());
        b.edit(u"Fry"_s);
        QCOMPARE(b.failure(), QString());
        QCOMPARE(c.sync().text(), u"Default: 0 received, 0 sent, 1 removed here, 0 removed on "
                                  "the server, 0 conflicts"_s);
        QCOMPARE(c.contacts(), b.contacts());

        // A book removed during its sync receives nothing more; removed in
        // this window, its sync stops at once.
        for (const bool here : {false, true}) {
            Device d(url);
            connect(&d.engine, &SyncEngine::progress, this, [&](const QString& progress) {
                if (progress.contains(u"receiving cards"_s) &&
                    d.folder.count(u"tblSyncAccount"_s)) {
                    ContactStore(d.folder.connectionString()).removeBook(u"Default"_s);
                    if (here)
                        d.engine.stopBook(u"Default"_s);
                }
            });
            const QString stopped = d.failure();
            QVERIFY2(stopped.contains(here ? u"The book was removed during the sync."_s
                                           : u"The book was removed or linked"_s),
                     qPrintable(stopped));
            QCOMPARE(d.folder.count(u"tblContactDetails"_s) + d.folder.count(u"tblSyncItem"_s), 0);
        }

        // The link keeps the token, forgets an old failure or, linked elsewhere,
        // the old items, and goes with its book.
        SyncStore store(a.folder.connectionString());
        QVERIFY(!store.account(u"Default"_s)->syncToken.isEmpty());
        QVERIFY(!store.link(u"No such book"_s, url.toString(), u"anna"_s));
        store.setResult(store.account(u"Default"_s)->id, {}, u"refused"_s);
        QVERIFY(store.link(u"Default"_s, url.toString(), u"anna"_s));
        QCOMPARE(store.account(u"Default"_s)->lastError, QString());
        QVERIFY(store.link(u"Default"_s, u"http://h/c/"_s, u"v"_s));
        QCOMPARE(a.folder.rows(u"select CollectionUrl, UserName, SyncToken from tblSyncAccount"_s),
                 QStringList{u"http://h/c/|v|"_s});
        QCOMPARE(a.folder.count(u"tblSyncItem"_s), 0);
        ContactStore(a.folder.connectionString()).removeBook(u"Default"_s);
        QCOMPARE(a.folder.count(u"tblSyncAccount"_s), 0);
    }

    // The password never lands in the contact file or the output; what puts
    // it at risk is said; an untrusted server gets nothing, no book is made.
    void theCommandLineGuardsThePassword_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("arguments"); // URL: the address book's, FILE: the password's
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error"); // standard error, in part
        const QString link = u"--link-book Default --url URL --user anna --password-file FILE"_s;
        QTest::newRow("password in the address")
            << u"radicale"_s << QString(link).replace(u"URL"_s, u"PASSWORD-URL"_s) << 0600 << 1
            << u"The address holds a password"_s;
        QTest::newRow("plain http")
            << u"radicale"_s << link + u" --sync"_s << 0600 << 0
            << u"is a plain http:// address: the password goes to the server unencrypted."_s;
        QTest::newRow("readable password file") << u"radicale"_s << link + u" --sync"_s << 0644 << 0
                                                << u"other users can read the password file"_s;
        QTest::newRow("sync with a password file")
            << u"radicale"_s << u"--sync --password-file FILE"_s << 0600 << 0 << u"Warning: "_s;
        QTest::newRow("xandikos") << u"xandikos"_s << link + u" --sync"_s << 0600 << 0
                                  << u"Warning: "_s;
        // In this process the certificate is trusted since the test above.
        QTest::newRow("untrusted") << u"tls"_s << QString(link).replace(u"Default"_s, u"Work"_s)
                                   << 0600 << 1 << u"\\A"_s + untrusted + u"\n\\z"_s;
    }
    void theCommandLineGuardsThePassword() {
        DavServer& server = serverOfTheRow();
        QFETCH(QString, arguments);
        QFETCH(int, fileMode);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        const QUrl book = newAddressBook();
        QVERIFY(putCard(book, "Cleo", "Line").isValid());
        ContactFolder folder;
        if (!arguments.contains(u"--link-book"_s))
            SyncStore(folder.connectionString()).link(u"Default"_s, book.toString(), u"anna"_s);
        const QString passwordFile = QDir(folder.path()).filePath(u"password"_s);
        writeFile(passwordFile, server.password().toUtf8() + '\n');
        QVERIFY(::chmod(QFile::encodeName(passwordFile).constData(), mode_t(fileMode)) == 0);
        QUrl withPassword = book;
        withPassword.setUserInfo(u"anna:"_s + server.password());
        QStringList words = arguments.split(u' ');
        words.replaceInStrings(u"PASSWORD-URL"_s, withPassword.toString());
        words.replaceInStrings(u"URL"_s, book.toString()).replaceInStrings(u"FILE"_s, passwordFile);
        QProcess program;
        program.start(QStringLiteral(ORVANTA_PROGRAM),
                      words << u"--data-folder"_s << folder.path());
        program.closeWriteChannel(); // no password to ask for on the terminal
        QVERIFY(program.waitForFinished(serverWait));
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(program.exitCode() == exitCode, qPrintable(err));
        QVERIFY2(QRegularExpression(error).match(err).hasMatch(), qPrintable(err));
        QVERIFY(!(out + err).contains(server.password()));
        const QDir dir(folder.path());
        for (const QString& file : dir.entryList({u"contacts.mdb*"_s}))
            QVERIFY2(!readBytes(dir.filePath(file)).contains(server.password().toUtf8()),
                     qPrintable(file));
        QCOMPARE(folder.rows(u"select ContactBookName from tblContactBook"_s),
                 QStringList{u"Default"_s});
        QCOMPARE(folder.rows(u"select FirstName || ' ' || LastName from tblContactDetails"_s),
                 exitCode == 0 ? QStringList{u"Cleo Line"_s} : QStringList());
    }
};
QTEST_MAIN(SyncTest)

#include "SyncTest.moc"
