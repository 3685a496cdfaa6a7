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
#include <QTextStream>

namespace {

void quitOnSignal(int) {
    QCoreApplication::quit();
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
        cli.exit(e);
        return 2;
    }
    QTextStream err(stderr);
    if (!dir.empty() && !QDir::setCurrent(QString::fromStdString(dir))) {
        err << "Cannot use the working directory " << QString::fromStdString(dir) << '\n';
        return 1;
    }
    try {
        gravo::Session session;
        gravo::db::Connection c;
        for (const QString& note : gravo::schema::openChecked(session, c))
            err << note << '\n';
        gravo::web::WebConfig config = gravo::web::readWebConfig(session);
        if (!bind.empty()) config.bind = QString::fromStdString(bind);
        if (port >= 0) config.port = port;
        config.insecureLan = insecureLan;
        gravo::web::WebServer server(session, c, config);
        server.start();
        // The first line says where it listens, for the scripts that start it.
        QTextStream out(stdout);
        out << "Listening on " << server.address() << Qt::endl;
        std::signal(SIGTERM, quitOnSignal);
        std::signal(SIGINT, quitOnSignal);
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
