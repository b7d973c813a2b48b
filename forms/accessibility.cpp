#include "forms/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QWidget>

#include "forms/clickable_image.h"

namespace namvoro {
namespace {

// A picture made a link: a link to assistive tools, which they can press.
class LinkImageAccessible final : public QAccessibleWidget {
 public:
  explicit LinkImageAccessible(ClickableImage* image)
      : QAccessibleWidget(image, QAccessible::Link) {}
  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction()) {
      emit static_cast<ClickableImage*>(widget())->Clicked();
      return;
    }
    QAccessibleWidget::doAction(name);
  }
};

// Plain top-level widgets are "fillers" to assistive tools; the main window is a window and
// the about dialog a dialog. A line is a separator, not a frame around nothing; a picture
// made a link is a link.
QAccessibleInterface* WindowRoles(const QString& class_name, QObject* object) {
  if (!object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (class_name == QLatin1String("namvoro::MainForm")) {
    return new QAccessibleWidget(widget, QAccessible::Window);
  }
  if (class_name == QLatin1String("namvoro::InfoFormFreeware")) {
    return new QAccessibleWidget(widget, QAccessible::Dialog);
  }
  if (class_name == QLatin1String("namvoro::ClickableImage") &&
      static_cast<ClickableImage*>(widget)->IsLink()) {
    return new LinkImageAccessible(static_cast<ClickableImage*>(widget));
  }
  if (class_name == QLatin1String("QFrame") &&
      static_cast<QFrame*>(widget)->frameShape() == QFrame::HLine) {
    return new QAccessibleWidget(widget, QAccessible::Separator);
  }
  return nullptr;
}

}  // namespace

QString WithoutAccessKeys(const QString& caption) {
  QString spoken;
  spoken.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    spoken += caption[i];
  }
  return spoken;
}

void NameButtonsForAccessibility(QWidget* window) {
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    button->setAccessibleName(WithoutAccessKeys(button->text()));
  }
}

void InstallAccessibleRoles() {
  static const bool installed = [] {
    QAccessible::installFactory(WindowRoles);
    return true;
  }();
  (void)installed;
}

}  // namespace namvoro
