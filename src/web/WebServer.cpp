/*
 * Serves the self-service over Qt's HTTP server. start checks the configuration, opens a TLS or
 * plain TCP listener and guards each socket's incoming bytes. handleRequest hands every parsed
 * request to answer, which rejects oversized or unknown requests, rate-limits by session or
 * address, builds a Visit in the chosen language and lets Impl::route pick a handler. Sessions,
 * rate windows and wrong-PIN counts live in Impl and share one clock that setClock can replace.
 * Every reply gets security headers, and every reply except the static files gets Cache-Control
 * no-store.
 */
#include "web/WebServer.h"

#include "frame/Login.h"
#include "masterdata/Lookups.h"
#include "schema/AttendCodes.h"
#include "syslib/FilledError.h"
#include "syslib/Session.h"
#include "web/Visit.h"

#include <cmath>
#include <map>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>

namespace gravo::web {

namespace {

// Names of the cookies that carry the session token and the chosen language code.
const QByteArray SessionCookie = "gravo_session";
const QByteArray LanguageCookie = "lang";
// 15 × 60 × 1000 = 900000 ms: once an address's last wrong PIN is older than this, it starts
// counting afresh.
constexpr qint64 AddressForgetMs = 15 * 60 * 1000;

void logLine(const QString& line) {
    QTextStream(stderr) << line << '\n';
}

// The left join also yields a holder without a group; its group columns read as 0, so both views
// and admin come out false.
std::optional<Holder> readHolder(const db::Connection& c, const QString& holderNo) {
    QSqlQuery q = c.run(QStringLiteral("Select h.HolderNo, h.HolderName, h.DepartmentNo, "
                                       "g.LeaveView, g.OTView, g.GroupLevel From HolderData h "
                                       "Left Join GroupData g On g.GroupNo = h.GroupNo Where "
                                       "h.HolderNo = ?"),
                        {holderNo});
    if (!db::next(q)) return std::nullopt;
    Holder h;
    h.no = q.value(0).toString().trimmed();
    h.name = q.value(1).toString().trimmed();
    h.departmentNo = q.value(2).toString().trimmed();
    h.leaveView = q.value(3).toInt() != 0;
    h.overTimeView = q.value(4).toInt() != 0;
    h.admin = q.value(5).toInt() != 0;
    return h;
}

// The page a language switch goes back to: the path and query of the page it was
// clicked on, when that is one of this service's pages; never another site.
QString backTo(const QByteArray& referer) {
    // Only the path is checked, not the host, and the result is relative. A referer from any site
    // whose path is /month yields /month, so the redirect stays on this service.
    const QUrl url(QString::fromUtf8(referer));
    const QString path = url.path();
    static const QStringList pages = {"/login",    "/month",   "/requests",
                                      "/balances", "/approve", "/absent"};
    if (!pages.contains(path)) return QStringLiteral("/");
    return url.hasQuery() ? path + QLatin1Char('?') + url.query(QUrl::FullyEncoded) : path;
}

QSslKey readKey(const QByteArray& pem) {
    // The PEM is tried as RSA, then EC, then DSA, with no passphrase; the first that parses wins.
    for (QSsl::KeyAlgorithm a : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        QSslKey k(pem, a, QSsl::Pem);
        if (!k.isNull()) return k;
    }
    return QSslKey();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // The message names the path and the system's reason, and start lets it propagate to its
    // caller.
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("%1 cannot be read: %2").arg(path, f.errorString()));
    return f.readAll();
}

// What a connection has sent since its last answer. The HTTP server reads a
// whole request into memory before it is handled, so a connection that sends more
// than a request may hold (the body limit and room for the headers) is dropped as
// it comes in, before it can fill the memory.
const char* const BytesSent = "gravoBytesSent";
constexpr qint64 HeaderRoom = 64 * 1024;

void guard(QTcpSocket* socket, qint64 limit) {
    // Connected before the server's own handler: it runs first on every arrival.
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, limit] {
        const qint64 sent = socket->property(BytesSent).toLongLong() + socket->bytesAvailable();
        socket->setProperty(BytesSent, sent);
        // With the default body limit, a connection is aborted once it has sent more than 16384 +
        // 65536 = 81920 bytes without an answer.
        if (sent > limit + HeaderRoom) socket->abort();
    });
}

class GuardedTcpServer : public QTcpServer {
public:
    GuardedTcpServer(qint64 limit, QObject* parent) : QTcpServer(parent), limit_(limit) {}

protected:
    // Replaces the default socket creation so that guard is connected before the socket is queued
    // for the HTTP server.
    void incomingConnection(qintptr handle) override {
        auto* socket = new QTcpSocket(this);
        // A descriptor that cannot be adopted is dropped without ever being queued.
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        guard(socket, limit_);
        addPendingConnection(socket);
    }

private:
    qint64 limit_;
};

} // namespace

struct WebServer::Impl {
    // Idle minutes become milliseconds in 64 bits: 20 minutes gives 1200000 ms.
    Impl(Session& s, db::Connection& c, WebConfig config)
        : s(s), c(c), config(std::move(config)), pages(s.sys.AppPath),
          sessions(qint64(this->config.idleMinutes) * 60 * 1000),
          limit(this->config.requestsPerMinute) {
        // Each language gets its own Session so both stay loaded at once; texts caches their page
        // texts, and chooseLanguage accepts only these two keys.
        for (const char* name : {"ENG", "CHT"}) {
            const QString code = QString::fromLatin1(name);
            auto lang = std::make_unique<Session>(s.sys.AppPath);
            lang->openLanguage(code);
            texts[code] = PageRenderer::texts(*lang);
            langs[code] = std::move(lang);
        }
    }

    Session& s;
    db::Connection& c;
    WebConfig config;
    PageRenderer pages;
    SessionStore sessions;
    RateLimit limit;
    // Wrong PINs per source address. No right PIN resets them (a guesser would log
    // in as himself between guesses); a quarter of an hour without one does.
    LoginAttempts byAddress;
    // The time on clock when each address last sent a wrong PIN.
    QHash<QString, qint64> lastWrong;
    std::function<qint64()> clock = steadyClock();
    void wrongFrom(const QString& address);
    std::map<QString, std::unique_ptr<Session>> langs;
    std::map<QString, mu::data> texts;
    QString address;

    // Plain HTTP applies whenever the certificate or key is missing; the result is passed to
    // cookie() for every Set-Cookie.
    bool plainHttp() const { return !config.tls(); }
    Reply route(Visit& v);
    Reply loginPage(Visit& v, int status = 200);
    Reply postLogin(Visit& v);
    Reply answerLogin(Visit& v, frame::PinLogin result, const QString& holderNo, qint64 waitMs);
    Reply postLogout(Visit& v);
    Reply switchLanguage(Visit& v);
    void setUser(Visit& v);
    QString chooseLanguage(const WebRequest& r) const;
};

// Page texts come from the Web section of this visit's language, with def as the fallback.
QString Visit::text(const char* key, const char* def) const {
    return lang.manager(QStringLiteral("Web"), QString::fromLatin1(key), QString::fromUtf8(def));
}

QString Visit::codeName(const QString& attendNo, const QString& storedName) const {
    return schema::codeNameIn(attendNo, storedName, lang.languageCode());
}

// Error texts are looked up through the Message section of this visit's language.
QString Visit::message(const Error& e) const {
    return shownMessage(e, [this](const QString& key, const QString& def) {
        return lang.common(QStringLiteral("Message"), key, def);
    });
}

Reply Visit::page(const QString& name, int status) {
    // A flash left by doneAndGo is shown once: it fills done unless the handler already set one,
    // and it is cleared either way.
    if (session && !session->flash.isEmpty()) {
        if (done.isEmpty()) done = session->flash;
        session->flash.clear();
    }
    if (name == QLatin1String("message"))
        view.set("title", text("Problem", "This cannot be done").toStdString());
    if (!error.isEmpty()) view.set("error", error.toStdString());
    if (!done.isEmpty()) view.set("done", done.toStdString());
    Reply r;
    r.status = status;
    r.body = pages.render(name, view);
    return r;
}

// Stores the text in the session so the page reached after the redirect shows it; without a
// session the text is lost.
Reply Visit::doneAndGo(const QString& doneText, const QString& to) {
    if (session) session->flash = doneText;
    return Reply::redirect(to);
}

bool Visit::csrfValid() const {
    // Returns false without a session, and sameToken refuses an empty value, so a form without a
    // csrf field never passes.
    return session && sameToken(req.field(QStringLiteral("csrf")).toUtf8(), session->csrf);
}

// Used by route for refused requests: a 403 message page in the visit's language.
Reply forbidden(Visit& v) {
    v.error = v.text("Forbidden", "You may not see or change this.");
    return v.page(QStringLiteral("message"), 403);
}

WebServer::WebServer(Session& s, db::Connection& c, WebConfig config, QObject* parent)
    : QAbstractHttpServer(parent), d(std::make_unique<Impl>(s, c, std::move(config))) {}

WebServer::~WebServer() = default;

quint16 WebServer::start() {
    const WebConfig& cfg = d->config;
    // The configuration is checked before anything is opened, so a refusal throws without reading
    // files or binding a port.
    if (const QString why = bindRefusal(cfg); !why.isEmpty()) throw Error(why);
    // This case is reachable only with insecureLan set, since bindRefusal refuses it otherwise.
    if (!cfg.tls() && !isLoopback(cfg.bind))
        logLine(QStringLiteral("Warning: serving %1 over plain HTTP (--insecure-lan): PINs and "
                               "session cookies cross the network readable.")
                    .arg(cfg.bind));
    QTcpServer* server = nullptr;
    if (cfg.tls()) {
        const QSslCertificate cert(readFile(cfg.certificate), QSsl::Pem);
        if (cert.isNull())
            throw Error(QStringLiteral("%1 holds no PEM certificate.").arg(cfg.certificate));
        const QSslKey key = readKey(readFile(cfg.key));
        if (key.isNull())
            throw Error(
                QStringLiteral("%1 holds no PEM private key without passphrase.").arg(cfg.key));
        auto* ssl = new QSslServer(this);
        const qint64 limit = cfg.bodyLimit;
        // QSslServer creates its own sockets, so each one gets its guard when its handshake
        // starts.
        connect(ssl, &QSslServer::startedEncryptionHandshake, ssl,
                [limit](QSslSocket* socket) { guard(socket, limit); });
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(cert);
        conf.setPrivateKey(key);
        // Clients that offer only TLS versions older than 1.2 cannot connect.
        conf.setProtocol(QSsl::TlsV1_2OrLater);
        ssl->setSslConfiguration(conf);
        server = ssl;
    } else {
        server = new GuardedTcpServer(cfg.bodyLimit, this);
    }
    // localhost maps to the IPv4 loopback; anything else is parsed as an address, which
    // bindRefusal has already checked.
    const QHostAddress address =
        cfg.bind.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
            ? QHostAddress(QHostAddress::LocalHost)
            : QHostAddress(cfg.bind);
    if (!server->listen(address, quint16(cfg.port))) {
        const QString why = server->errorString();
        // On failure the server is deleted before throwing, so no unbound listener stays among
        // this object's children.
        delete server;
        throw Error(
            QStringLiteral("Cannot listen on %1 port %2: %3").arg(cfg.bind).arg(cfg.port).arg(why));
    }
    bind(server);
    // IPv6 hosts are bracketed so the port can follow: ::1 becomes [::1].
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
                             : address.toString();
    // serverPort is the port actually bound, so Port 0 shows the port the system chose.
    d->address = QStringLiteral("%1://%2:%3/")
                     .arg(cfg.tls() ? QStringLiteral("https") : QStringLiteral("http"), host)
                     .arg(server->serverPort());
    return server->serverPort();
}

QString WebServer::address() const {
    return d->address;
}

void WebServer::setClock(const std::function<qint64()>& clock) {
    // One clock drives the wrong-PIN memory, both login-attempt counters, session idle times and
    // rate windows, so tests can move them all together.
    d->clock = clock;
    d->s.loginAttempts.setClock(clock);
    d->byAddress.setClock(clock);
    d->sessions.setClock(clock);
    d->limit.setClock(clock);
}

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Resetting the guard's count here lets a kept-alive connection send many requests, each one
    // within the limit.
    socket->setProperty(BytesSent, 0); // the next request counts afresh
    const Reply r = answer(readRequest(request));
    const auto status = static_cast<QHttpServerResponse::StatusCode>(r.status);
    if (request.method() == QHttpServerRequest::Method::Head) {
        // The headers a GET would have, its length included, and no body.
        QHttpServerResponder responder = makeResponder(request, socket);
        responder.writeStatusLine(status);
        responder.writeHeader("Content-Type", r.mime);
        responder.writeHeader("Content-Length", QByteArray::number(r.body.size()));
        for (const auto& [name, value] : r.headers)
            responder.writeHeader(name, value);
        responder.writeBody(QByteArray());
        return true;
    }
    QHttpServerResponse response(r.mime, r.body, status);
    for (const auto& [name, value] : r.headers)
        response.addHeader(name, value);
    response.write(makeResponder(request, socket));
    return true;
}

void WebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

QString WebServer::Impl::chooseLanguage(const WebRequest& r) const {
    const QString chosen = QString::fromLatin1(r.cookies.value(LanguageCookie));
    // The cookie counts only when it names a loaded language; otherwise Accept-Language decides
    // between CHT and ENG.
    if (langs.count(chosen)) return chosen;
    return prefersChinese(r.acceptLanguage) ? QStringLiteral("CHT") : QStringLiteral("ENG");
}

Reply WebServer::answer(const WebRequest& r) {
    Reply reply;
    // The size check comes first, before any session lookup or rate counting.
    if (r.bodySize > d->config.bodyLimit) {
        reply = Reply::text(413, QStringLiteral("The request is too large."));
    } else if (!r.knownMethod) {
        reply = Reply::text(405, QStringLiteral("Method not allowed."));
    } else {
        const QString code = d->chooseLanguage(r);
        const QByteArray token = r.cookies.value(SessionCookie);
        WebSession* ws = token.isEmpty() ? nullptr : d->sessions.find(token);
        // Requests with a live session are limited per token, and requests without one per peer
        // address; the s: and a: prefixes keep the two kinds of key apart.
        const QByteArray limitKey =
            ws ? QByteArray("s:") + ws->token : QByteArray("a:") + r.peer.toString().toLatin1();
        if (!d->limit.allow(limitKey)) {
            reply = Reply::text(429, QStringLiteral("Too many requests; please wait a minute."));
            reply.add("Retry-After", "60");
        } else {
            // The Visit borrows the chosen language's Session and texts for this one request.
            Visit v{r, d->c, *d->langs.at(code), d->pages, ws, {}, d->texts.at(code), {}, {}};
            v.view.set("htmlLang", code == QLatin1String("CHT") ? "zh-Hant" : "en");
            try {
                reply = d->route(v);
            } catch (const Error& e) {
                logLine(QStringLiteral("%1 %2: %3").arg(r.post ? "POST" : "GET", r.path, e.text()));
                v.error = v.message(e);
                reply = v.page(QStringLiteral("message"), 500);
            }
        }
    }
    addSecurityHeaders(reply);
    // Only the stylesheet and icon replies carry max-age=600, so every other reply is marked
    // no-store.
    if (!reply.headers.contains({"Cache-Control", "max-age=600"}))
        reply.add("Cache-Control", "no-store");
    return reply;
}

void WebServer::Impl::setUser(Visit& v) {
    // The csrf value is set even without a login, because the login form needs it; the user block
    // is added only once a holder is known.
    v.view.set("csrf", v.session ? v.session->csrf.toStdString() : std::string());
    if (v.holder.no.isEmpty()) return;
    mu::data user;
    user.set("holderNo", v.holder.no.toStdString());
    user.set("holderName", v.holder.name.toStdString());
    user.set("supervisor", v.holder.supervisor());
    v.view.set("user", user);
}

Reply WebServer::Impl::route(Visit& v) {
    const WebRequest& r = v.req;
    // Static files are answered before the holder is read from the database.
    if (r.path == QLatin1String("/static/style.css") && !r.post) {
        Reply css;
        css.mime = "text/css; charset=utf-8";
        css.body = pages.stylesheet();
        css.add("Cache-Control", "max-age=600");
        return css;
    }
    // With no icon, /favicon.ico falls through to the route table and ends as a 404.
    if (r.path == QLatin1String("/favicon.ico") && !r.post && !pages.icon().isEmpty()) {
        Reply icon;
        icon.mime = "image/png";
        icon.body = pages.icon();
        icon.add("Cache-Control", "max-age=600");
        return icon;
    }
    if (v.session && v.session->loggedIn()) {
        // The holder is read afresh on every request, so a holder removed on the desktop loses the
        // session at once.
        if (std::optional<Holder> h = readHolder(c, v.session->holderNo)) {
            v.holder = *h;
        } else { // removed on the desktop meanwhile
            sessions.end(v.session->token);
            v.session = nullptr;
        }
    }
    setUser(v);
    // Language switching and the login pages work with or without a login.
    if (r.path == QLatin1String("/lang") && !r.post) return switchLanguage(v);
    if (r.path == QLatin1String("/login")) return r.post ? postLogin(v) : loginPage(v);
    const bool in = !v.holder.no.isEmpty();
    if (r.path == QLatin1String("/") && !r.post)
        return Reply::redirect(in ? QStringLiteral("/month") : QStringLiteral("/login"));

    struct Route {
        const char* path;
        bool post;
        bool supervisor;
        Reply (*handler)(Visit&);
    };
    static const Route routes[] = {
        {"/month", false, false, monthPage},
        {"/requests", false, false, requestsPage},
        {"/requests/leave", true, false, postLeaveRequest},
        {"/requests/overtime", true, false, postOverTimeRequest},
        {"/requests/withdraw", true, false, postWithdraw},
        {"/balances", false, false, balancesPage},
        {"/approve", false, true, approvePage},
        {"/approve", true, true, postDecision},
        {"/absent", false, true, absentPage},
    };
    // POST /logout is a known path but is not in the table; GET /logout counts as an unknown path
    // and gets 404.
    const bool logout = r.path == QLatin1String("/logout") && r.post;
    const Route* found = nullptr;
    bool pathKnown = logout;
    // /approve appears twice, once for GET and once for POST. A path seen only with the other
    // method just sets pathKnown, which later yields 405.
    for (const Route& route : routes) {
        if (r.path != QLatin1String(route.path)) continue;
        pathKnown = true;
        if (route.post == r.post) found = &route;
    }
    // Unknown paths answer 404 before the login check, whether the visitor is logged in or not.
    if (!pathKnown) {
        v.error = v.text("NotFound", "There is no such page.");
        return v.page(QStringLiteral("message"), 404);
    }
    // For a known page without a login, a GET redirects to the login page and a POST is refused
    // outright.
    if (!in) {
        if (r.post) return forbidden(v);
        return Reply::redirect(QStringLiteral("/login"));
    }
    // Every POST past this point, the logout included, needs the session's CSRF token.
    if (r.post && !v.csrfValid()) {
        v.error = v.text("FormExpired", "This form has expired; please open the page again.");
        return v.page(QStringLiteral("message"), 403);
    }
    if (logout) return postLogout(v);
    if (!found) return Reply::text(405, QStringLiteral("Method not allowed."));
    // The holder comes from the login alone: a holder number in the address or a
    // form that is not his is refused, never followed.
    for (const QString& given :
         {r.param(QStringLiteral("holder")), r.field(QStringLiteral("holder"))})
        if (!given.isEmpty() && given.trimmed().compare(v.holder.no, Qt::CaseInsensitive) != 0)
            return forbidden(v);
    // Supervisor-only routes refuse other holders with 403, even when path and method match.
    if (found->supervisor && !v.holder.supervisor()) return forbidden(v);
    return found->handler(v);
}

Reply WebServer::Impl::loginPage(Visit& v, int status) {
    // A logged-in holder is sent to /month instead of seeing the form.
    if (!v.holder.no.isEmpty()) return Reply::redirect(QStringLiteral("/month"));
    QByteArray setCookie;
    // A visit without a session gets one here, with its cookie set on this reply; setUser runs
    // again so the form carries the new csrf token.
    if (!v.session) {
        v.session = &sessions.create();
        setCookie = cookie(SessionCookie, v.session->token, plainHttp());
        setUser(v);
    }
    v.view.set("title", v.text("Login", "Log in").toStdString());
    // The typed holder number is echoed back trimmed and cut to 10 characters.
    v.view.set("holderTyped",
               v.req.field(QStringLiteral("holder")).trimmed().left(10).toStdString());
    Reply r = v.page(QStringLiteral("login"), status);
    if (!setCookie.isEmpty()) r.add("Set-Cookie", setCookie);
    return r;
}

Reply WebServer::Impl::postLogin(Visit& v) {
    if (!v.holder.no.isEmpty()) return Reply::redirect(QStringLiteral("/month"));
    if (!v.csrfValid()) {
        v.error = v.text("FormExpired", "This form has expired; please open the page again.");
        // A failed CSRF check ends the session; loginPage then issues a new session with a fresh
        // token and answers 403.
        if (v.session) sessions.end(v.session->token);
        v.session = nullptr;
        return loginPage(v, 403);
    }
    const QString holderNo = v.req.field(QStringLiteral("holder")).trimmed();
    const QString pin = v.req.field(QStringLiteral("pin"));
    const QString from = v.req.peer.toString();
    if (holderNo.isEmpty() || pin.isEmpty()) {
        v.error = v.text("LoginEmpty", "Please give your holder number and PIN.");
        return loginPage(v);
    }
    // An address that must still wait is answered before checkLogin, so its tries never reach the
    // PIN check or the holder's counters.
    if (const qint64 wait = byAddress.waitLeft(from); wait > 0)
        return answerLogin(v, frame::PinLogin::Waiting, holderNo, wait);
    const frame::PinLogin result = frame::checkLogin(c, s.loginAttempts, holderNo, pin, from);
    // The wait passed on is the holder's own, taken from s.loginAttempts.
    return answerLogin(v, result, holderNo, s.loginAttempts.waitLeft(holderNo));
}

// What a login try is told; waitMs: how long the next try waits.
Reply WebServer::Impl::answerLogin(Visit& v, frame::PinLogin result, const QString& holderNo,
                                   qint64 waitMs) {
    using frame::PinLogin;
    const QString from = v.req.peer.toString();
    if (result == PinLogin::Right) {
        const std::optional<Holder> h = readHolder(c, holderNo);
        if (h) {
            // login replaces the session's token, so the Set-Cookie below carries the new one.
            const WebSession& in = sessions.login(v.session->token, h->no);
            logLine(QStringLiteral("Login of %1 from %2").arg(h->no, from));
            Reply r = Reply::redirect(QStringLiteral("/month"));
            r.add("Set-Cookie", cookie(SessionCookie, in.token, plainHttp()));
            return r;
        }
        // A right PIN for a holder that cannot be read is answered like a wrong one.
        result = PinLogin::Wrong;
    }
    int status = 200;
    if (result == PinLogin::Waiting) {
        v.error = v.lang
                      .common(QStringLiteral("Message"), QStringLiteral("PinWait"),
                              QStringLiteral("Too many wrong PINs: the next one is checked in "
                                             "%1 s."))
                      .arg((waitMs + 999) / 1000);
        status = 429;
    } else {
        // Every refused try that was not a waiting one counts against the source address.
        wrongFrom(from);
        // checkLogin writes a wrong PIN of a holder that exists into the audit
        // trail; every other refused try goes there too.
        if (result != PinLogin::Wrong || !masterdata::holderExists(c, holderNo))
            frame::recordFailedLogin(c, holderNo.left(10), QDateTime::currentDateTime(), from);
        logLine(QStringLiteral("Failed login of %1 from %2").arg(holderNo.left(10), from));
        v.error = result == PinLogin::Wrong
                      ? v.text("WrongPin", "Wrong holder number or PIN.")
                      : v.text("NoPin", "This holder has no PIN yet; ask HR to set one.");
    }
    return loginPage(v, status);
}

void WebServer::Impl::wrongFrom(const QString& address) {
    const qint64 now = clock();
    // A wrong PIN arriving more than 900000 ms after the address's last one resets its count
    // before it is added, so it counts as the first.
    if (const auto it = lastWrong.constFind(address);
        it != lastWrong.cend() && now - *it > AddressForgetMs)
        byAddress.succeeded(address);
    lastWrong[address] = now;
    byAddress.failed(address);
}

Reply WebServer::Impl::postLogout(Visit& v) {
    // route reaches this handler only when logged in, so v.session is set.
    sessions.end(v.session->token);
    Reply r = Reply::redirect(QStringLiteral("/login"));
    // An empty session cookie, with 0 as its lifetime argument, goes back to the browser.
    r.add("Set-Cookie", cookie(SessionCookie, QByteArray(), plainHttp(), 0));
    return r;
}

Reply WebServer::Impl::switchLanguage(Visit& v) {
    const QString to = v.req.param(QStringLiteral("to"));
    // Only ENG and CHT are accepted for to; anything else answers 400.
    if (!langs.count(to)) return Reply::text(400, QStringLiteral("Unknown language."));
    Reply r = Reply::redirect(backTo(v.req.referer));
    // 365 × 24 × 3600 = 31536000 seconds.
    r.add("Set-Cookie", cookie(LanguageCookie, to.toLatin1(), plainHttp(), 365 * 24 * 3600));
    return r;
}

} // namespace gravo::web
