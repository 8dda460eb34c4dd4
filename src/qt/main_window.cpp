#include "qt/main_window.h"

#include <climits>

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

#include "app/history_recording.h"
#include "app/services_view.h"
#include "app/window_layout.h"
#include "qt/app_icon.h"
#include "qt/box_text.h"
#include "qt/history_dialog.h"
#include "qt/qr_dialog.h"
#include "qt/questions_dialog.h"
#include "qt/services_dialog.h"
#include "qt/show_message.h"
#include "qt/user_text.h"
#include "services/service_routines.h"
#include "services/service_table.h"
#include "services/short_address.h"

namespace tamlo {

namespace {

using Kind = ControlKind;

// Close to the platform's default GUI font of a Chinese desktop (9 pt, 12 px).
QFont ControlFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return font;
}

// The hint's own face; where it is not installed, another CJK face of the
// same kind stands in.
QFont HintFont()
{
    const QStringList families = QFontDatabase::families();
    QString face = QString::fromUtf8(HintFontFace);
    if (!families.contains(face) && !families.contains(QStringLiteral("Microsoft YaHei"))) {
        face = families.contains(QStringLiteral("WenQuanYi Micro Hei")) ? QStringLiteral("WenQuanYi Micro Hei")
                                                                        : QString();
    }
    QFont font = ControlFont();
    if (!face.isEmpty()) {
        font.setFamilies({face});
    }
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const ControlLayout& layout)
{
    auto* label = new QLabel(QString::fromUtf8(layout.text), parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setAutoFillBackground(false);  // draws only its text
    label->setFocusPolicy(Qt::NoFocus);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit* MakeBox(QWidget* parent, bool readOnly)
{
    auto* box = new QLineEdit(parent);
    // No limit of its own: Qt's default is 32767 characters.
    box->setMaxLength(INT_MAX);
    box->setReadOnly(readOnly);
    box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    box->setFrame(true);
    // Not a tab stop: a box takes the focus by a click.
    box->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    // No selection shows while the window is in the background either.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    box->setPalette(palette);
    return box;
}

QPushButton* MakeButton(QWidget* parent, const ControlLayout& layout)
{
    auto* button = new QPushButton(QString::fromUtf8(layout.text), parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// A page's red hint line: page 3's fixed text, or on a page whose service a
// user added, the service's own words after a failure, in as many lines as
// fit (the whole text on hovering).
void MakeHint(QLabel& hint)
{
    hint.setFont(HintFont());
    QPalette palette = hint.palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    hint.setPalette(palette);
    if (hint.text().isEmpty()) {
        hint.setWordWrap(true);
        hint.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

struct PageWidgets {
    QLineEdit* source = nullptr;
    QLineEdit* result = nullptr;
    QPushButton* button = nullptr;
    QLabel* hint = nullptr;
};

AskQuestions AskInDialog(QWidget* window, const std::string& serviceName)
{
    return [window = QPointer<QWidget>(window), title = QString::fromStdString(serviceName)](
               const std::vector<Placeholder>& questions) -> std::optional<Answers> {
        if (window.isNull()) {
            return std::nullopt;
        }
        QuestionsDialog dialog(title, questions, window);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return dialog.Answers();
    };
}

TellServiceError TellOnHint(QLabel* hint)
{
    return [hint = QPointer<QLabel>(hint)](const std::string& text) {
        if (!hint.isNull()) {
            hint->setText(QString::fromStdString(text));
            hint->setToolTip(hint->text());
        }
    };
}

// The command's view of a page. Guarded pointers: a command that outlives its
// window drops its result.
ShortenPage BoxPage(QLineEdit* sourceBox, QLineEdit* resultBox, ServiceRoutine routine)
{
    return ShortenPage{
        [source = QPointer<QLineEdit>(sourceBox)]() -> std::optional<Text> {
            if (source.isNull()) {
                return std::nullopt;
            }
            return GetBoxText(*source);
        },
        [result = QPointer<QLineEdit>(resultBox)](const Text& text) {
            if (!result.isNull()) {
                SetBoxText(*result, text);
            }
        },
        [](const Text& text, int flags) { ShowMessage(text, flags); },
        std::move(routine),
    };
}

}  // namespace

MainWindow::MainWindow(std::array<ServiceRoutine, ServiceCount> routines)
    : MainWindow(BuiltInPages(std::move(routines)))
{
}

MainWindow::MainWindow(std::vector<ServicePage> pages)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QString::fromUtf8(MainWindowCaption));
    // Where the program gives all its windows their icon, it does so itself
    // (UseThemeIconAfterFirstPaint): not again here, before the first paint.
    if (QApplication::windowIcon().isNull()) {
        setWindowIcon(AppIcon());
    }
    setFixedSize(ClientWidth, ClientHeight);
    setFont(ControlFont());

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QString::fromUtf8(TabControlName));
    tabs_->setGeometry(0, 0, ClientWidth, ClientHeight);
    // Neither the tab control nor its tabs are tab stops.
    tabs_->setFocusPolicy(Qt::NoFocus);
    tabs_->tabBar()->setFocusPolicy(Qt::NoFocus);
    AddPages(0, std::move(pages));

    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { ShowPageControls(index); });
    tabs_->setCurrentIndex(0);
    ShowPageControls(0);

    // Esc closes the window whichever control has the focus.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void MainWindow::AddPages(std::size_t first, std::vector<ServicePage> pages)
{
    for (const ServicePage& service : pages) {
        auto* page = new QWidget(tabs_);
        page->setFocusPolicy(Qt::NoFocus);
        tabs_->addTab(page, QString::fromStdString(service.tabText));
    }
    // Nor are the scroll arrows the tab bar keeps for tabs that do not fit.
    for (QWidget* part : tabs_->findChildren<QWidget*>()) {
        if (part->parentWidget() == tabs_->tabBar()) {
            part->setFocusPolicy(Qt::NoFocus);
        }
    }

    // Created after the tab control, so they lie above it.
    const std::size_t count = first + pages.size();
    pageControls_.resize(count);
    std::vector<PageWidgets> widgets(count);
    for (const auto& [name, layout, hint] : PlacedControls(static_cast<int>(count))) {
        const auto page = static_cast<std::size_t>(layout.page - 1);
        if (page < first) {
            continue;
        }
        QWidget* control = nullptr;
        switch (layout.kind) {
        case Kind::Label: {
            QLabel* label = MakeLabel(this, layout);
            if (hint) {
                MakeHint(*label);
                widgets.at(page).hint = label;
            }
            control = label;
            break;
        }
        case Kind::EditBox: control = widgets.at(page).source = MakeBox(this, false); break;
        case Kind::ReadOnlyBox: control = widgets.at(page).result = MakeBox(this, true); break;
        case Kind::Button: control = widgets.at(page).button = MakeButton(this, layout); break;
        }
        control->setObjectName(QString::fromStdString(name));
        control->setGeometry(layout.left, layout.top, layout.width, layout.height);
        pageControls_.at(page).push_back(control);
    }

    for (std::size_t index = first; index < count; ++index) {
        ServicePage& service = pages.at(index - first);
        const PageWidgets& page = widgets.at(index);
        ServiceRoutine routine = service.routine(AskInDialog(this, service.tabText), TellOnHint(page.hint));
        connect(page.button, &QPushButton::clicked, this,
                [command = BoxPage(page.source, page.result, std::move(routine))] { ShortenCommand(command); });

        QLineEdit* resultBox = page.result;
        resultBox->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(resultBox, &QLineEdit::customContextMenuRequested, this, [this, resultBox](const QPoint& at) {
            const std::unique_ptr<QMenu> menu = ResultBoxMenu(*resultBox);
            menu->exec(resultBox->mapToGlobal(at));
        });
    }
}

void MainWindow::ReplaceAddedPages(std::vector<ServicePage> added)
{
    const int current = tabs_->currentIndex();
    // The controls of the pages that go stay, hidden and nameless, until the
    // window goes: a command of theirs may still be waiting for its reply,
    // and then writes into its own hidden box, never another page's.
    for (std::size_t page = ServiceCount; page < pageControls_.size(); ++page) {
        for (QWidget* control : pageControls_.at(page)) {
            control->hide();
            control->setObjectName(QString());
        }
    }
    pageControls_.resize(ServiceCount);
    while (tabs_->count() > static_cast<int>(ServiceCount)) {
        QWidget* page = tabs_->widget(tabs_->count() - 1);
        tabs_->removeTab(tabs_->count() - 1);
        page->deleteLater();
    }
    AddPages(ServiceCount, std::move(added));
    tabs_->setCurrentIndex(current < tabs_->count() ? current : 0);
    ShowPageControls(tabs_->currentIndex());
}

void MainWindow::OpenServicesDialog()
{
    if (services_ == nullptr) {
        return;
    }
    // Not modal, as the history: a change comes from the dialog's own
    // buttons, never from inside one of the window's controls.
    auto* dialog = new ServicesDialog(
        *services_, [this] { ReplaceAddedPages(services_->AddedPages()); }, this);
    dialog->show();
}

std::unique_ptr<QMenu> MainWindow::ResultBoxMenu(QLineEdit& box)
{
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    menu->addSeparator();
    // Only a short address goes on into a QR code: not the fallback text,
    // nor whatever else a reply held.
    if (IsShortAddress(GetBoxText(box))) {
        QAction* qr = menu->addAction(ToQString(UserText::MenuQrCode));
        connect(qr, &QAction::triggered, this, [this, address = box.text()] {
            auto* dialog = new QrDialog(address, this);
            dialog->show();
        });
    }
    if (history_ != nullptr) {
        QAction* history = menu->addAction(ToQString(UserText::MenuHistory));
        connect(history, &QAction::triggered, this, [this] {
            auto* dialog = new HistoryDialog(*history_, recording_->LastRecordingProblem(), this);
            dialog->show();
        });
    }
    // Without a services folder there is nothing to list or add.
    if (services_ != nullptr && services_->HasFolder()) {
        QAction* services = menu->addAction(ToQString(UserText::MenuServices));
        connect(services, &QAction::triggered, this, &MainWindow::OpenServicesDialog);
    }
    return menu;
}

void MainWindow::ShowPageControls(int index)
{
    // Hide first, so no focus lands on a control that is about to go.
    for (std::size_t page = 0; page < pageControls_.size(); ++page) {
        if (static_cast<int>(page) != index) {
            for (QWidget* control : pageControls_.at(page)) {
                control->hide();
            }
        }
    }
    if (index >= 0 && index < static_cast<int>(pageControls_.size())) {
        for (QWidget* control : pageControls_.at(static_cast<std::size_t>(index))) {
            control->show();
        }
    }
}

}  // namespace tamlo
