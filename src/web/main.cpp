// gravo-web: the self-service pages on the attendance database of the working
// directory (GRAVO.ini [Web]), until stopped.
#include "schema/StartUpCheck.h"
#include "syslib/DetailedError.h"
#include "syslib/LocalZone.h"
#include "syslib/Session.h"
#include "syslib/Version.h"
#include "web/WebServer.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTextStream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// SIGTERM and SIGINT end the service after the answer in hand: the handler only
// writes a byte to a socket, which the event loop reads and quits on (nothing
// else may be called from a signal handler).
int signalPair[2] = {-1, -1};

// The handler is installed only after the socket pair exists, so the write end is open here. A
// failed write is ignored, since a handler can do nothing useful about it.
void noteSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPair[1], &byte, 1);
}

// If the socket pair cannot be made, it returns before installing any handler, so SIGTERM and
// SIGINT keep their default action and end the process at once. The notifier is owned by app and
// is freed with it.
void quitOnSignals(QCoreApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPair) != 0) return;
    auto* notifier = new QSocketNotifier(signalPair[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        // Disabled before the read, so bytes from further signals do not run the quit again.
        notifier->setEnabled(false);
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(signalPair[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets a system call the signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int serve(int argc, char** argv) {
    gravo::pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    CLI::App cli{"Self-service pages in the browser: holders see their month, request leave and\n"
                 "overtime; supervisors approve. Serves the database named by GRAVO.ini in the\n"
                 "working directory; settings in its [Web] section (Bind, Port, Certificate,\n"
                 "Key, IdleMinutes)."};
    cli.set_version_flag("--version", "gravo-web " + gravo::gravoVersion().toStdString(),
                         "Print the version, e.g. gravo-web --version");
    std::string dir, bind;
    // -1 means the option was not given. The range check admits only 0 to 65535, so only an absent
    // --port leaves it below zero, and then the [Web] setting stands.
    int port = -1;
    bool insecureLan = false;
    cli.add_option("--dir", dir,
                   "Working directory holding GRAVO.ini and the database (default: the current "
                   "one), e.g. --dir ~/GravoData");
    cli.add_option("--bind", bind, "Address to listen on (default 127.0.0.1), e.g. --bind 0.0.0.0");
    cli.add_option("--port", port, "Port (default 8080; 0 picks a free one), e.g. --port 8443")
        ->check(CLI::Range(0, 65535));
    cli.add_flag("--insecure-lan", insecureLan,
                 "Serve plain HTTP beyond this computer (PINs cross the network readable)");
    cli.footer("Example:\n  gravo-web --dir ~/GravoData --port 8080");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        // A bad option prints its message and ends with 2, kept apart from the 1 returned for the
        // failures below.
        cli.exit(e);
        return 2;
    }
    QTextStream err(stderr);
    // Changed before the Session is made, since GRAVO.ini and the database are looked for in the
    // working directory.
    if (!dir.empty() && !QDir::setCurrent(QString::fromStdString(dir))) {
        err << "Cannot use the working directory " << QString::fromStdString(dir) << '\n';
        return 1;
    }
    try {
        gravo::Session session;
        gravo::db::Connection c;
        // Notes from the start-up check go to stderr, leaving stdout to the single listening line.
        for (const QString& note : gravo::schema::openChecked(session, c))
            err << note << '\n';
        gravo::web::WebConfig config = gravo::web::readWebConfig(session);
        // Bind and port replace the [Web] values only when given. The insecure-LAN flag always
        // overwrites whatever readWebConfig set.
        if (!bind.empty()) config.bind = QString::fromStdString(bind);
        if (port >= 0) config.port = port;
        config.insecureLan = insecureLan;
        gravo::web::WebServer server(session, c, config);
        server.start();
        // Handlers go in only after the server has started. A signal before this point still ends
        // the process by its default action.
        quitOnSignals(app);
        // The first line says where it listens, for the scripts that start it.
        QTextStream out(stdout);
        // Qt::endl flushes, so a script reading a pipe gets the line at once.
        out << "Listening on " << server.address() << Qt::endl;
        // session, c and server stay alive in this scope until the event loop returns after a
        // signal or a quit.
        return app.exec();
    } catch (const gravo::Error& e) {
        err << e.text() << '\n';
        if (const QString detail = gravo::errorDetail(e); !detail.isEmpty()) err << detail << '\n';
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    return serve(argc, argv);
}
