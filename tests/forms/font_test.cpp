// The windows at the desktop's font size: the usual sizes keep today's windows, a larger font
// makes them grow in proportion, and no caption is cut at any size.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "forms/accessibility.h"
#include "forms/info_form_freeware.h"
#include "forms/main_form.h"
#include "forms/option_form.h"
#include "forms/program_forms.h"
#include "forms/wrapping_button.h"
#include "options/module1.h"
#include "options/options.h"
#include "platform/qt_services.h"
#include "settings/store.h"
#include "tests/support/desktop_font.h"
#include "tests/support/fakes.h"

namespace namvoro {
namespace {

using testing::DesktopFont;

std::string Describe(const QWidget* widget) {
  return widget->objectName().toStdString();
}

// The caption of a command button fits between the button's margins; a wrapping one in its
// lines.
void ExpectCaptionFits(const QPushButton* button) {
  const QString caption = WithoutAccessKeys(button->text());
  const QFontMetrics metrics(button->font());
  QStyleOptionButton option;
  option.initFrom(button);
  const QRect area =
      button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
  if (dynamic_cast<const WrappingButton*>(button) != nullptr) {
    const QRect needed = metrics.boundingRect(area.adjusted(2, 0, -2, 0),
                                              Qt::AlignCenter | Qt::TextWordWrap, caption);
    EXPECT_LE(needed.height(), area.height()) << Describe(button);
    EXPECT_LE(needed.width(), area.width() - 4) << Describe(button);
  } else {
    EXPECT_LE(metrics.horizontalAdvance(caption), area.width()) << Describe(button);
    EXPECT_LE(metrics.height(), area.height()) << Describe(button);
  }
}

// An option button's caption fits beside its indicator.
// A radio button or a check box: its indicator and caption side by side.
void ExpectCaptionFits(const QAbstractButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  const QStyle* style = button->style();
  const bool check_box = qobject_cast<const QCheckBox*>(button) != nullptr;
  const int indicator =
      style->pixelMetric(check_box ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                         &option, button) +
      style->pixelMetric(
          check_box ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, &option,
          button);
  const QFontMetrics metrics(button->font());
  EXPECT_LE(indicator + metrics.horizontalAdvance(WithoutAccessKeys(button->text())),
            button->width())
      << Describe(button);
  EXPECT_LE(metrics.ascent() + metrics.descent(), button->height()) << Describe(button);
}

void ExpectTitleFits(const QGroupBox* frame) {
  const QFontMetrics metrics(frame->font());
  EXPECT_LE(metrics.horizontalAdvance(frame->title()) + 8, frame->width()) << Describe(frame);
}

class FontTest : public ::testing::TestWithParam<double> {
 protected:
  FontTest() { fake.UseForms(ProgramForms()); }
  ~FontTest() override {
    if (OptionForm::IsLoaded()) OptionForm::Loaded()->close();
    if (InfoFormFreeware* about = InfoFormFreeware::Loaded()) about->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  testing::FakePlatform fake;
};

TEST_P(FontTest, WindowsGrowWithTheDesktopFontAndNoCaptionIsCut) {
  const double points = GetParam();
  const DesktopFont desktop(points);
  // Today's windows up to the usual desktop sizes, in proportion above them.
  const double scale = std::max(1.0, points / 11);
  const double pixels_per_twip = 96.0 / 1440 * scale;
  const auto expect_size = [&](const QWidget& window, double width, double height) {
    EXPECT_EQ(window.width(), std::lround(width * pixels_per_twip)) << Describe(&window);
    EXPECT_EQ(window.height(), std::lround(height * pixels_per_twip)) << Describe(&window);
  };

  MainForm main_form;
  main_form.Form_Load();
  main_form.show();
  expect_size(main_form, 915, 2670);
  if (points <= 11) {
    EXPECT_EQ(main_form.width(), 61);  // as before
    EXPECT_EQ(main_form.height(), 178);
  }
  EXPECT_NEAR(main_form.font().pointSizeF(), 7.5 * scale, 0.01);
  for (const QPushButton* button : main_form.findChildren<QPushButton*>()) {
    ExpectCaptionFits(button);
  }
  ExpectTitleFits(main_form.DropFrame);

  Module1::FillOptionButtons();
  OptionForm& options = *OptionForm::Loaded();
  expect_size(options, 4845, 6255);
  for (const QRadioButton* button : options.Opt) ExpectCaptionFits(button);
  for (const QAbstractButton* button : options.ChoiceButton) ExpectCaptionFits(button);
  ExpectCaptionFits(options.WindowsLineEnd);
  for (const QGroupBox* frame : options.Frame1) ExpectTitleFits(frame);
  ExpectTitleFits(options.ChoiceFrame);
  EXPECT_LE(
      QFontMetrics(options.LineEndLabel->font()).horizontalAdvance(options.LineEndLabel->text()),
      options.LineEndLabel->width());

  ORBSAMMLUNG::ShowAboutDialog();
  InfoFormFreeware& about = *InfoFormFreeware::Loaded();
  expect_size(about, 9390, 6360);
  for (const QPushButton* button : about.findChildren<QPushButton*>()) {
    ExpectCaptionFits(button);
  }
  const QLabel* text = about.Label[0];
  const QRect needed =
      QFontMetrics(text->font()).boundingRect(text->contentsRect(), Qt::TextWordWrap, text->text());
  EXPECT_LE(needed.height(), text->contentsRect().height());
}

// Qt's default on a plain X server, GNOME's and KDE's defaults, a large and a very large font.
INSTANTIATE_TEST_SUITE_P(DesktopPoints, FontTest, ::testing::Values(9.0, 10.0, 11.0, 14.0, 20.0));

}  // namespace
}  // namespace namvoro
