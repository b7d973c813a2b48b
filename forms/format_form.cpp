/*
 * Builds a modeless tool dialog that edits the output choices and shows a preview of the resulting
 * list. The constructor fills two framed form layouts and a preview from the stored `Output`
 * choices, calls ShowChoices, and only then connects each field's change signal. Each signal
 * handler goes through Store. Store applies the one change to a copy of `Output`, saves that
 * setting's text, reports a failed save to the main window, and calls ShowChoices. ShowChoices
 * reads `Output` to enable the template fields and rewrite the preview.
 */
#include "forms/format_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "forms/accessibility.h"
#include "forms/button_row.h"
#include "forms/command_button.h"
#include "forms/form_font.h"
#include "forms/main_form.h"
#include "options/choices.h"
#include "options/module1.h"
#include "options/output.h"
#include "program/program.h"
#include "run/preview.h"
#include "shell/placement.h"

namespace namvoro {
namespace {

// The widest line the preview shows without scrolling, in characters.
constexpr int kPreviewColumns = 60;

// The name a screen reader gives a field: its label's caption without the access key and the
// colon.
QString FieldName(const QString& caption) {
  // WithoutAccessKeys prepares the caption, then one trailing colon is chopped, so a caption
  // ending in ':' loses only that last character.
  QString name = WithoutAccessKeys(caption);
  if (name.endsWith(QLatin1Char(':'))) name.chop(1);
  return name;
}

}  // namespace

FormatForm::FormatForm(QWidget* parent) : QDialog(parent), WidgetWindow(this) {
  // A closed dialog is destroyed, so each opening builds new widgets from the choices as they
  // stand then.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QString::fromUtf8(kAppTitle) + QStringLiteral(" Format"));
  setFont(FormFont(font()));

  // Two frames side by side, as in the options dialog: how the list is written, and what the
  // walk leaves out; the preview across the width below them.
  QFont frame_font = font();
  // The frame font is set on each group box; the fields get `field_font` explicitly so they don't
  // take this bold font from their frame.
  frame_font.setPointSizeF(DesignPoints(8.25));
  frame_font.setWeight(QFont::Bold);
  // The fields show in the dialog's own font at regular weight, not in their frame's.
  QFont field_font = font();
  field_font.setWeight(QFont::Normal);
  const auto make_frame = [&](const char* caption, const QString& name) {
    auto* frame = new QGroupBox(QString::fromUtf8(caption), this);
    frame->setObjectName(name);
    frame->setFont(frame_font);
    return frame;
  };
  OutputFrame = make_frame("Ausgabe", QStringLiteral("OutputFrame"));
  FilterFrame = make_frame("Filter", QStringLiteral("FilterFrame"));
  auto* output_fields = new QFormLayout(OutputFrame);
  auto* filter_fields = new QFormLayout(FilterFrame);

  // A field with its label, whose access key reaches it; returns the label. The frame's
  // title alone is bold.
  const auto add_field = [&field_font](QFormLayout* fields, const char* caption, QWidget* field,
                                       const QString& name) {
    auto* label = new QLabel(QString::fromUtf8(caption));
    label->setBuddy(field);
    label->setFont(field_font);
    field->setFont(field_font);
    field->setObjectName(name);
    field->setAccessibleName(FieldName(label->text()));
    fields->addRow(label, field);
    return label;
  };
  // A short note under a field; screen readers tell it as the field's description.
  const auto add_hint = [&field_font](QFormLayout* fields, QWidget* field, const char* text) {
    auto* hint = new QLabel(QString::fromUtf8(text));
    hint->setFont(field_font);
    hint->setForegroundRole(QPalette::PlaceholderText);
    field->setAccessibleDescription(hint->text());
    fields->addRow(QString(), hint);
  };
  const auto line_edit = [](const std::string& text) {
    return new QLineEdit(QString::fromStdString(text));
  };

  FormatList = new QComboBox;
  // Entries are added in kListFormats order, so a combo index is also an index into kListFormats;
  // the handler below relies on this.
  for (const ListFormatName& format : kListFormats) {
    FormatList->addItem(
        QString::fromUtf8(format.caption.data(), static_cast<qsizetype>(format.caption.size())));
  }
  // If no entry matches `Output.format`, entry 0 is shown. Nothing is stored, because the change
  // signal is not connected yet.
  const auto shown_format =
      std::find_if(kListFormats.begin(), kListFormats.end(),
                   [](const ListFormatName& format) { return format.format == Output.format; });
  FormatList->setCurrentIndex(
      shown_format == kListFormats.end()
          ? 0
          : static_cast<int>(std::distance(kListFormats.begin(), shown_format)));
  add_field(output_fields, "&Format:", FormatList, QStringLiteral("FormatList"));

  EntryTemplate = line_edit(Output.entry_template);
  TemplateHeader = line_edit(Output.template_header);
  TemplateFooter = line_edit(Output.template_footer);
  // The three template labels are kept so ShowChoices can disable them together with their fields.
  template_labels_[0] =
      add_field(output_fields, "&Vorlage:", EntryTemplate, QStringLiteral("EntryTemplate"));
  // add_hint adds a row with an empty label under the field's row and sets the hint text as the
  // field's accessible description.
  add_hint(output_fields, EntryTemplate, "z. B. {n}. {name} ({size:h})");
  template_labels_[1] =
      add_field(output_fields, "&Kopfzeile:", TemplateHeader, QStringLiteral("TemplateHeader"));
  template_labels_[2] =
      add_field(output_fields, "F&ußzeile:", TemplateFooter, QStringLiteral("TemplateFooter"));

  Separator = line_edit(Output.separator);
  add_field(output_fields, "&Trenner:", Separator, QStringLiteral("Separator"));
  add_hint(output_fields, Separator, "leer = Zeilenende; \\t = Tabulator");

  Summary = new QCheckBox(QStringLiteral("&Zusammenfassung"));
  Summary->setObjectName(QStringLiteral("Summary"));
  Summary->setFont(field_font);
  Summary->setChecked(Output.summary);
  output_fields->addRow(QString(), Summary);

  Include = line_edit(Output.include);
  add_field(filter_fields, "&Nur Dateien wie:", Include, QStringLiteral("Include"));
  add_hint(filter_fields, Include, "z. B. *.mp3;*.flac");
  Exclude = line_edit(Output.exclude);
  add_field(filter_fields, "&Auslassen:", Exclude, QStringLiteral("Exclude"));
  add_hint(filter_fields, Exclude, "z. B. .git;node_modules");
  MaxDepth = new QSpinBox;
  // 0 is the minimum, so a stored depth of 0 shows the special text. A stored value above 999 is
  // clamped by setValue, and the clamped value is not stored because the signal is connected
  // later.
  MaxDepth->setRange(0, 999);
  MaxDepth->setSpecialValueText(QStringLiteral("unbegrenzt"));
  MaxDepth->setValue(Output.max_depth);
  add_field(filter_fields, "T&iefe:", MaxDepth, QStringLiteral("MaxDepth"));
  add_hint(filter_fields, MaxDepth, "1 = nur der Inhalt abgelegter Ordner");

  Preview = new QPlainTextEdit(this);
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->setReadOnly(true);
  // Tab leaves the preview, as it leaves every other field.
  Preview->setTabChangesFocus(true);
  // Monospace is needed for the minimum width below to match `kPreviewColumns` characters.
  QFont preview_font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // A desktop theme that names only its general font gives that as its fixed one too.
  if (!QFontInfo(preview_font).fixedPitch()) {
    preview_font.setFamilies({QStringLiteral("monospace")});
    preview_font.setStyleHint(QFont::TypeWriter);
  }
  preview_font.setPointSizeF(DesignPoints(7.5));
  Preview->setFont(preview_font);
  const QFontMetrics preview_metrics(preview_font);
  // Frame width and document margin are counted on both sides. For example, with '0' 7 px wide,
  // frame width 1 and margin 4, the minimum width is 7*60 + 2 + 8 = 430. With a line spacing of
  // 13, the height is 13*12 + 10 = 166.
  const int frame =
      2 * Preview->frameWidth() + 2 * static_cast<int>(Preview->document()->documentMargin());
  Preview->setMinimumSize(
      preview_metrics.horizontalAdvance(QLatin1Char('0')) * kPreviewColumns + frame,
      preview_metrics.lineSpacing() * static_cast<int>(kPreviewLines) + frame);
  // The preview label sits in the vertical layout, not in a form row; the buddy gives its access
  // key to the preview.
  auto* preview_label = new QLabel(QStringLiteral("V&orschau:"), this);
  preview_label->setBuddy(Preview);
  Preview->setAccessibleName(FieldName(preview_label->text()));

  // Btn[0], the only button, is placed at the right of the bottom row below.
  AddButton<CommandButton>(this, Btn, &FormatForm::Btn_Click, 0, QStringLiteral("&Schliessen"),
                           QRect());
  NameButtonsForAccessibility(this);

  auto* frames = new QHBoxLayout;
  frames->addWidget(OutputFrame);
  frames->addWidget(FilterFrame);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Btn[0]);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(frames);
  layout->addWidget(preview_label);
  // Stretch 1 gives any extra height of the dialog to the preview.
  layout->addWidget(Preview, 1);
  layout->addLayout(buttons);

  // Showing runs before the connections, so filling the preview and enabling fields stores
  // nothing.
  ShowChoices();

  // Connected once the fields show what is stored: only the user's changes are stored.
  connect(FormatList, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Maps the combo index back to kListFormats, relying on the fill order above.
    const ListFormat format = kListFormats.at(static_cast<std::size_t>(index)).format;
    Store(kFormatSetting, [format](OutputChoices& output) { output.format = format; });
  });
  // The pointer to member lets one handler serve all six text fields. Every edit stores the
  // field's whole text under its own setting.
  const auto connect_text = [this](QLineEdit* edit, Setting setting,
                                   std::string OutputChoices::*field) {
    connect(edit, &QLineEdit::textChanged, this, [this, setting, field](const QString& text) {
      Store(setting, [&](OutputChoices& output) { output.*field = text.toStdString(); });
    });
  };
  connect_text(EntryTemplate, kTemplateSetting, &OutputChoices::entry_template);
  connect_text(TemplateHeader, kTemplateHeaderSetting, &OutputChoices::template_header);
  connect_text(TemplateFooter, kTemplateFooterSetting, &OutputChoices::template_footer);
  connect_text(Separator, kSeparatorSetting, &OutputChoices::separator);
  connect_text(Include, kIncludeSetting, &OutputChoices::include);
  connect_text(Exclude, kExcludeSetting, &OutputChoices::exclude);
  connect(Summary, &QCheckBox::toggled, this, [this](bool on) {
    Store(kSummarySetting, [on](OutputChoices& output) { output.summary = on; });
  });
  connect(MaxDepth, &QSpinBox::valueChanged, this, [this](int depth) {
    Store(kMaxDepthSetting, [depth](OutputChoices& output) { output.max_depth = depth; });
  });

  // This is done last, after all widgets exist.
  if (Module1::OptionFlags[kAlwaysOnTop] != 0) ORBSAMMLUNG::SetTopmost(*this, -1);
}

// Index 0 is the only button; any other index does nothing.
void FormatForm::Btn_Click(std::int16_t Index) {
  if (Index == 0) close();
}

// Only `setting` is saved, as the text that OutputSettingText makes from the changed copy.
// `Output` itself is not assigned here.
void FormatForm::Store(Setting setting, const std::function<void(OutputChoices&)>& change) {
  OutputChoices changed = Output;
  change(changed);
  try {
    // On a PlatformError the main window is told if one exists; its ReportSettingsError shows only
    // the first failure. The preview is refreshed either way.
    SaveOutputSetting(setting, OutputSettingText(changed, setting));
  } catch (const platform::PlatformError& e) {
    if (MainForm* main_form = MainForm::Instance()) main_form->ReportSettingsError(e);
  }
  ShowChoices();
}

void FormatForm::ShowChoices() {
  // Only the template format uses the entry template, header and footer; for any other format they
  // are disabled but keep their text.
  const bool own_template = Output.format == ListFormat::kTemplate;
  for (QWidget* field : {EntryTemplate, TemplateHeader, TemplateFooter}) {
    field->setEnabled(own_template);
  }
  for (QLabel* label : template_labels_) label->setEnabled(own_template);
  // What is wrong with a template is a sentence, wrapped to the width; a list keeps its lines.
  const bool faulty = own_template && !TemplateFault(Output.entry_template).empty();
  Preview->setLineWrapMode(faulty ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  // The preview is limited to `kPreviewLines` lines and uses the option flags together with
  // ChoiceFlags.
  Preview->setPlainText(QString::fromStdString(
      PreviewText(Output, Module1::OptionFlags, ChoiceFlags, kPreviewLines)));
}

}  // namespace namvoro
