#include "forms/accessibility.h"

#include <gtest/gtest.h>

namespace namvoro {
namespace {

TEST(WithoutAccessKeys, SpeaksTheCaptionWithoutItsMarkers) {
  const struct {
    const char* caption;
    const char* spoken;
  } cases[] = {
      {"&Immer &oben", "Immer oben"},
      {"Verzeichnisse aufl&ösen", "Verzeichnisse auflösen"},
      {"Datei && Ordner", "Datei & Ordner"},  // a doubled marker is the character itself
      {"Ende&", "Ende&"},                     // a marker before nothing marks nothing
      {"Namen", "Namen"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithoutAccessKeys(QString::fromUtf8(c.caption)).toStdString(), c.spoken);
  }
}

}  // namespace
}  // namespace namvoro
