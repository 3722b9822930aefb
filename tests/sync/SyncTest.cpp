// Syncing: the card update, servers gone wrong or untrusted, the window, two devices.
#include "FakeDav.h"
#include "Radicale.h"
#include "Xandikos.h"

#include "data/CardStore.h"
#include "data/ContactStore.h"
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
    // What is stored, without the ids, by last name.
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

// Answers the password question, a modal dialog, from inside its own loop,
// and keeps the questions asked.
struct PasswordAnswerer {
    QStringList asked;
    QTimer timer;
    explicit PasswordAnswerer(const QString& password) {
        QObject::connect(&timer, &QTimer::timeout, [this, password] {
            if (auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                asked << box->labelText();
                box->setTextValue(password);
                box->accept();
            }
        });
        timer.start(10);
    }
};

QString statusOf(frmContactMgmt& w) {
    auto* status = w.findChild<QLabel*>("lblSyncStatus");
    return status ? status->text() : QString();
}

QByteArray cardOf(const QByteArray& name, const QByteArray& more = {}) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + name + "\r\nFN:" + name + "\r\nN:" + name +
           ";;;;\r\n" + more + "END:VCARD\r\n";
}

// One card in a multistatus answer; with its text when one is given.
QByteArray cardResponse(const QByteArray& href, const QByteArray& etag,
                        const QByteArray& card = {}) {
    return "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop><d:getetag>" + etag +
           "</d:getetag>" +
           (card.isEmpty() ? QByteArray() : "<c:address-data>" + card + "</c:address-data>") +
           "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
}

void syncNow(MainWindowFixture& f) {
    auto* engine = f.window().findChild<SyncEngine*>();
    QTRY_VERIFY_WITH_TIMEOUT(!engine->isRunning(), serverWait);
    QSignalSpy finished(engine, &SyncEngine::finished);
    f.trigger("mnuSyncNow");
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, serverWait);
}

} // namespace

class SyncTest : public QObject {
    Q_OBJECT
    Radicale server;
    Radicale tlsServer{true};
    Xandikos xandikos;
    DavServer* current = &server; // newAddressBook's and putCard's
    int books = 0;

    // The journeys run against each real server, a row each: their first
    // line, `DavServer& server = serverOfTheRow();`, takes the row's server
    // in place of the member, and makes it newAddressBook's and putCard's.
    void addServerRows() {
        QTest::addColumn<QString>("server");
        QTest::newRow("radicale") << u"radicale"_s;
        QTest::newRow("xandikos") << u"xandikos"_s;
    }
    DavServer& serverOfTheRow() {
        QFETCH(QString, server);
        current = server == u"xandikos"_s ? static_cast<DavServer*>(&xandikos) : &this->server;
        return *current;
    }

    QUrl newAddressBook() { return current->makeAddressBook(u"book%1"_s.arg(++books)); }
    // The card's URL; invalid if the server did not take it.
    QUrl putCard(const QUrl& book, const QByteArray& first, const QByteArray& last,
                 const QByteArray& more = {}) {
        const QUrl url = book.resolved(QUrl(QString::fromLatin1(first + ".vcf")));
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + first + "\r\nFN:" + first +
                                ' ' + last + "\r\nN:" + last + ';' + first + ";;;\r\n" + more +
                                "END:VCARD\r\n";
        const auto put = current->request("PUT", url, card, {{"Content-Type", "text/vcard"}});
        return put.ok() ? url : QUrl();
    }

private slots:
    void initTestCase() {
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY2(tlsServer.start(), qPrintable(tlsServer.error()));
        QVERIFY2(xandikos.start(), qPrintable(xandikos.error()));
    }
    void init() { current = &server; }

    void aServerGoneWrongStopsWithItsMessage_data() {
        QTest::addColumn<QByteArray>("response"); // empty: none at all
        QTest::addColumn<QString>("message");
        QTest::newRow("malformed XML")
            << FakeDav::answer("207 Multi-Status", {},
                               "<d:multistatus xmlns:d=\"DAV:\"><d:response>")
            << "malformed XML";
        QTest::newRow("redirect loop")
            << FakeDav::answer("301 Moved", "Location: /anna/book/\r\n") << "keeps redirecting";
        QTest::newRow("refused") << FakeDav::answer("401 Unauthorized",
                                                    "WWW-Authenticate: Basic realm=\"x\"\r\n")
                                 << "The server at 127.0.0.1 refused the user name or password.";
        QTest::newRow("forbidden") << FakeDav::answer("403 Forbidden") << "does not allow";
        QTest::newRow("not found")
            << FakeDav::answer("404 Not Found") << "There is no address book";
        QTest::newRow("server error") << FakeDav::answer("503 Unavailable") << "has a problem";
        QTest::newRow("time-out") << QByteArray() << "did not answer in time";
    }
    void aServerGoneWrongStopsWithItsMessage() {
        QFETCH(QByteArray, response);
        QFETCH(QString, message);
        FakeDav fake([&](const FakeDav::Request&) { return response; });
        Device a(fake.url(u"/anna/book/"_s));
        a.engine.setTimeout(500);
        a.folder.addContact({.firstName = u"Ann"_s});
        const QStringList before = a.contacts();
        const QString failure = a.failure();
        QVERIFY2(failure.contains(message), qPrintable(failure));
        QCOMPARE(a.contacts(), before);
        QCOMPARE(a.folder.count(u"tblSyncItem"_s), 0);
    }

    // Silence at the change list is a failure, not a server without sync-collection.
    void aSilentChangeListIsNotTakenForAnOldServer() {
        FakeDav fake([](const FakeDav::Request& r) {
            return r.method == "REPORT" ? QByteArray() : FakeDav::multistatus({});
        });
        Device a(fake.url(u"/anna/book/"_s));
        a.engine.setTimeout(500);
        QVERIFY(a.failure().contains(u"did not answer in time"_s));
    }

    // Whatever a server names is checked before it is followed, stored or sent back.
    void hrefsOutsideTheAddressBookAreRefused_data() {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QString>("href");   // as an answer gives it, decoded once
        QTest::addColumn<QString>("inside"); // the path taken; empty: refused
        const QString book = u"http://h:8080/anna/book/"_s;
        QTest::newRow("a card") << book << u"/anna/book/a.vcf"_s << u"/anna/book/a.vcf"_s;
        QTest::newRow("relative") << book << u"a.vcf"_s << u"/anna/book/a.vcf"_s;
        QTest::newRow("absolute") << book << u"http://H:8080/anna/book/a.vcf"_s
                                  << u"/anna/book/a.vcf"_s;
        QTest::newRow("default port")
            << u"https://h/anna/book/"_s << u"https://h:443/anna/book/a.vcf"_s
            << u"/anna/book/a.vcf"_s;
        QTest::newRow("the book itself") << book << u"/anna/book/"_s << u"/anna/book/"_s;
        QTest::newRow("back in") << book << u"/anna/book/x/../a.vcf"_s << u"/anna/book/a.vcf"_s;
        QTest::newRow("letters") << book << u"/anna/book/Zoë 1.vcf"_s << u"/anna/book/Zoë 1.vcf"_s;
        QTest::newRow("dot-dot") << book << u"/anna/book/../other/v.vcf"_s << QString();
        QTest::newRow("encoded dot-dot") << book << u"/anna/book/%2e%2E/other/v.vcf"_s << QString();
        QTest::newRow("relative dot-dot") << book << u"../other/v.vcf"_s << QString();
        QTest::newRow("above the root") << book << u"/../../anna/book/a.vcf"_s << QString();
        QTest::newRow("sibling prefix") << book << u"/anna/book2/a.vcf"_s << QString();
        QTest::newRow("parent") << book << u"/anna/"_s << QString();
        QTest::newRow("another path") << book << u"/etc/x.vcf"_s << QString();
        QTest::newRow("another host")
            << book << u"http://evil.example:8080/anna/book/a.vcf"_s << QString();
        QTest::newRow("another port") << book << u"http://h:8081/anna/book/a.vcf"_s << QString();
        QTest::newRow("another scheme") << book << u"https://h:8080/anna/book/a.vcf"_s << QString();
        QTest::newRow("no scheme") << book << u"//evil.example/anna/book/a.vcf"_s << QString();
        QTest::newRow("line break") << book << u"/anna/book/a\r\nX: y.vcf"_s << QString();
    }
    void hrefsOutsideTheAddressBookAreRefused() {
        QFETCH(QString, collection);
        QFETCH(QString, href);
        QFETCH(QString, inside);
        QCOMPARE(carddav::hrefInside(QUrl(collection), href).value_or(QString()), inside);
    }

    void onlyEtagsOfHttpsGrammarAreTaken_data() {
        QTest::addColumn<QByteArray>("etag");
        QTest::addColumn<bool>("valid");
        QTest::newRow("strong") << QByteArray("\"a-1\"") << true;
        QTest::newRow("weak") << QByteArray("W/\"a-1\"") << true;
        QTest::newRow("empty tag") << QByteArray("\"\"") << true;
        QTest::newRow("beyond ASCII") << QByteArray("\"\xc3\xbc\"") << true;
        QTest::newRow("unquoted") << QByteArray("a-1") << false;
        QTest::newRow("header after it") << QByteArray("\"a\"\r\nX-Injected: 1") << false;
        QTest::newRow("line break inside") << QByteArray("\"a\r\nX-Injected: 1\"") << false;
        QTest::newRow("space") << QByteArray("\"a b\"") << false;
        QTest::newRow("quote inside") << QByteArray("\"a\"b\"") << false;
        QTest::newRow("lower-case weak") << QByteArray("w/\"a\"") << false;
        QTest::newRow("one quote") << QByteArray("\"") << false;
        QTest::newRow("DEL") << QByteArray("\"a\x7f\"") << false;
    }
    void onlyEtagsOfHttpsGrammarAreTaken() {
        QFETCH(QByteArray, etag);
        QFETCH(bool, valid);
        QCOMPARE(carddav::isValidEtag(etag), valid);
    }

    // An answer read in pieces of any size reads as the whole; a value past
    // the limit stops it.
    void aMultistatusReadsTheSameInPieces_data() {
        QTest::addColumn<int>("piece");
        QTest::newRow("whole") << 0;
        QTest::newRow("byte by byte") << 1;
        QTest::newRow("seven bytes") << 7;
    }
    void aMultistatusReadsTheSameInPieces() {
        QFETCH(int, piece);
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
        carddav::MultistatusReader reader;
        for (qsizetype at = 0; at<body.size(); at += piece> 0 ? piece : body.size())
            QVERIFY(reader.feed(body.mid(at, piece > 0 ? piece : -1)));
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

        carddav::MultistatusReader strict(20);
        QVERIFY(!strict.feed(body));
        QVERIFY(strict.valueTooLong());
        QVERIFY(!strict.finish().valid);
        QVERIFY(!carddav::parseMultistatus(body.left(body.size() - 5)).valid);
    }

    // A server that names places outside the address book, sends tags that
    // would add header lines, answers too much or trickles: the sync takes in
    // only what lies inside, stops with a message, and sends nothing outside.
    void aHostileServerIsNotObeyed_data() {
        QTest::addColumn<QByteArrayList>("hrefs"); // each with a card, its ETag after a space
        QTest::addColumn<int>("cardLimit");        // bytes; 0: the usual
        QTest::addColumn<int>("answerLimit");
        QTest::addColumn<int>("trickleMs");
        QTest::addColumn<QString>("outcome"); // the summary or failure, in part
        const QByteArray ok = "/anna/book/ok.vcf \"1\"";
        QTest::newRow("other hosts")
            << QByteArrayList{ok, "http://evil.example/etc/x.vcf \"2\"", "/etc/y.vcf \"3\""} << 0
            << 0 << 0 << "; 2 outside the address book, ignored";
        QTest::newRow("line break in an ETag")
            << QByteArrayList{"/anna/book/ok.vcf \"1\"&#13;&#10;X-Injected: yes"} << 0 << 0 << 0
            << "The server gave /anna/book/ok.vcf a version tag (ETag) that is not valid";
        QTest::newRow("a card too large")
            << QByteArrayList{ok, "/anna/book/big.vcf \"2\""} << 2000 << 0 << 0
            << "The server at 127.0.0.1 sent a card larger than";
        QTest::newRow("an answer too large")
            << QByteArrayList(40, ok) << 0 << 4000 << 0
            << "The answer of the server at 127.0.0.1 is larger than";
        QTest::newRow("trickling") << QByteArrayList{ok} << 0 << 0 << 20
                                   << "The server at 127.0.0.1 did not finish its answer in time.";
    }
    void aHostileServerIsNotObeyed() {
        QFETCH(QByteArrayList, hrefs);
        QFETCH(int, cardLimit);
        QFETCH(int, answerLimit);
        QFETCH(int, trickleMs);
        QFETCH(QString, outcome);
        FakeDav fake([&](const FakeDav::Request& request) {
            if (request.method == "PROPFIND")
                return FakeDav::multistatus(
                    "<d:response><d:href>/anna/book/</d:href><d:propstat><d:prop>"
                    "<d:sync-token>t1</d:sync-token></d:prop></d:propstat>"
                    "</d:response>",
                    "t1");
            if (request.body.contains("addressbook-query")) {
                QByteArray cards;
                for (const QByteArray& entry : hrefs) {
                    const QByteArray href = entry.left(entry.indexOf(' '));
                    const QByteArray name = href.mid(href.lastIndexOf('/') + 1).split('.').first();
                    const QByteArray note(name == "big" ? 3000 : 100, 'n');
                    cards += cardResponse(href, entry.mid(href.size() + 1),
                                          cardOf(name, "NOTE:" + note + "\r\n"));
                }
                return FakeDav::multistatus(cards, "t1");
            }
            if (request.method == "REPORT")
                return FakeDav::multistatus({}, "t2");
            return FakeDav::answer("204 No Content");
        });
        fake.setTrickle(trickleMs);
        Device a(fake.url(u"/anna/book/"_s));
        a.engine.setDeadline(trickleMs > 0 ? 1000 : 60000);
        carddav::DavClient::Limits limits;
        if (cardLimit > 0)
            limits.card = cardLimit;
        if (answerLimit > 0)
            limits.answer = answerLimit;
        a.engine.setLimits(limits);
        const carddav::SyncSummary first = a.sync();
        QVERIFY2(first.text().contains(outcome), qPrintable(first.text()));
        QCOMPARE(a.folder.rows(u"select Href from tblSyncItem"_s),
                 first.ok ? QStringList{u"/anna/book/ok.vcf"_s} : QStringList());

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
        const QString untrusted = u"The server's certificate is not trusted \\(.+\\), so nothing "
                                  "was sent to 127\\.0\\.0\\.1\\."_s;
        Device a(book);
        QProcess program;
        program.start(QStringLiteral(ORVANTA_PROGRAM),
                      {u"--link-book"_s, u"Work"_s, u"--url"_s, book.toString(), u"--user"_s,
                       u"anna"_s, u"--password-file"_s, u"/dev/null"_s, u"--data-folder"_s,
                       a.folder.path()});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 1);
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(QRegularExpression(u"\\A"_s + untrusted + u"\n\\z"_s).match(err).hasMatch(),
                 qPrintable(err));
        QCOMPARE(a.folder.rows(u"select ContactBookName from tblContactBook"_s),
                 QStringList{u"Default"_s});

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
        tlsServer.makeAddressBook(u"book"_s);
        Device trusted(book);
        QCOMPARE(trusted.failure(), QString());
    }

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
        QTest::keyClicks(dialog->findChild<QLineEdit*>("txtSyncUrl"), server.root().toString());
        QTest::keyClicks(dialog->findChild<QLineEdit*>("txtSyncUser"), server.user());
        QTest::keyClicks(dialog->findChild<QLineEdit*>("txtSyncPassword"), server.password());
        click(*dialog, "cmdSyncFind");
        auto* books = dialog->findChild<QListWidget*>("lstAddressBooks");
        QTRY_COMPARE_WITH_TIMEOUT(books->count(), 2, serverWait);
        books->setCurrentRow(0);
        click(*dialog, "cmdSyncLink");
        QCOMPARE(dialog->findChild<QLabel*>("lblSyncMessage")->text(),
                 u"The book “Default” is linked to “Family”."_s);
        QCOMPARE(SyncStore(w.ConnectionString()).account(u"Default"_s)->url, book.toString());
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

        // Linked to another address book, the book forgets the old one's items
        // and password.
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
        PasswordAnswerer answerer(server.password());
        QTRY_VERIFY_WITH_TIMEOUT(statusOf(f.window()).startsWith(u"Last sync: "_s), serverWait);
        QCOMPARE(f.listed(), QStringList{u"Finn|Fox"_s});
        syncNow(f);
        QCOMPARE(answerer.asked,
                 QStringList{why + u"\nPassword of anna at 127.0.0.1 for the book “Default”:"_s});
        if (keyring.available)
            QCOMPARE(keyring.entries.value(key), server.password());
    }

    // A stop while the password is asked for (the keyring and the question
    // both run an event loop) ends the sync there.
    void aSyncStoppedWhileThePasswordIsAskedGoesNoFurther() {
        Device a(newAddressBook());
        a.engine.setPasswordSource([&](const SyncAccount&) {
            QEventLoop asking;
            connect(&a.engine, &SyncEngine::finished, &asking, &QEventLoop::quit);
            QTimer::singleShot(0, &a.engine, &SyncEngine::cancel);
            asking.exec();
            return std::optional<QString>(server.password());
        });
        QSignalSpy progress(&a.engine, &SyncEngine::progress),
            books(&a.engine, &SyncEngine::bookFinished);
        QCOMPARE(a.sync().text(), u"Default: sync failed: The sync was stopped."_s);
        QCOMPARE(books.count(), 1);
        QCOMPARE(progress.count(), 0);
        QVERIFY(!a.engine.isRunning());
    }

    // Two programs syncing one data folder would each send its new
    // contacts; the second says so and stops, also while the first is stuck,
    // and a first one that died holds nothing.
    void oneSyncPerDataFolderAtATime() {
        bool hold = true;
        FakeDav fake([&](const FakeDav::Request&) {
            return hold ? QByteArray()
                        : FakeDav::answer("401 Unauthorized",
                                          "WWW-Authenticate: Basic realm=\"x\"\r\n");
        });
        ContactFolder folder;
        QVERIFY(SyncStore(folder.connectionString())
                    .link(u"Default"_s, fake.url(u"/book/"_s).toString(), u"anna"_s));
        auto start = [&](QProcess& program) {
            program.start(QStringLiteral(ORVANTA_PROGRAM),
                          {u"--sync"_s, u"--data-folder"_s, folder.path()});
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

    // What the server's answers make of the book, and whether its token is
    // kept: only when every change it listed was applied.
    void aServerAnswerIsTakenInWhole_data() {
        QTest::addColumn<QByteArrayList>("listed");
        QTest::addColumn<QByteArrayList>("served"); // by the multiget
        QTest::addColumn<QString>("local");         // a new contact here
        QTest::addColumn<QByteArray>("putStatus");
        QTest::addColumn<QByteArray>("getStatus"); // of the card after a refused upload
        QTest::addColumn<QStringList>("stored");   // last name: conflict copy or not
        QTest::addColumn<QString>("token");
        const QByteArrayList none;
        QTest::newRow("every card answered")
            << QByteArrayList{"a", "b"} << QByteArrayList{"a", "b"} << QString() << QByteArray()
            << QByteArray() << QStringList{u"a:0"_s, u"b:0"_s} << u"t2"_s;
        QTest::newRow("a card left out of the answer")
            << QByteArrayList{"a", "b"} << QByteArrayList{"a"} << QString() << QByteArray()
            << QByteArray() << QStringList{u"a:0"_s} << u"t1"_s;
        QTest::newRow("a new card taken") << none << none << u"Lou"_s << QByteArray("201 Created")
                                          << QByteArray() << QStringList{u"Lou:0"_s} << u"t2"_s;
        QTest::newRow("a new card refused: one there already")
            << none << none << u"Lou"_s << QByteArray("412 Precondition Failed")
            << QByteArray("200 OK") << QStringList{u"Lou:1"_s, u"Sam:0"_s} << u"t2"_s;
        QTest::newRow("a card refused, then gone there")
            << none << none << u"Lou"_s << QByteArray("412 Precondition Failed")
            << QByteArray("404 Not Found") << QStringList{u"Lou:0"_s} << u"t2"_s;
    }
    void aServerAnswerIsTakenInWhole() {
        QFETCH(QByteArrayList, listed);
        QFETCH(QByteArrayList, served);
        QFETCH(QString, local);
        QFETCH(QByteArray, putStatus);
        QFETCH(QByteArray, getStatus);
        QFETCH(QStringList, stored);
        QFETCH(QString, token);
        FakeDav fake([&](const FakeDav::Request& r) {
            QByteArray responses;
            if (r.method == "REPORT" && r.body.contains("sync-collection")) {
                for (const QByteArray& name : listed)
                    responses += cardResponse("/book/" + name + ".vcf", "\"e-" + name + '"');
                return FakeDav::multistatus(responses, "t2");
            }
            if (r.method == "REPORT" && r.body.contains("addressbook-multiget")) {
                for (const QByteArray& name : served)
                    responses +=
                        cardResponse("/book/" + name + ".vcf", "\"e-" + name + '"', cardOf(name));
                return FakeDav::multistatus(responses);
            }
            if (r.method == "PUT")
                return FakeDav::answer(putStatus, "ETag: \"e-put\"\r\n");
            if (r.method == "GET" && getStatus != "200 OK")
                return FakeDav::answer(getStatus);
            if (r.method == "GET")
                return FakeDav::answer("200 OK", "ETag: \"e-sam\"\r\n", cardOf("Sam"));
            return FakeDav::answer("404 Not Found");
        });
        Device a(fake.url(u"/book/"_s));
        a.folder.execute(u"update tblSyncAccount set SyncToken = 't1'"_s);
        if (!local.isEmpty())
            a.folder.addContact({.lastName = local});
        QCOMPARE(a.failure(), QString());
        QCOMPARE(a.folder.rows(u"select LastName || ':' || (Comments like 'Conflict copy, %') "
                               "from tblContactDetails order by LastName"_s),
                 stored);
        QCOMPARE(a.folder.rows(u"select SyncToken from tblSyncAccount"_s), QStringList{token});
    }

    // A card the multiget gives as gone, by a 404 or with its data only in a
    // failed propstat, is gone here too when it was not changed here.
    void aCardTheMultigetGivesAsGoneLeavesHere_data() {
        QTest::addColumn<QByteArray>("answer"); // after the card's href
        QTest::newRow("404") << QByteArray("<d:status>HTTP/1.1 404 Not Found</d:status>");
        QTest::newRow("data in a failed propstat")
            << QByteArray("<d:propstat><d:prop><d:getetag>\"e2\"</d:getetag></d:prop>"
                          "<d:status>HTTP/1.1 200 OK</d:status></d:propstat><d:propstat><d:prop>"
                          "<c:address-data/></d:prop><d:status>HTTP/1.1 404 Not Found</d:status>"
                          "</d:propstat>");
    }
    void aCardTheMultigetGivesAsGoneLeavesHere() {
        QFETCH(QByteArray, answer);
        QByteArray syncs = "0";
        FakeDav fake([&](const FakeDav::Request& r) {
            if (r.body.contains("sync-collection")) {
                syncs = QByteArray::number(syncs.toInt() + 1);
                return FakeDav::multistatus(cardResponse("/book/a.vcf", '"' + syncs + '"'), syncs);
            }
            if (r.body.contains("addressbook-multiget"))
                return FakeDav::multistatus(syncs == "1"
                                                ? cardResponse("/book/a.vcf", "\"1\"", cardOf("a"))
                                                : "<d:response><d:href>/book/a.vcf"
                                                  "</d:href>" +
                                                      answer + "</d:response>");
            return FakeDav::answer("404 Not Found");
        });
        Device a(fake.url(u"/book/"_s));
        a.folder.execute(u"update tblSyncAccount set SyncToken = '0'"_s);
        QCOMPARE(a.failure(), QString());
        QCOMPARE(a.contacts().size(), 1);
        QCOMPARE(a.sync().text(), u"Default: 0 received, 0 sent, 1 removed here, 0 removed on "
                                  "the server, 0 conflicts"_s);
        QCOMPARE(a.folder.count(u"tblContactDetails"_s) + a.folder.count(u"tblSyncItem"_s), 0);
    }

    // Deleted by another program, a contact leaves the server, and a new one
    // that program gives its id is sent as a card of its own.
    void aContactDeletedByAnotherProgramLeavesTheServer() {
        const QUrl url = newAddressBook();
        Device a(url), b(url);
        const qint64 id = a.folder.addContact({.lastName = u"Ivy"_s});
        QCOMPARE(a.failure(), QString());
        const QStringList hrefBefore = a.folder.rows(u"select Href from tblSyncItem"_s);
        a.folder.execute(u"delete from tblContactDetails where pkContactDetailsId = %1"_s.arg(id));
        a.folder.execute(u"insert into tblContactDetails (pkContactDetailsId, LastName, "
                         "fkContactType, fkContactBookId) values (%1, 'Jay', 1, 1)"_s.arg(id));
        QCOMPARE(a.sync().text(), u"Default: 0 received, 1 sent, 0 removed here, 1 removed on "
                                  "the server, 0 conflicts"_s);
        const QStringList hrefAfter = a.folder.rows(u"select Href from tblSyncItem"_s);
        QCOMPARE(hrefAfter.size(), 1);
        QVERIFY(hrefAfter != hrefBefore);
        QCOMPARE(b.failure(), QString());
        QCOMPARE(b.folder.rows(u"select LastName from tblContactDetails"_s), QStringList{u"Jay"_s});
    }

    // A book removed during its sync receives nothing more; removed in this
    // window, its sync stops at once.
    void aBookRemovedWhileItSyncsGetsNothingMore_data() {
        QTest::addColumn<bool>("here");
        QTest::addColumn<QString>("message");
        QTest::newRow("by another program") << false << u"The book was removed or linked"_s;
        QTest::newRow("in this window") << true << u"The book was removed during the sync."_s;
    }
    void aBookRemovedWhileItSyncsGetsNothingMore() {
        QFETCH(bool, here);
        QFETCH(QString, message);
        const QUrl url = newAddressBook();
        QVERIFY(putCard(url, "Hal", "Hill").isValid());
        Device a(url);
        bool removed = false;
        connect(&a.engine, &SyncEngine::progress, this, [&](const QString& progress) {
            if (!removed && progress.contains(u"receiving cards"_s)) {
                removed = true;
                ContactStore(a.folder.connectionString()).removeBook(u"Default"_s);
                if (here)
                    a.engine.stopBook(u"Default"_s);
            }
        });
        const QString failure = a.failure();
        disconnect(&a.engine, &SyncEngine::progress, this, nullptr);
        QVERIFY2(failure.contains(message), qPrintable(failure));
        QCOMPARE(a.folder.count(u"tblContactDetails"_s), 0);
        QCOMPARE(a.folder.count(u"tblSyncItem"_s), 0);
    }

    // A server value too long to take in is said, and no edit here replaces it.
    void aValueTooLongToTakeInStaysOnTheServer() {
        const QUrl url = newAddressBook();
        const QUrl kim =
            putCard(url, "Kim", "Kay", "NOTE:" + QByteArray((4 << 20) + 16, 'n') + "\r\n");
        QVERIFY(kim.isValid());
        Device a(url);
        carddav::SyncSummary s = a.sync();
        QVERIFY2(s.ok && s.received == 1 && s.warnings.size() == 1 &&
                     s.warnings[0].contains(u"The NOTE value"_s),
                 qPrintable(s.text()));
        a.edit(u"Kay"_s, u"Comments = 'mine', HomePhoneNumber = '555'"_s);
        s = a.sync();
        QVERIFY2(s.ok && s.sent == 0 && s.warnings.size() == 1 &&
                     s.warnings[0].startsWith(u"The change to Kim Kay was not sent"_s),
                 qPrintable(s.text()));
        const QByteArray there = server.request("GET", kim).body;
        QVERIFY(there.size() > (4 << 20));
        QVERIFY(!there.contains("mine"));
    }

    void aTypedAddressBecomesAServerUrl() {
        const QStringList typed{u"contacts.example.org"_s, u" http://127.0.0.1:5232 "_s,
                                u"https://h.example/dav/anna/"_s, u"ftp://h.example/"_s, u"  "_s};
        const QStringList made{u"https://contacts.example.org/"_s, u"http://127.0.0.1:5232/"_s,
                               u"https://h.example/dav/anna/"_s, QString(), QString()};
        for (int i = 0; i < typed.size(); ++i)
            QCOMPARE(carddav::AddressBookDiscovery::serverUrl(typed[i]).toString(), made[i]);
    }

    // A contact with a kept card (an imported one) goes up as that card: its
    // UID and every property; the other device keeps it whole in turn.
    void aKeptCardGoesUpWhole_data() { addServerRows(); }
    void aKeptCardGoesUpWhole() {
        serverOfTheRow();
        const QUrl url = newAddressBook();
        Device a(url), b(url);
        const qint64 id = a.folder.addContact({.firstName = u"Ida"_s, .lastName = u"Kept"_s});
        CardStore(a.folder.connectionString())
            .keep(id, {u"kept-1"_s,
                       "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:kept-1\r\nFN:Ida Kept\r\n"
                       "N:Kept;Ida;;;\r\nX-FOO;X-P=1:bar\r\nEND:VCARD\r\n",
                       {}});
        QCOMPARE(a.failure(), QString());
        QCOMPARE(b.failure(), QString());
        const QStringList cards = b.folder.rows(u"select Uid, Card from tblContactCard"_s);
        QCOMPARE(cards.size(), 1);
        QVERIFY2(cards[0].startsWith(u"kept-1|"_s) && cards[0].contains(u"X-FOO;X-P=1:bar"_s),
                 qPrintable(cards[0]));
    }

    // Letters beyond ASCII and several lines go over unchanged, an edit keeps
    // the properties no field shows, a contact changed on both sides gives the
    // server's version and a copy of this one, and one deleted on one side and
    // changed on the other comes back. Last: it stops and restarts the server.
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
        for (int i = 0; i < 40; ++i)
            b.folder.addContact({.lastName = u"Many%1"_s.arg(i)});
        QCOMPARE(b.failure(), QString());
        // The server going away mid-sync: what was there is there, unchanged,
        // and what came is whole.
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
        QCOMPARE(partial.size(), 14);
        for (const QString& row : before)
            QVERIFY(partial.contains(row));
        QVERIFY2(server.start(), qPrintable(server.error()));
        QCOMPARE(a.failure(), QString());
        QCOMPARE(b.failure(), QString());
        QCOMPARE(b.contacts().size(), 45);
        QCOMPARE(b.contacts(), a.contacts());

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
        QCOMPARE(contacts.size(), 46);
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
        QCOMPARE(b.contacts().size(), 41);
        QCOMPARE(a.sync().text(), u"Default: 0 received, 0 sent, 0 removed here, 0 removed on "
                                  "the server, 0 conflicts"_s);
        // The server's sync token is kept for the next, incremental sync.
        SyncStore store(a.folder.connectionString());
        QVERIFY(!store.account(u"Default"_s)->syncToken.isEmpty());
        // Linked elsewhere, the old items go; removing the book removes the link.
        QVERIFY(!store.link(u"No such book"_s, url.toString(), u"anna"_s));
        // Linking again starts without the old link's failure.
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

    // A card one device sent and another deleted before the first syncs
    // again leaves the first too.
    void aCardSentHereAndDeletedThereLeavesHere_data() { addServerRows(); }
    void aCardSentHereAndDeletedThereLeavesHere() {
        serverOfTheRow();
        const QUrl url = newAddressBook();
        Device a(url), b(url);
        // As a file linked by an older version has it.
        a.folder.execute(u"ALTER TABLE tblSyncItem DROP COLUMN SentSinceToken"_s);
        a.folder.addContact({.lastName = u"Eel"_s});
        QCOMPARE(a.failure(), QString());
        QCOMPARE(b.failure(), QString());
        b.edit(u"Eel"_s);
        QCOMPARE(b.failure(), QString());
        const QString summary = a.sync().text();
        QCOMPARE(summary, u"Default: 0 received, 0 sent, 1 removed here, 0 removed on the "
                          "server, 0 conflicts"_s);
        QCOMPARE(a.contacts(), QStringList());
    }

    // The command line links a book and syncs it; the password never lands
    // in the contact file or the output; what puts it at risk is said on
    // standard error; --sync takes a password file.
    void theCommandLineGuardsThePassword_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QStringList>("arguments"); // URL: the address book's, FILE: the password's
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error"); // standard error, in part
        const QStringList link{u"--link-book"_s, u"Default"_s, u"--url"_s,           u"URL"_s,
                               u"--user"_s,      u"anna"_s,    u"--password-file"_s, u"FILE"_s,
                               u"--sync"_s};
        const int privateFile = 0600, readable = 0644;
        QTest::newRow("password in the address")
            << u"radicale"_s
            << QStringList{u"--link-book"_s, u"Default"_s, u"--url"_s,           u"PASSWORD-URL"_s,
                           u"--user"_s,      u"anna"_s,    u"--password-file"_s, u"FILE"_s}
            << privateFile << 1 << u"The address holds a password"_s;
        QTest::newRow("plain http") << u"radicale"_s << link << privateFile << 0
                                    << u"is a plain http:// address: the password goes to the "
                                       "server unencrypted."_s;
        QTest::newRow("readable password file") << u"radicale"_s << link << readable << 0
                                                << u"other users can read the password file"_s;
        QTest::newRow("sync with a password file")
            << u"radicale"_s << QStringList{u"--sync"_s, u"--password-file"_s, u"FILE"_s}
            << privateFile << 0 << u"Warning: "_s;
        QTest::newRow("xandikos") << u"xandikos"_s << link << privateFile << 0 << u"Warning: "_s;
    }
    void theCommandLineGuardsThePassword() {
        DavServer& server = serverOfTheRow();
        QFETCH(QStringList, arguments);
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
        arguments.replaceInStrings(u"PASSWORD-URL"_s, withPassword.toString());
        arguments.replaceInStrings(u"URL"_s, book.toString());
        arguments.replaceInStrings(u"FILE"_s, passwordFile);
        QProcess program;
        program.start(QStringLiteral(ORVANTA_PROGRAM),
                      arguments + QStringList{u"--data-folder"_s, folder.path()});
        program.closeWriteChannel(); // no password to ask for on the terminal
        QVERIFY(program.waitForFinished(serverWait));
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(program.exitCode() == exitCode, qPrintable(err));
        QVERIFY2(err.contains(error), qPrintable(err));
        QVERIFY(!(out + err).contains(server.password()));
        const QDir dir(folder.path());
        for (const QString& file : dir.entryList({u"contacts.mdb*"_s})) {
            QFile stored(dir.filePath(file));
            QVERIFY(stored.open(QIODevice::ReadOnly));
            QVERIFY2(!stored.readAll().contains(server.password().toUtf8()), qPrintable(file));
        }
        QCOMPARE(folder.rows(u"select FirstName || ' ' || LastName from tblContactDetails"_s),
                 exitCode == 0 ? QStringList{u"Cleo Line"_s} : QStringList());
    }

    // Before anything is linked, the dialog warns of plain http and takes no
    // password inside the address.
    void theDialogGuardsThePassword() {
        KeyringDouble keyring;
        MainWindowFixture f;
        f.trigger("mnuSyncSettings");
        auto* dialog = f.window().findChild<SyncSettingsDialog*>();
        auto* url = dialog->findChild<QLineEdit*>("txtSyncUrl");
        auto* warning = dialog->findChild<QLabel*>("lblSyncWarning");
        QVERIFY(warning);
        QTest::keyClicks(url, u"127.0.0.1"_s); // https is assumed
        QVERIFY(warning->isHidden());
        url->clear();
        QTest::keyClicks(url, u"http://anna:hunter2@127.0.0.1:%1/"_s.arg(server.root().port()));
        QVERIFY(!warning->isHidden());
        QTest::keyClicks(dialog->findChild<QLineEdit*>("txtSyncPassword"), u"x"_s);
        click(*dialog, "cmdSyncFind");
        QCOMPARE(dialog->findChild<QLabel*>("lblSyncMessage")->text(),
                 u"The address holds a password; leave it out of the address and enter it "
                 "under Password."_s);
        QCOMPARE(dialog->findChild<QListWidget*>("lstAddressBooks")->count(), 0);
        click(*dialog, "cmdSyncClose");
        QVERIFY(!SyncStore(f.folder.connectionString()).account(u"Default"_s));
    }
};
QTEST_MAIN(SyncTest)

#include "SyncTest.moc"
