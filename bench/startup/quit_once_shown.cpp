// Linked into both start-up probes: as soon as the first window has been
// exposed and painted, the probe notes the moment (CLOCK_MONOTONIC, which the
// parent's steady clock reads too) and the event loop is asked to end, so a
// probe's run is its start-up (libraries loaded, window built, shown and
// drawn once) plus an ordinary shutdown. On the way out it prints the moment
// of the first paint and its peak resident memory (VmHWM), which belongs to
// this program alone; the rusage a parent gets can include the parent's own
// pages from before the exec.
//
// With TAMLO_PROBE_OPEN_HISTORY set, the probe first opens the history the
// way a user does (the result box's menu, "历史记录…") and ends once that
// dialog has been painted as well.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <string>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <QWindow>

namespace {

long long g_firstPaintNs = 0;
std::string g_lastTitle;  // of the window painted last

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Chooses "历史记录…" in the menu that is up, once it is up.
void ChooseHistoryEntry()
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        QTimer::singleShot(1, &ChooseHistoryEntry);
        return;
    }
    for (QAction* action : menu->actions()) {
        if (action->text() == QString::fromUtf8("历史记录…")) {
            menu->close();
            action->trigger();
            return;
        }
    }
    std::fputs("probe: the result box's menu has no history entry\n", stderr);
    std::exit(3);
}

// Right-clicks the first page's result box, as a user opens the history.
void OpenHistory()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = widget->findChild<QLineEdit*>(QString::fromUtf8("编辑框2"))) {
            QTimer::singleShot(1, &ChooseHistoryEntry);
            emit box->customContextMenuRequested(QPoint(4, 4));
            return;
        }
    }
    std::fputs("probe: no result box to open the history from\n", stderr);
    std::exit(3);
}

class QuitOnceShown : public QObject {
public:
    explicit QuitOnceShown(int windowsToPaint) : windowsToPaint_(windowsToPaint) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        // The result box's menu is a window too, but not one that counts.
        if (event->type() != QEvent::Expose || window == nullptr || !window->isExposed() ||
            window->type() == Qt::Popup || !painted_.insert(window).second) {
            return false;
        }
        // Queued: the expose is handled (and the window painted) first.
        const bool last = static_cast<int>(painted_.size()) == windowsToPaint_;
        if (last) {
            g_lastTitle = window->title().toStdString();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [last] {
                if (!last) {
                    OpenHistory();
                    return;
                }
                g_firstPaintNs = MonotonicNs();
                QCoreApplication::quit();
            },
            Qt::QueuedConnection);
        if (last) {
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return false;
    }

private:
    int windowsToPaint_;
    std::set<QWindow*> painted_;
};

void PrintFigures()
{
    std::printf("PaintedAtNs: %lld\nPaintedLast: %s\n", g_firstPaintNs, g_lastTitle.c_str());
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
    const bool openHistory = std::getenv("TAMLO_PROBE_OPEN_HISTORY") != nullptr;
    application->installEventFilter(new QuitOnceShown(openHistory ? 2 : 1));
    QObject::connect(application, &QCoreApplication::aboutToQuit, &PrintFigures);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallQuitOnceShown)
