/*
 * Provides the single about window, held in `g_loaded`. ShowAboutDialogImpl creates it and calls
 * Form_Load only when none exists; otherwise it just shows, raises and activates the existing
 * window. The constructor lays the window out in twips at a fixed size. Form_Load places it on the
 * screen and fills in the title and the about text. Buttons and the Escape key all go through
 * Btn_Click by index.
 */
#include "forms/info_form_freeware.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

#include "about/about_text.h"
#include "about/maker.h"
#include "about/version_text.h"
#include "forms/accessibility.h"
#include "forms/button_row.h"
#include "forms/clickable_image.h"
#include "forms/form_font.h"
#include "forms/pictures.h"
#include "forms/wrapping_button.h"
#include "platform/qt_services.h"
#include "program/program.h"
#include "shell/help.h"
#include "shell/placement.h"

namespace namvoro {
namespace {

// A QPointer becomes null once the window deletes itself on close, so the next show builds a new
// one.
QPointer<InfoFormFreeware> g_loaded;

// `left` and `width` are in twips; `index` is the slot in `Btn` and the value Btn_Click receives.
struct ButtonSpec {
  std::int16_t index;
  const char* caption;
  double left;
  double width;
};

// In keyboard order: the update search first, so that it has the focus at the opening.
constexpr ButtonSpec kButtons[] = {
    {1, "Auf Vostrand nach neuer &Version dieser Software suchen", 1140, 2655},
    {0, "&E-Mail an Vostrand schreiben", 6480, 1575},
    {3, "&Fenster schliessen", 8190, 1125},
};

// Screens this small get the dialog in their top left corner instead of centred.
constexpr double kSmallScreenWidth = 640;
// Both thresholds are compared in pixels, after the twips screen size is divided by twips per
// pixel.
constexpr double kSmallScreenHeight = 480;

}  // namespace

InfoFormFreeware* InfoFormFreeware::Loaded() {
  return g_loaded;
}

InfoFormFreeware::InfoFormFreeware() : QWidget(nullptr), WidgetWindow(this) {
  InstallAccessibleRoles();
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QStringLiteral("Info"));
  setFont(FormFont(font()));
  // The fixed size is in twips converted to pixels, so all child geometries below use the same
  // unit.
  setFixedSize(platform::TwipsToPixels(9390), platform::TwipsToPixels(6360));

  Image1 = new ClickableImage(this);
  Image1->MakeLink();  // before anything asks how assistive tools see it
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(platform::TwipsRect(90, 120, 915, 6135));
  // The pixmap is drawn at the label's size and also scaled to it.
  Image1->setPixmap(pictures::Draw(QStringLiteral("banner"), Image1->size()));
  Image1->setScaledContents(true);
  Image1->setCursor(pictures::LinkCursor());
  Image1->setToolTip(QString::fromUtf8(
      "Klicken Sie hier, um noch mehr interessante Vostrand-Programme kennenzulernen ..."));
  Image1->setAccessibleName(QString::fromUtf8("Website von Vostrand Software öffnen"));
  Image1->setAccessibleDescription(
      QString::fromUtf8("Öffnet ") +
      QString::fromUtf8(kMakerWebHost.data(), static_cast<qsizetype>(kMakerWebHost.size())) +
      QString::fromUtf8(" im Browser, mit weiteren Vostrand-Programmen."));
  connect(Image1, &ClickableImage::Clicked, this, &InfoFormFreeware::Image1_Click);

  // The placeholder text is replaced by the about text in Form_Load.
  auto* label = new QLabel(QStringLiteral("Label1"), this);
  label->setObjectName(QStringLiteral("Label0"));
  label->setGeometry(platform::TwipsRect(1140, 120, 8115, 5415));
  QFont label_font(QStringLiteral("Arial"));
  label_font.setPointSizeF(DesignPoints(9.75));
  label_font.setWeight(QFont::Normal);
  label->setFont(label_font);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  // Plain text keeps the about text from being read as rich text.
  label->setTextFormat(Qt::PlainText);
  Label[0] = label;

  Line1 = new QFrame(this);
  Line1->setObjectName(QStringLiteral("Line1"));
  Line1->setFrameShape(QFrame::HLine);
  Line1->setFrameShadow(QFrame::Sunken);
  // The rectangle has zero height, so the line is drawn 2 pixels tall, starting one pixel above
  // its twips top.
  const QRect line = platform::TwipsRect(1140, 5580, 9300 - 1140, 0);
  Line1->setGeometry(line.x(), line.y() - 1, line.width(), 2);

  // The banner, the leftmost control, comes first in the keyboard order.
  QWidget* previous = Image1;
  // The tab order follows kButtons, giving indices 1, 0 and 3 after the banner.
  for (const ButtonSpec& row : kButtons) {
    QPushButton* button = AddButton<WrappingButton>(
        this, Btn, &InfoFormFreeware::Btn_Click, row.index, QString::fromUtf8(row.caption),
        platform::TwipsRect(row.left, 5700, row.width, 555));
    if (previous != nullptr) setTabOrder(previous, button);
    previous = button;
  }
  NameButtonsForAccessibility(this);
  // Focus starts on the update search, the first button in the keyboard order.
  Btn[1]->setFocus();
}

void InfoFormFreeware::Form_Load() {
  const platform::Services& services = platform::Current();
  const double tpp = platform::ScreenTwipsPerPixel();
  // For example, a screen of 640 by 480 pixels gets the window at its top left corner, while 1024
  // by 768 centres it.
  if (services.windowing->ScreenHeight() / tpp <= kSmallScreenHeight ||
      services.windowing->ScreenWidth() / tpp <= kSmallScreenWidth) {
    SetTop(0);
    SetLeft(0);
  } else {
    ORBSAMMLUNG::CenterForm(*this);
  }
  // Centring overhangs a screen smaller than the dialog, and the corner may lie under a panel.
  KeepOnScreen(*this, hWnd());
  setWindowTitle(QString::fromUtf8("Info über ") + QString::fromUtf8(kAppTitle));
  // The about text takes the current year; its '\r' breaks become '\n' so the label breaks lines
  // there.
  QString text = QString::fromStdString(AboutText(services.system->Today().year));
  Label[0]->setText(text.replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void InfoFormFreeware::Btn_Click(std::int16_t Index) {
  switch (Index) {
    case 0:
      ORBSAMMLUNG::ShellOpen(SupportMailLink(), 0);
      break;
    case 1:
      ORBSAMMLUNG::ShellOpen(UpdateSearchLink(), 0);
      break;
    case 3:
      close();
      break;
    default:
      break;
  }
}

void InfoFormFreeware::keyPressEvent(QKeyEvent* event) {
  // A dialog closes with Escape, as with "&Fenster schliessen".
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    Btn_Click(3);
    return;
  }
  QWidget::keyPressEvent(event);
}

void InfoFormFreeware::Image1_Click() {
  ORBSAMMLUNG::OpenMakerWebSite();
}

void ShowAboutDialogImpl() {
  // Form_Load runs only for a newly built window, so placement and text are set once per opening.
  if (g_loaded == nullptr) {
    g_loaded = new InfoFormFreeware();
    g_loaded->Form_Load();
  }
  g_loaded->show();
  g_loaded->raise();
  g_loaded->activateWindow();
}

}  // namespace namvoro

namespace namvoro::ORBSAMMLUNG {

void ShowAboutDialog() {
  ShowAboutDialogImpl();
}

}  // namespace namvoro::ORBSAMMLUNG
