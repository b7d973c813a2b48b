#include "about/about_text.h"

#include "about/link_template.h"
#include "about/maker.h"
#include "about/version_text.h"
#include "collect/entry_format.h"
#include "platform/platform.h"
#include "program/program.h"

namespace namvoro {

using ORBSAMMLUNG2DIVFU::FormatTemplate;
using ORBSAMMLUNG2DIVFU::VersionText;

std::string AboutText(int current_year) {
  std::string text = kAppTitle;
  // Short style with framing bits 0 gives the framed form: a space, "(V", and major.minor with any
  // revision letter.
  text += VersionText(kVersionShort);
  text += " \u2013 für leichtes Dokumentieren von Dateilisten und Verzeichnissen.";
  // Two carriage returns leave an empty line between paragraphs.
  text += "\r\r";
  text += CopyrightText(current_year);
  text += "\r\r";
  text +=
      "Verbesserungsvorschläge sind mir immer gern willkommen. Weitere interessante Tools und "
      "Infos finden Sie auf meiner Web-Site unter ";
  text += MapLetterCase(kMakerWebHost, LetterCase::kUpper);
  return text;
}

std::string CopyrightText(int current_year) {
  return "Copyright \u00a9 " + std::to_string(kFirstYear) + "\u2013" +
         std::to_string(current_year) + " " + std::string(kMakerName) + ".";
}

std::string UpdateSearchLink() {
  const std::string link =
      FormatTemplate(std::string(UpdateSearchTemplate),
                     {kAppTitle, VersionText(kVersionBare), ORBSAMMLUNG::PlatformVersionText()});
  // Lower-casing runs on the filled link, so the title, version and platform text inside it also
  // come out in lower case.
  return MapLetterCase(link, LetterCase::kLower);
}

std::string SupportMailLink() {
  return "mailto:" + std::string(kMakerSupportMail) + "?subject=Ihre Software " + kAppTitle +
         VersionText(kVersionShort) + " unter " + platform::kPlatformName + " " +
         ORBSAMMLUNG::PlatformVersionText();
}

}  // namespace namvoro
