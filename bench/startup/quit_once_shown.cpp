// Linked into both start-up probes: as soon as the first window has been
// exposed and painted, the event loop is asked to end, so a probe's run from
// exec to exit is its start-up (libraries loaded, window built, shown and
// drawn once) plus an ordinary shutdown. On the way out it prints its peak
// resident memory (VmHWM), which belongs to this program alone; the rusage a
// parent gets can include the parent's own pages from before the exec.

#include <cstdio>
#include <fstream>
#include <string>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWindow>

namespace {

class QuitOnceShown : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window != nullptr && window->isExposed()) {
            // Queued: the expose is handled (and the window painted) first.
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return false;
    }
};

void PrintPeakMemory()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::printf("%s\n", line.c_str());
        }
    }
    std::fflush(stdout);
}

void InstallQuitOnceShown()
{
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new QuitOnceShown);
    QObject::connect(application, &QCoreApplication::aboutToQuit, &PrintPeakMemory);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallQuitOnceShown)
