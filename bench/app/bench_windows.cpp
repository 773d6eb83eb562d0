// The window life cycle: what a signed-in tray app holds before, while and after its windows are
// open, over many cycles, beside two floors measured in the same run: the tray-only Orlune and a
// minimal Qt Quick window with the app's fonts. It starts the stand-in service, signs
// bench_windows_app in and lets it run its cycles (see there), then prints every step and checks:
//   - after the windows close and the rest, resident memory <= 1.5x the tray-only figure of the
//     same process before any window opened;
//   - the first frame of a reopened main window <= 1.5x the first open's (medians over cycles 2+);
//   - growth of the rested figure from cycle 5 to the last <= 2 MiB (with more than 5 cycles).
// The window open with the deck is shown against the minimal window too (not part of the status).
//   bench_windows [cycles] [rest seconds]     (or ORLUNE_BENCH_CYCLES, ORLUNE_BENCH_REST;
//                                              defaults 50 and 60)
#include "Memory.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Figures arrive in kB, as the kernel reports them, so dividing by 1024 gives MiB.
constexpr double MiB = 1024.0;

// The command line wins over the environment, and the fallback serves when the variable is unset
// or not an integer. An argument that is not a number becomes 0 through atoi, which main() then
// raises to its own minimum.
int setting(int argc, char** argv, int index, const char* variable, int fallback) {
    if (argc > index) {
        return std::atoi(argv[index]);
    }
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(variable, &ok);
    return ok ? value : fallback;
}

// Turns the asynchronous request into a blocking call by running a local event loop until the
// reply finishes. Errors are not reported separately: a body that is not a JSON object comes back
// as an empty object, so a caller sees the failure as a missing value.
QJsonObject post(QNetworkAccessManager& network, const QUrl& url, const QJsonObject& body) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* reply = network.post(request, QJsonDocument(body).toJson());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Deletion waits for an event loop to run again, so the reply can still be read on the next
    // line.
    reply->deleteLater();
    return QJsonDocument::fromJson(reply->readAll()).object();
}

// One "step" line of the app's report. frameMs is negative for steps that time no frame.
struct Step {
    int cycle;
    QString name;
    long residentKb;
    long privateKb;
    double frameMs;
};

// Takes a copy, so sorting leaves the caller's order alone. With an even count it answers the
// upper of the two middle values: for four values, index 2.
double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Starts `program` and reads its memory once it has run for `seconds`; it is ended afterwards.
std::optional<Memory::Figures> idleFigures(const QString& program, const QStringList& arguments,
                                           int seconds) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        return std::nullopt;
    }
    QThread::sleep(seconds);
    if (process.state() != QProcess::Running) {
        return std::nullopt;
    }
    // The figures come from /proc, so they must be read before the process is told to end.
    const Memory::Figures figures = Memory::of(static_cast<pid_t>(process.processId()));
    // Waiting for the end keeps this program from overlapping with the next one measured. On the
    // early returns above, the QProcess destructor ends whatever was started.
    process.terminate();
    process.waitForFinished();
    return figures;
}

void printMappings(const QMap<QString, long>& mappings, const char* title) {
    // The size comes first in the pair so that sorting goes by size, with the name only breaking
    // ties.
    std::vector<std::pair<long, QString>> sorted;
    long total = 0;
    for (auto it = mappings.begin(); it != mappings.end(); ++it) {
        sorted.emplace_back(it.value(), it.key());
        total += it.value();
    }
    // Sorting through reverse iterators puts the largest mapping first.
    std::sort(sorted.rbegin(), sorted.rend());
    std::printf("\n%s (resident MiB by mapping, total %.1f)\n", title, total / MiB);
    long rest = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        // The twelve largest mappings get a row each and the others are summed, so the rows still
        // add up to the total in the title.
        if (i < 12) {
            std::printf("  %-44s %7.1f\n", qPrintable(sorted[i].second), sorted[i].first / MiB);
        } else {
            rest += sorted[i].first;
        }
    }
    std::printf("  %-44s %7.1f\n", "everything else", rest / MiB);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // At least one cycle, because the checks at the end need the steps of cycle 1.
    const int cycles = std::max(1, setting(argc, argv, 1, "ORLUNE_BENCH_CYCLES", 50));
    const int restSeconds = std::max(0, setting(argc, argv, 2, "ORLUNE_BENCH_REST", 60));
    // Used for the floors and also passed to the app, so each tray or floor figure is taken after
    // the same time to settle.
    constexpr int settleSeconds = 10;

    // A home of its own, in which Orlune has run before, so no launch opens a window by itself.
    QTemporaryDir home;
    if (!home.isValid() || !QDir(home.path()).mkpath(QStringLiteral(".config/orlune"))) {
        return 2;
    }
    QFile defaults(home.path() + QStringLiteral("/.config/orlune/Orlune.conf"));
    if (!defaults.open(QIODevice::WriteOnly) ||
        defaults.write("[General]\norluneHasOpenedThread=true\n") < 0) {
        return 2;
    }
    // Closing flushes the buffered text to disk before any program started below reads it.
    defaults.close();
    // Set in this process's own environment, before the first start, so that every program started
    // below inherits it.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    // A runtime folder is expected to be accessible to its owner only.
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Declared after the temporary home, so it is destroyed first: on an early return the service
    // is ended before its data folder is removed.
    QProcess service;
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 leaves the choice of a free port to the system, which is why the address has to be
    // read from the service's output.
    service.start(QStringLiteral(DEV_SERVICE),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
                   home.path() + QStringLiteral("/service")});
    QUrl origin;
    // Ends at the line naming the address, or when 30 s pass without output or the service exits.
    // In the latter cases origin stays empty and the check below stops the run.
    while (service.waitForReadyRead(30000)) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("listening on (http://\\S+)"))
                .match(QString::fromUtf8(service.readLine()));
        if (match.hasMatch()) {
            origin = QUrl(match.captured(1));
            break;
        }
    }
    if (!origin.isValid()) {
        std::fprintf(stderr, "the stand-in service did not start\n");
        return 2;
    }
    QNetworkAccessManager network;
    // The answer is not used, but post() returns only once it is in, so the switch is sent and
    // answered before the token is requested.
    post(network, origin.resolved(QUrl(QStringLiteral("/__dev/switch"))),
         {{QStringLiteral("onboarding_complete"), true}});
    const QString token =
        post(network, origin.resolved(QUrl(QStringLiteral("/__dev/token"))),
             {{QStringLiteral("email"), QStringLiteral("juno.whitlock@example.net")}})
            .value(QStringLiteral("token"))
            .toString();
    if (token.isEmpty()) {
        std::fprintf(stderr, "the stand-in service issued no token\n");
        return 2;
    }

    // The floors, one after the other so they do not compete with the cycles for the CPU.
    const std::optional<Memory::Figures> trayOnly =
        idleFigures(QStringLiteral(ORLUNE_APP), {}, settleSeconds);
    const std::optional<Memory::Figures> quickFloor =
        idleFigures(QStringLiteral(QUICK_FLOOR), {}, settleSeconds);
    if (!trayOnly || !quickFloor) {
        std::fprintf(stderr, "a floor program did not stay up\n");
        return 2;
    }

    QProcess app;
    // This copy already holds the HOME and XDG_RUNTIME_DIR set above. Only the origin is added,
    // and only for this app.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORLUNE_BENCH_ORIGIN"), origin.toString());
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QStringLiteral(WINDOWS_APP), {QString::number(cycles), QString::number(restSeconds),
                                            QString::number(settleSeconds)});
    // The app reads one line from stdin, so the newline completes the token. Closing the channel
    // then gives it end of file.
    app.write(token.toUtf8() + '\n');
    app.closeWriteChannel();

    std::vector<Step> steps;
    QMap<QString, QMap<QString, long>> mappings; // "<cycle> <step>" -> mapping -> kB
    std::printf("%5s %-16s %9s %9s %9s\n", "cycle", "step", "RSS MiB", "priv MiB", "frame ms");
    std::fflush(stdout);
    // Goes on after the app has exited until its buffered lines are used up, so the last steps are
    // not lost. No event loop runs here: waitForReadyRead() is what takes in output and notices
    // the exit.
    while (app.state() != QProcess::NotRunning || app.canReadLine()) {
        if (!app.canReadLine()) {
            app.waitForReadyRead(1000);
            continue;
        }
        const QList<QByteArray> fields = app.readLine().trimmed().split(' ');
        // For example "step 1 main-open 204800 102400 35.2" has six fields and prints as 200.0 and
        // 100.0 MiB with a 35.2 ms frame. Lines of another shape are ignored.
        if (fields.value(0) == "step" && fields.size() == 6) {
            const Step step{fields[1].toInt(), QString::fromLatin1(fields[2]), fields[3].toLong(),
                            fields[4].toLong(), fields[5].toDouble()};
            steps.push_back(step);
            std::printf("%5d %-16s %9.1f %9.1f", step.cycle, qPrintable(step.name),
                        step.residentKb / MiB, step.privateKb / MiB);
            // A step without a timed frame leaves the last column blank.
            step.frameMs >= 0 ? std::printf(" %9.1f\n", step.frameMs) : std::printf("\n");
            std::fflush(stdout);
        } else if (fields.value(0) == "map" && fields.size() == 5) {
            // The app writes spaces in a mapping's name as underscores, so the name stays one
            // field and the count of five holds.
            mappings[QString::fromLatin1(fields[1] + ' ' + fields[2])]
                    [QString::fromLocal8Bit(fields[3])] = fields[4].toLong();
        }
    }
    service.terminate();
    service.waitForFinished();
    if (app.exitStatus() != QProcess::NormalExit || app.exitCode() != 0) {
        std::fprintf(stderr, "the app's cycles did not finish\n");
        return 2;
    }

    // The result points into steps, so nothing may be added to the vector while these pointers are
    // in use. Null when the app never reported that step.
    const auto find = [&steps](int cycle, const QString& name) -> const Step* {
        for (const Step& step : steps) {
            if (step.cycle == cycle && step.name == name) {
                return &step;
            }
        }
        return nullptr;
    };
    const Step* tray = find(0, QStringLiteral("tray"));
    const Step* firstOpen = find(1, QStringLiteral("main-open"));
    const Step* firstRested = find(1, QStringLiteral("rested"));
    // With a single cycle this is the same step as firstRested.
    const Step* lastRested = find(cycles, QStringLiteral("rested"));
    if (!tray || !firstOpen || !firstRested || !lastRested) {
        std::fprintf(stderr, "steps are missing from the app's report\n");
        return 2;
    }
    long maxOpenKb = 0;
    std::vector<double> reopenMs;
    for (const Step& step : steps) {
        // The largest resident figure with a card's proof open, over all cycles.
        if (step.name == QLatin1String("proof")) {
            maxOpenKb = std::max(maxOpenKb, step.residentKb);
        }
        // The first open is left out because it is what the reopens are compared with.
        if (step.name == QLatin1String("main-open") && step.cycle > 1) {
            reopenMs.push_back(step.frameMs);
        }
    }

    for (auto it = mappings.begin(); it != mappings.end(); ++it) {
        printMappings(it.value(), qPrintable(QStringLiteral("cycle ") + it.key()));
    }

    std::printf("\nrest %d s, %d cycles; the scene graph: %s\n", restSeconds, cycles,
                qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")
                    ? "the app's default"
                    : qPrintable(qEnvironmentVariable("QT_QUICK_BACKEND")));
    std::printf("%-44s %7.1f MiB RSS, %7.1f MiB private\n", "tray-only Orlune (signed out)",
                trayOnly->residentKb / MiB, trayOnly->privateKb / MiB);
    std::printf("%-44s %7.1f MiB RSS, %7.1f MiB private\n", "minimal Quick window, app's fonts",
                quickFloor->residentKb / MiB, quickFloor->privateKb / MiB);
    std::printf("%-44s %7.1f MiB RSS, %7.1f MiB private\n", "signed-in app, before any window",
                tray->residentKb / MiB, tray->privateKb / MiB);

    bool met = true;
    // A value equal to the target counts as met. A check that is not gated prints its result but
    // leaves the exit status alone.
    const auto check = [&met](const char* what, double value, double target, bool gated = true) {
        const bool within = value <= target;
        met = met && (within || !gated);
        std::printf("%-44s %7.2f   target %5.2f  %s\n", what, value, target,
                    within ? "met" : (gated ? "ABOVE" : "above (not gated)"));
    };
    std::printf("\n");
    // For example 60 MiB before any window and 84 MiB after the rest give 1.40, which is met; 96
    // MiB would give 1.60, which is above.
    check("rested after close / before any window",
          double(firstRested->residentKb) / tray->residentKb, 1.5);
    // Shown for information only. The lower bound of 1 kB keeps the division away from zero.
    std::printf("%-44s %7.2f   (private memory)\n", "",
                double(firstRested->privateKb) / std::max(1L, tray->privateKb));
    check("same, after the last cycle", double(lastRested->residentKb) / tray->residentKb, 1.5);
    if (reopenMs.empty()) {
        std::printf("%-44s   (one cycle: no reopen)\n", "reopen first frame / first open");
    } else {
        check("reopen first frame / first open", median(reopenMs) / firstOpen->frameMs, 1.5);
    }
    // An absolute difference, not a ratio, that leaves out growth during the first five cycles:
    // from 102400 kB to 104000 kB is 1.56 MiB, within the target.
    if (cycles > 5) {
        const Step* fifth = find(5, QStringLiteral("rested"));
        check("growth, cycle 5 to last (MiB)", (lastRested->residentKb - fifth->residentKb) / MiB,
              2.0);
    }
    check("window open (peak) / minimal Quick window", double(maxOpenKb) / quickFloor->residentKb,
          1.5, false);
    // 1 means a gated target was missed, while 2 above means the run could not be set up or
    // completed.
    return met ? 0 : 1;
}
